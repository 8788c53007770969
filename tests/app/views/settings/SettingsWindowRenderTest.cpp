/*
 * Lays out the settings window on each tab in every language and checks the result. At the opening
 * size, no one-line text may be truncated and no text button squeezed. At the minimum size, no
 * widget may reach past the right edge. Each language, scheme and tab is also rendered at twice
 * the size and written as a PNG. Each test builds the model with readyModel, marks an update as
 * available so the update texts appear, and lays the window out with processEvents before
 * inspecting it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>

#include "SettingsViewFixture.h"
#include "app/views/controls/TextButton.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/HeadlessRender.h"
#include "app/views/kit/ViewLabel.h"
#include "app/views/settings/BorderlessSettingsWindow.h"
#include "app/views/settings/SettingsWindowView.h"

namespace pellora::testing {
namespace {

constexpr QSize kWindowSize{SettingsWindowController::kWidth, SettingsWindowController::kHeight};

// The window in each language and appearance, laid out at its opening size.
class SettingsWindowRenderTest : public SettingsViewFixture {
 protected:
  void layOut(SettingsTab tab) {
    // Shown (on the offscreen platform), so that every nested layout follows its content as in
    // the running program.
    controller().show(tab);
    controller().window()->resize(kWindowSize);
    // Runs the layout requests queued by show and resize, so geometries are final before anything
    // is inspected.
    QApplication::processEvents();
  }

  // One-line texts that the layout cut or left out of their room.
  std::vector<std::string> clippedTexts() {
    std::vector<std::string> clipped;
    QWidget& window = *controller().window();
    for (QWidget* child : window.findChildren<QWidget*>()) {
      // isVisibleTo skips widgets that are hidden themselves or sit under a hidden ancestor inside
      // the window.
      if (!child->isVisibleTo(&window)) {
        continue;
      }
      if (auto* label = dynamic_cast<ViewLabel*>(child)) {
        // Labels set to truncate their tail may cut their text; any other truncated label is
        // reported.
        if (label->lines() != ViewLabel::Lines::truncatedTail && label->isTruncated()) {
          clipped.push_back(label->text().toStdString());
        }
      } else if (auto* button = dynamic_cast<TextButton*>(child)) {
        // A button narrower than its size hint cannot show its whole title.
        if (button->width() < button->sizeHint().width()) {
          clipped.push_back(button->text().toStdString());
        }
      }
    }
    return clipped;
  }

  // Widgets whose right edge lies past the window's: cut off, since nothing scrolls sideways.
  std::vector<std::string> widgetsPastTheRightEdge() {
    std::vector<std::string> cut;
    QWidget& window = *controller().window();
    for (QWidget* child : window.findChildren<QWidget*>()) {
      if (child->isVisibleTo(&window) &&
          child->mapTo(&window, QPoint(child->width(), 0)).x() > window.width()) {
        // Each entry reads as the class name followed by the object name.
        cut.push_back(child->metaObject()->className() + (" " + child->objectName().toStdString()));
      }
    }
    return cut;
  }

  static QString outputPath(AppLanguage language, ColorScheme scheme, SettingsTab tab) {
    const QString folder = QStringLiteral(PELLORA_TEST_BINARY_DIR "/settings-window");
    // Creates the folder on each call; a folder that already exists is left as it is.
    QDir().mkpath(folder);
    return folder + QStringLiteral("/%1-%2-%3.png")
                        .arg(QString::fromUtf8(rawValue(language).data()),
                             scheme == ColorScheme::dark ? "dark" : "light",
                             QString::fromUtf8(rawValue(tab).data()));
  }
};

TEST_F(SettingsWindowRenderTest, EveryLanguageFitsItsOneLineTextsOnBothTabs) {
  auto& vm = readyModel();
  vm.setDensityMode(PanelDensityMode::standard);
  // The available update puts its texts into the window, so they are checked as well.
  vm.updateState.set(UpdateState::available({.version = "2.1.0", .notes = std::string("Notes")}));
  for (const AppLanguage language : {AppLanguage::zhHans, AppLanguage::zhHant, AppLanguage::en,
                                     AppLanguage::ko, AppLanguage::fr, AppLanguage::de}) {
    vm.setLanguage(language);
    for (const SettingsTab tab : {SettingsTab::apps, SettingsTab::appearance}) {
      layOut(tab);
      EXPECT_EQ(clippedTexts(), std::vector<std::string>{})
          << rawValue(language) << " " << rawValue(tab);
    }
  }
}

// The smallest window, with as many pinned icons as the board's preview shows.
TEST_F(SettingsWindowRenderTest, AtItsSmallestSizeNothingIsCutOnTheRight) {
  // Eight extra accessories are added to initialLayout before readyModel writes it, so all of them
  // start pinned.
  for (int i = 0; i < 8; ++i) {
    const std::string id = "com.example.pin" + std::to_string(i);
    runAccessory(100 + i, id, "Pin " + std::to_string(i));
    initialLayout.placements[id] = ItemPlacement::pinnedTopBar;
  }
  auto& vm = readyModel();
  vm.updateState.set(UpdateState::available({.version = "2.1.0", .notes = std::string("Notes")}));
  for (const AppLanguage language : {AppLanguage::en, AppLanguage::zhHans, AppLanguage::zhHant,
                                     AppLanguage::de, AppLanguage::fr, AppLanguage::ko}) {
    vm.setLanguage(language);
    for (const SettingsTab tab : {SettingsTab::apps, SettingsTab::appearance}) {
      controller().show(tab);
      controller().window()->resize(SettingsWindowView::kMinimumSize);
      QApplication::processEvents();
      // Checks that the window really shrank, so the edge check below runs at the minimum size.
      EXPECT_EQ(controller().window()->size(), SettingsWindowView::kMinimumSize)
          << rawValue(language) << " " << rawValue(tab);
      EXPECT_EQ(widgetsPastTheRightEdge(), std::vector<std::string>{})
          << rawValue(language) << " " << rawValue(tab);
    }
  }
}

TEST_F(SettingsWindowRenderTest, WritesTheWindowAtTwiceTheSizeInLightAndDark) {
  auto& vm = readyModel();
  vm.setDensityMode(PanelDensityMode::standard);
  vm.updateState.set(UpdateState::available(
      {.version = "2.1.0", .notes = std::string("Faster panel opening and a new tray icon.")}));
  for (const AppLanguage language : {AppLanguage::en, AppLanguage::zhHans}) {
    vm.setLanguage(language);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      Appearance::forceColorScheme(scheme);
      // Refreshes the view's colours after the scheme changes.
      view().refreshAppearance();
      for (const SettingsTab tab : {SettingsTab::apps, SettingsTab::appearance}) {
        layOut(tab);
        const QImage image = HeadlessRender::render(*controller().window());
        EXPECT_EQ(image.size(), kWindowSize * 2);
        // The page background, just right of the sidebar, differs between the schemes.
        const QColor corner = image.pixelColor(2 * 216, image.height() - 4);
        // The pixel sits at logical x 216, two units above the bottom. A lightness below 128 must
        // match the dark scheme exactly.
        EXPECT_EQ(corner.lightness() < 128, scheme == ColorScheme::dark)
            << rawValue(language) << " " << rawValue(tab) << " " << corner.lightness();
        EXPECT_TRUE(
            HeadlessRender::writePng(*controller().window(), outputPath(language, scheme, tab)));
      }
    }
  }
}

}  // namespace
}  // namespace pellora::testing
