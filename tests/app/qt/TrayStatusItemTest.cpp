#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <optional>

#include "QtTestApplication.h"
#include "app/TintedStatusIcon.h"
#include "app/TrayStatusItem.h"
#include "core/icons/StatusIconRenderer.h"

namespace pellora {
namespace {

QPalette paletteWithText(const QColor& window, const QColor& text) {
  QPalette palette(window);
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  return palette;
}

// The colour of the image where its mask is fully opaque.
QColor opaqueColour(const QImage& drawn) {
  const QImage image = drawn.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) == 255) {
        return QColor::fromRgb(image.pixel(x, y));
      }
    }
  }
  return {};
}

QColor opaqueColour(const QIcon& icon) {
  return opaqueColour(icon.pixmap(QSize(36, 36)).toImage());
}

// The desktop's dark preference arrives after the launch as a new application palette: the
// icon is tinted again, for the mask it shows now.
TEST(TrayStatusItemTest, TheIconFollowsThePaletteOfTheDesktopsPanels) {
  testing::qtTestApplication();
  const QPalette before = QApplication::palette();
  QApplication::setPalette(paletteWithText(QColor(240, 240, 240), QColor(20, 20, 20)));
  TrayStatusItem item;
  EXPECT_EQ(opaqueColour(item.icon()), QColor(20, 20, 20));

  QApplication::setPalette(paletteWithText(QColor(30, 30, 30), QColor(235, 235, 235)));
  EXPECT_EQ(opaqueColour(item.icon()), QColor(235, 235, 235)) << "the drawer icon stays black";

  item.setImage(StatusIconRenderer::capsuleIcon(36));
  QApplication::setPalette(paletteWithText(QColor(240, 240, 240), QColor(10, 60, 10)));
  EXPECT_EQ(opaqueColour(item.icon()), QColor(10, 60, 10)) << "the chosen icon keeps its old tint";
  QApplication::setPalette(before);
}

// Once the tray's own background is seen, the icon stands out from it whatever the palette says.
TEST(TintedStatusIconTest, ASeenTrayBackgroundDecidesOverThePalette) {
  testing::qtTestApplication();
  const QPalette before = QApplication::palette();
  QApplication::setPalette(paletteWithText(QColor(30, 30, 30), QColor(235, 235, 235)));
  QImage shown;
  TintedStatusIcon icon([&](const QImage& image) { shown = image; });
  icon.setMask(StatusIconRenderer::drawerIcon(36));
  const struct {
    const char* name;
    std::optional<QColor> background;
    QColor tint;
  } cases[] = {
      {"unseen: the palette's text", std::nullopt, QColor(235, 235, 235)},
      {"a light grey tray", QColor(214, 214, 214), QColor(0x20, 0x20, 0x20)},
      {"a dark tray", QColor(40, 44, 52), QColor(0xf2, 0xf2, 0xf2)},
      {"unseen again", std::nullopt, QColor(235, 235, 235)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    icon.setBackground(c.background);
    EXPECT_EQ(opaqueColour(shown), c.tint);
  }
  QApplication::setPalette(before);
}

}  // namespace
}  // namespace pellora
