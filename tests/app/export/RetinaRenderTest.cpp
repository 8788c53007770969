/*
 * Tests how ScreenshotExporter::renderRetinaPNG draws a widget into a PNG at twice its point size,
 * and the two frames the exporter wraps views in. ProbeView reports a fixed height and records the
 * colour scheme and accent it was painted under. This lets the tests see what the renderer sets
 * during the paint, and through Appearance that the earlier forced scheme and palette accent are
 * back afterwards. The frame tests read pixels at doubled point coordinates to check clear
 * borders, clipping and the window buttons.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <optional>
#include <variant>

#include "app/export/KanbanWindowOverlayRender.h"
#include "app/export/PanelOverlayRender.h"
#include "app/export/ScreenshotExporter.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/SystemColors.h"
#include "tests/app/export/probe/DecodedPNG.h"

namespace pellora {
namespace {

using testing::decodedPNG;

// Asks for a height, fills itself in the colour of the scheme it is painted under.
class ProbeView final : public QWidget {
 public:
  explicit ProbeView(int fittingHeight) : fittingHeight_(fittingHeight) {}
  bool hasHeightForWidth() const override { return true; }
  // The width is ignored, so the renderer always gets the height given to the constructor;
  // hasHeightForWidth returning true is what makes it ask.
  int heightForWidth(int) const override { return fittingHeight_; }

  // Set only in paintEvent, so it stays empty if the renderer never painted the view.
  std::optional<ColorScheme> paintedUnder;
  QColor accentSeen;

 protected:
  void paintEvent(QPaintEvent*) override {
    paintedUnder = Appearance::colorScheme();
    accentSeen = Appearance::accentColor();
    QPainter(this).fillRect(rect(), Qt::red);
  }

 private:
  int fittingHeight_;
};

// The width 300 becomes 600 pixels in every case. A fitting height of 120 is raised to the 200
// minimum (400 pixels), 200 stays, and 651 gives 1302. A fixed height of 90 wins even below 200
// and gives 180. A red pixel at (1, 1) shows the view filled the image.
TEST(RetinaRenderTest, FitsTheHeightToTheContentButNoLowerThan200) {
  struct Case {
    int fitting;
    std::optional<int> fixed;
    QSize expected;
  };
  for (const Case& c :
       {Case{120, std::nullopt, {2 * 300, 2 * 200}}, Case{200, std::nullopt, {2 * 300, 2 * 200}},
        Case{651, std::nullopt, {2 * 300, 2 * 651}}, Case{651, 90, {2 * 300, 2 * 90}}}) {
    ProbeView view(c.fitting);
    const QImage image =
        decodedPNG(ScreenshotExporter::renderRetinaPNG(view, 300, c.fixed, ColorScheme::light));
    EXPECT_EQ(image.size(), c.expected) << c.fitting;
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0)) << c.fitting;
  }
}

// Run once with no forced scheme and once with light forced, rendering dark each time. Clearing
// the forced scheme at the end keeps later tests in the process from inheriting it.
TEST(RetinaRenderTest, PaintsUnderTheGivenSchemeAndPutsTheEarlierOneBack) {
  for (const std::optional<ColorScheme> before :
       {std::optional<ColorScheme>(), std::optional(ColorScheme::light)}) {
    Appearance::forceColorScheme(before);
    ProbeView view(300);
    ScreenshotExporter::renderRetinaPNG(view, 100, std::nullopt, ColorScheme::dark);
    EXPECT_EQ(view.paintedUnder, ColorScheme::dark);
    EXPECT_EQ(Appearance::forcedColorScheme(), before);
  }
  Appearance::forceColorScheme(std::nullopt);
}

// The machine's palette picks a green highlight: the images still use the system blue of their
// scheme, and the palette's accent is back afterwards.
TEST(RetinaRenderTest, PaintsWithTheSystemBlueWhateverThePaletteSays) {
  // The palette is saved and restored around the test. The last check shows that after rendering
  // the accent again comes from the green palette, not from the blue used while painting.
  const QPalette before = QApplication::palette();
  QPalette green = before;
  green.setColor(QPalette::Highlight, QColor(20, 160, 40));
  QApplication::setPalette(green);
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ProbeView view(300);
    ScreenshotExporter::renderRetinaPNG(view, 100, std::nullopt, scheme);
    EXPECT_EQ(view.accentSeen, SystemColors::color(SystemColor::blue, scheme));
  }
  EXPECT_EQ(Appearance::accentColor(), QColor(20, 160, 40));
  QApplication::setPalette(before);
}

// A content height of 500 is reported as 428, 36 points less at each edge. The content is moved to
// (-36, -36) and grown by 72 each way, so that margin falls outside the 728 by 856 image.
TEST(RetinaRenderTest, ThePanelFrameCutsTheShadowMarginDownToEightPoints) {
  auto* content = new ProbeView(500);
  PanelOverlayRender overlay(content);
  EXPECT_EQ(overlay.heightForWidth(364), 500 - 72);
  const QImage image = decodedPNG(
      ScreenshotExporter::renderRetinaPNG(overlay, 364, std::nullopt, ColorScheme::light));
  ASSERT_EQ(image.size(), QSize(2 * 364, 2 * 428));
  EXPECT_EQ(content->geometry(), QRect(-36, -36, 364 + 72, 428 + 72));
}

// Covers the whole window with white so that only the frame's own drawing can darken it.
class WhitePlate final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

// The pixel (8, 600) is 4 points in, inside the clear border, and (18, 18) sits at the rounded
// corner. Button centres fall at x = 64, 104 and 144 pixels and y = 60. With a 12-point (24-pixel)
// diameter, the first spans 52 to 76 and the second 92 to 116, so x = 84 shows the white content
// between them.
TEST(RetinaRenderTest, TheWindowFrameClipsItsContentAndDrawsTheThreeButtons) {
  KanbanWindowOverlayRender overlay(new WhitePlate);
  const QImage image =
      decodedPNG(ScreenshotExporter::renderRetinaPNG(overlay, 852, 576, ColorScheme::dark));
  ASSERT_EQ(image.size(), QSize(1704, 1152));
  // The clear border and the rounded corner of the window stay transparent.
  EXPECT_EQ(qAlpha(image.pixel(8, 600)), 0);
  EXPECT_EQ(qAlpha(image.pixel(18, 18)), 0);
  EXPECT_EQ(image.pixel(852, 600), qRgb(255, 255, 255));
  // Red, yellow and green, 12 points wide, 20 points apart, from 18 + 8 points in.
  const QRgb expected[] = {qRgb(255, 94, 87), qRgb(255, 189, 46), qRgb(41, 199, 64)};
  for (int index = 0; index < 3; ++index) {
    const QPoint centre(2 * (8 + 18 + 6 + 20 * index), 2 * (8 + 16 + 6));
    const QRgb value = image.pixel(centre);
    EXPECT_NEAR(qRed(value), qRed(expected[index]), 2) << index;
    EXPECT_NEAR(qGreen(value), qGreen(expected[index]), 2) << index;
    EXPECT_NEAR(qBlue(value), qBlue(expected[index]), 2) << index;
  }
  // Between the buttons the content shows.
  EXPECT_EQ(image.pixel(2 * (8 + 18 + 16), 2 * (8 + 16 + 6)), qRgb(255, 255, 255));
}

// With no content the frame still draws, and the window's middle shows its own dark grey.
TEST(RetinaRenderTest, TheWindowFrameWithoutContentIsTheGreyWindow) {
  KanbanWindowOverlayRender overlay(nullptr);
  const QImage image =
      decodedPNG(ScreenshotExporter::renderRetinaPNG(overlay, 852, 576, ColorScheme::dark));
  ASSERT_EQ(image.size(), QSize(1704, 1152));
  EXPECT_EQ(image.pixel(852, 600), qRgb(36, 36, 36));
}

}  // namespace
}  // namespace pellora
