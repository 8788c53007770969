/*
 * Renders the control center panel offscreen and checks its layout. In every language and density,
 * no text that must stay whole, text button, control, label or search placeholder may be cut or
 * leave the card. A panel with many items must scroll without losing the card's fill and must show
 * a thin indicator. Every scheme, density and language is also written out as a PNG. Each case
 * builds its model with sampleModel, sets view-model flags, constructs the view and calls
 * HeadlessRender::prepare at its size hint before rendering. Rendered images are twice the widget
 * size, so the widget point (x, y) is read from pixel (2x, 2y).
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include "PanelFixture.h"
#include "app/viewmodel/PanelHoverState.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/HeadlessRender.h"
#include "app/views/panel/ControlCenterPanelView.h"
#include "app/views/panel/OneLineText.h"
#include "app/views/panel/PanelControlButton.h"
#include "app/views/panel/PanelItemArea.h"
#include "app/views/panel/PanelProductMark.h"
#include "app/views/panel/PanelSearchField.h"
#include "app/views/panel/PanelTextButton.h"

namespace pellora::testing {
namespace {

constexpr AppLanguage kLanguages[] = {AppLanguage::zhHans, AppLanguage::zhHant, AppLanguage::en,
                                      AppLanguage::ko,     AppLanguage::fr,     AppLanguage::de};
constexpr PanelDensityMode kDensities[] = {PanelDensityMode::miniIcons, PanelDensityMode::compact,
                                           PanelDensityMode::standard};

class PanelRenderTest : public PanelFixture {
 protected:
  // The sample panel with everything that has text on show: both banners, the search field, the
  // pinned section and the open drawer.
  std::unique_ptr<ControlCenterPanelView> fullPanel(AppLanguage language,
                                                    PanelDensityMode density) {
    // Sixteen items cover every kind: cards at 0, 7 and 14, pinned items at 5 and 11, stopped
    // items at 4, 9 and 14, live status at 0 and 14, and longer suffixed names from index 12 on.
    auto& vm = sampleModel(16, language);
    vm.setDensityMode(density);
    vm.isAccessibilityTrusted.set(false);
    vm.isSearchVisible.set(true);
    vm.showInactiveDrawer.set(true);
    auto panel = std::make_unique<ControlCenterPanelView>(vm, &hover, true);
    HeadlessRender::prepare(*panel, panel->sizeHint());
    return panel;
  }

  // Whether `widget` lies wholly inside the card.
  static bool insideCard(ControlCenterPanelView& panel, const QWidget& widget) {
    // Maps the widget's origin into card coordinates, and containment needs the whole rectangle
    // inside. For example, a widget 20 wide at x 290 in a card 300 wide fails, because its right
    // edge is at 309.
    const QRect placed(widget.mapTo(panel.card(), QPoint(0, 0)), widget.size());
    return panel.card()->rect().contains(placed);
  }

  // Passed to each view by address. As a fixture member it lives longer than any panel a test body
  // builds.
  PanelHoverState hover;
};

TEST_F(PanelRenderTest, NoOneLineTextIsCutShortInAnyLanguageOrDensity) {
  for (const AppLanguage language : kLanguages) {
    for (const PanelDensityMode density : kDensities) {
      const std::string where =
          std::string(rawValue(language)) + " " + std::string(rawValue(density));
      auto panel = fullPanel(language, density);
      HeadlessRender::render(*panel);
      int checked = 0;
      for (OneLineText* text : descendants<OneLineText>(*panel)) {
        // Texts that are allowed to elide, and hidden texts, are skipped.
        if (!text->keepsWhole() || text->isHidden()) {
          continue;
        }
        ++checked;
        EXPECT_FALSE(text->isElided()) << text->text().toStdString() << " in " << where;
        EXPECT_TRUE(insideCard(*panel, *text)) << text->text().toStdString() << " in " << where;
      }
      // At least two texts must be checked in each case, so the loop cannot pass by finding none.
      EXPECT_GE(checked, 2) << where;
      for (PanelTextButton* button : descendants<PanelTextButton>(*panel)) {
        EXPECT_FALSE(button->isElided()) << button->title().toStdString() << " in " << where;
        EXPECT_TRUE(insideCard(*panel, *button))
            << button->title().toStdString() << " in " << where;
      }
      for (PanelControlButton* control : descendants<PanelControlButton>(*panel)) {
        // A control narrower than its size hint has lost room it asked for.
        EXPECT_GE(control->width(), control->sizeHint().width())
            << control->controlID() << " in " << where;
        EXPECT_TRUE(insideCard(*panel, *control)) << control->controlID() << " in " << where;
      }
      EXPECT_GE(panel->productMark()->width(), panel->productMark()->sizeHint().width()) << where;
      for (QLabel* label : descendants<QLabel>(*panel)) {
        EXPECT_TRUE(insideCard(*panel, *label)) << label->text().toStdString() << " in " << where;
        // A wrapping label shorter than the height its width needs would cut off its last lines.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()))
            << label->text().toStdString() << " in " << where;
      }
      QLineEdit* search = panel->searchField()->findChild<QLineEdit*>();
      ASSERT_NE(search, nullptr);
      // The field must fit its whole placeholder at the font's horizontal advance.
      EXPECT_GE(search->width(),
                QFontMetricsF(search->font()).horizontalAdvance(search->placeholderText()))
          << search->placeholderText().toStdString() << " in " << where;
    }
  }
}

// Many items scroll: the card stays opaque under the whole item area, the tiles keep the full
// width, and the indicator is a faint capsule in the card's padding, dark in the dark scheme.
TEST_F(PanelRenderTest, AScrollingItemAreaKeepsTheCardAndShowsAThinIndicator) {
  // Each scheme is forced in turn, and TearDown lifts the last one.
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    Appearance::forceColorScheme(scheme);
    // A hundred items overflow the item area, which the ASSERT below requires.
    auto& vm = sampleModel(100);
    ControlCenterPanelView panel(vm, &hover, true);
    HeadlessRender::prepare(panel, panel.sizeHint());
    PanelItemArea& area = *panel.itemArea();
    ASSERT_TRUE(area.isScrolling());
    const QImage image = HeadlessRender::render(panel);
    const QRect inArea(area.mapTo(&panel, QPoint(0, 0)), area.size());
    int transparent = 0;
    for (int y = inArea.top(); y <= inArea.bottom(); ++y) {
      for (int x = inArea.left(); x <= inArea.right(); ++x) {
        // Counts the pixels under the item area that are less than fully opaque, reading widget
        // point (x, y) at image pixel (2x, 2y).
        transparent += qAlpha(image.pixel(2 * x, 2 * y)) < 255;
      }
    }
    EXPECT_EQ(transparent, 0) << "the content's fill cut through the card";
    // Equal widths mean no scroll bar takes a column of width from the viewport.
    EXPECT_EQ(area.scrollArea()->viewport()->width(), area.scrollArea()->width())
        << "a scroll bar takes room from the tiles";

    ASSERT_NE(area.scrollIndicator(), nullptr);
    const QRectF knob = area.scrollIndicator()->knobRect().translated(
        area.scrollIndicator()->mapTo(&panel, QPoint(0, 0)));
    ASSERT_FALSE(knob.isEmpty());
    // The width is in widget units, so the knob spans at most 8 image pixels.
    EXPECT_LE(knob.width(), 4);
    EXPECT_TRUE(panel.card()->geometry().contains(knob.toAlignedRect()));
    const QColor middle = QColor::fromRgba(image.pixel(static_cast<int>(2 * knob.center().x()),
                                                       static_cast<int>(2 * knob.center().y())));
    // Takes the card pixel 4 units below the knob's bottom as the colour the knob must differ
    // from. For a knob bottom at 100, this is image row 208.
    const QColor card = QColor::fromRgba(image.pixel(static_cast<int>(2 * knob.center().x()),
                                                     static_cast<int>(2 * knob.bottom() + 8)));
    EXPECT_NE(middle, card) << "the indicator is not drawn";
    if (scheme == ColorScheme::dark) {
      EXPECT_LT(middle.lightness(), 128) << "a light scroll bar on the dark card";
    }
  }
}

TEST_F(PanelRenderTest, WritesThePanelAtTwiceItsSizeInLightAndDark) {
  const QString folder = QStringLiteral(PELLORA_TEST_BINARY_DIR) + "/panel-renders";
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    Appearance::forceColorScheme(scheme);
    for (const PanelDensityMode density : kDensities) {
      for (const AppLanguage language : {AppLanguage::en, AppLanguage::zhHans}) {
        // The featured cards' panel also with forty items, which scroll.
        const int count = density == PanelDensityMode::standard ? 40 : 16;
        // Only the standard density uses 40 items; the other densities render 16.
        auto& vm = sampleModel(count, language);
        vm.setDensityMode(density);
        vm.isAccessibilityTrusted.set(false);
        vm.showInactiveDrawer.set(true);
        ControlCenterPanelView panel(vm, &hover, true);
        HeadlessRender::prepare(panel, panel.sizeHint());
        const QImage image = HeadlessRender::render(panel);
        // The pixel reads below rely on the image being exactly twice the panel's size.
        ASSERT_EQ(image.size(), panel.size() * 2);
        // The card is opaque, the shadow margin is not.
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
        // Image pixel (4, 4) is widget point (2, 2), which lies in the shadow margin.
        EXPECT_EQ(qAlpha(image.pixel(4, 4)), 0);
        // The four-argument arg fills %1 to %4, and the following arg(count) fills %5, giving
        // names such as panel-<scheme>-<density>-<language>-40.png.
        const QString name = QStringLiteral("%1/panel-%2-%3-%4-%5.png")
                                 .arg(folder, scheme == ColorScheme::dark ? "dark" : "light",
                                      QString::fromUtf8(rawValue(density).data()),
                                      QString::fromUtf8(rawValue(language).data()))
                                 .arg(count);
        EXPECT_TRUE(image.save(name, "PNG")) << name.toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace pellora::testing
