#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>

#include "QtTestApplication.h"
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

// The colour of the icon where its mask is fully opaque.
QColor opaqueColour(const QIcon& icon) {
  const QImage image = icon.pixmap(QSize(36, 36)).toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) == 255) {
        return QColor::fromRgb(image.pixel(x, y));
      }
    }
  }
  return {};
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

}  // namespace
}  // namespace pellora
