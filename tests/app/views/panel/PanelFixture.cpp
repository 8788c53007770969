/*
 * Builds the sample items, icons and input helpers that the panel view tests share.
 * samplePanelItems makes menu bar items whose running state, placement and live status cycle with
 * their index. sampleIcons gives each item a solid-colour icon keyed by its bundle identifier.
 * PanelFixture::sampleModel feeds both into a fresh view model through loadPreviewFixture. SetUp
 * forces the colour scheme and turns animations off, and TearDown lifts both, since these switches
 * are static and outlast a single test.
 */
#include "PanelFixture.h"

#include <QApplication>
#include <QColor>
#include <QEnterEvent>
#include <QTest>

#include "app/views/kit/Appearance.h"
#include "app/views/motion/Motion.h"

namespace pellora::testing {

IconImage sampleIcon(int index) {
  constexpr int kSide = IconBitmap::kPixelSize;
  // The hue steps by 47 degrees so that neighbouring items differ: index 3 gives hue 141, index 8
  // gives 16. Alpha is 255, so the straight colour is also its premultiplied value.
  const QColor colour = QColor::fromHsv((index * 47) % 360, 170, 230);
  IconBitmap bitmap = IconBitmap::transparent(kSide);
  bitmap.pointSize = IconBitmap::kPointSize;
  const int inset = 4;
  // Leaves a transparent border 4 pixels wide on every side and fills the square inside it.
  for (int y = inset; y < kSide - inset; ++y) {
    for (int x = inset; x < kSide - inset; ++x) {
      bitmap.argbPremultiplied[static_cast<std::size_t>(y * kSide + x)] = colour.rgba();
    }
  }
  return std::make_shared<const IconBitmap>(std::move(bitmap));
}

std::vector<MenuBarAppItem> samplePanelItems(int count) {
  static const char* const kNames[] = {"Wi-Fi Radar", "Clipboard", "Battery Pro", "Weather",
                                       "Timer",       "Notes",     "VPN",         "Dropzone",
                                       "Calendar",    "Music",     "Translate",   "Stats"};
  std::vector<MenuBarAppItem> items;
  for (int index = 0; index < count; ++index) {
    MenuBarAppItem item;
    item.bundleIdentifier = "com.example.app" + std::to_string(index);
    // Names repeat every twelve items and carry a round number from the second round on: index 13
    // becomes "Clipboard 2".
    item.displayName =
        std::string(kNames[index % 12]) + (index >= 12 ? " " + std::to_string(index / 12 + 1) : "");
    // Every fifth item (indices 4, 9, 14, ...) is stopped.
    item.isRunning = index % 5 != 4;
    // The card test comes first, so 35 is a card even though 35 % 6 == 5. The pinned items are 5,
    // 11, 17, ... except those that are multiples of 7.
    item.placement = index % 7 == 0   ? ItemPlacement::largeCard
                     : index % 6 == 5 ? ItemPlacement::pinnedTopBar
                                      : ItemPlacement::circleButton;
    // Only even multiples of 7 get a live status: index 14 gives "12:44".
    if (index % 7 == 0 && index % 2 == 0) {
      item.liveStatusText = "12:4" + std::to_string(index % 10);
    }
    item.sortOrder = index;
    item.trailingPosition = 100 + index;
    items.push_back(std::move(item));
  }
  return items;
}

std::map<std::string, IconImage> sampleIcons(const std::vector<MenuBarAppItem>& items) {
  std::map<std::string, IconImage> icons;
  int index = 0;
  for (const auto& item : items) {
    // Icon colours follow each item's position in the vector, so the same items always get the
    // same colours.
    icons.emplace(item.bundleIdentifier, sampleIcon(index++));
  }
  return icons;
}

void sendEnter(QWidget& widget) {
  const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
  QEnterEvent event(at, at, widget.mapToGlobal(at));
  // sendEvent delivers the event at once, so the widget's handler has run before these helpers
  // return.
  QApplication::sendEvent(&widget, &event);
}

void sendLeave(QWidget& widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(&widget, &event);
}

void click(QWidget& widget, Qt::MouseButton button) {
  QTest::mouseClick(&widget, button, Qt::NoModifier, widget.rect().center());
}

void PanelFixture::SetUp() {
  Appearance::forceColorScheme(ColorScheme::light);
  Motion::setAnimationsEnabled(false);
}

void PanelFixture::TearDown() {
  Appearance::forceColorScheme(std::nullopt);
  Motion::setAnimationsEnabled(true);
}

ControlCenterViewModel& PanelFixture::sampleModel(int count, AppLanguage language) {
  auto& vm = makeModel();
  const auto items = samplePanelItems(count);
  // The icons are built from the same vector, so every loaded item has its icon.
  vm.loadPreviewFixture(items, sampleIcons(items), language);
  return vm;
}

}  // namespace pellora::testing
