// Drawing views and the application icon into 2x PNG data.
#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <utility>

#include "app/export/AppearanceOverride.h"
#include "app/export/ScreenshotExporter.h"
#include "app/views/kit/HeadlessRender.h"

namespace pellora {
namespace {

// A fitted view is first laid out this tall, and is never shorter than the minimum.
constexpr int kLayoutProbeHeight = 1400;
// Fitted heights below this are raised to it: content that fits in 150 points still gives a
// 200-point-tall image.
constexpr int kMinimumFittedHeight = 200;

// Returns either the PNG bytes or an error. A null image, a buffer that will not open and a failed
// save all become the same `pngEncodingFailed` error.
ScreenshotExporter::PNGResult encodePNG(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    return ScreenshotExportError::pngEncodingFailed();
  }
  return bytes;
}

// Uses heightForWidth when the view declares it; otherwise it falls back to the size hint's
// height, which ignores `width`.
int fittingHeight(QWidget& view, int width) {
  return view.hasHeightForWidth() ? view.heightForWidth(width) : view.sizeHint().height();
}

// The icon's geometry, as fractions of its side, with the origin at the bottom-left corner.
namespace icon {
// The square is inset by 0.08 on each side (0.08 + 0.84 = 0.92). At size 1024 that gives an origin
// of 81.92 and a side of 860.16.
constexpr double kSquareOrigin = 0.08;
constexpr double kSquareSide = 0.84;
constexpr double kSquareRadius = 0.22;
struct Rgb {
  float red, green, blue;
};
constexpr Rgb kGradientBottom{0.085f, 0.09f, 0.10f};
constexpr Rgb kGradientTop{0.165f, 0.172f, 0.19f};
constexpr double kRimAlpha = 0.14;
constexpr double kRimWidth = 0.014;
struct Plate {
  double x, y, width, height, radius, alpha;
};
// All plate values are fractions of the side, with y measured from the bottom. The bar starts at
// 0.625, above the tiles' top edge at 0.315 + 0.24 = 0.555. The tiles end at 0.4895 and start at
// 0.5445, leaving a 0.055 gap. The right tile ends at 0.74, the same point where the bar ends.
constexpr Plate kBar{0.26, 0.625, 0.48, 0.072, 0.036, 0.94};
constexpr Plate kLeftTile{0.26, 0.315, 0.2295, 0.24, 0.055, 0.92};
constexpr Plate kRightTile{0.5445, 0.315, 0.1955, 0.24, 0.055, 0.38};
}  // namespace icon

QColor whiteAt(double alpha) {
  QColor colour(Qt::white);
  colour.setAlphaF(alpha);
  return colour;
}

QPainterPath roundedRect(double x, double y, double width, double height, double radius) {
  QPainterPath path;
  path.addRoundedRect(QRectF(x, y, width, height), radius, radius);
  return path;
}

// The translation must come before the flip. Moving the origin to (0, s) and then scaling y by -1
// puts y = 0 at the bottom edge.
void paintAppIcon(QPainter& painter, double s) {
  // Bottom-left origin, y growing upwards.
  painter.translate(0, s);
  painter.scale(1, -1);
  const double origin = icon::kSquareOrigin * s;
  const double side = icon::kSquareSide * s;
  const QPainterPath square = roundedRect(origin, origin, side, side, icon::kSquareRadius * s);
  // In the flipped space the gradient runs from the square's bottom to its top, so stop 0 takes
  // the bottom colour.
  QLinearGradient gradient(0, origin, 0, origin + side);
  for (const auto& [stop, rgb] :
       {std::pair{0.0, icon::kGradientBottom}, {1.0, icon::kGradientTop}}) {
    gradient.setColorAt(stop, QColor::fromRgbF(rgb.red, rgb.green, rgb.blue));
  }
  painter.fillPath(square, gradient);
  // The stroke is centred on the edge, so half of it falls outside the square. At 1024 that half
  // is about 7 pixels, well inside the 82-pixel margin.
  painter.strokePath(square, QPen(whiteAt(icon::kRimAlpha), icon::kRimWidth * s));
  for (const icon::Plate& plate : {icon::kBar, icon::kLeftTile, icon::kRightTile}) {
    painter.fillPath(
        roundedRect(plate.x * s, plate.y * s, plate.width * s, plate.height * s, plate.radius * s),
        whiteAt(plate.alpha));
  }
}

}  // namespace

// A non-positive size is rejected here, before a painter is ever opened on an empty image.
ScreenshotExporter::PNGResult ScreenshotExporter::renderAppIconPNG(int size) {
  if (size <= 0) {
    return ScreenshotExportError::pngEncodingFailed();
  }
  // The image is cleared to transparent so that the corners outside the rounded square stay clear.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The painter's scope closes, ending painting, before the image is encoded.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintAppIcon(painter, size);
  }
  return encodePNG(image);
}

// The override lasts for the whole call, so both layout and painting see `appearance`. Without a
// fixed height the view is laid out twice: first at 1400 so that its fitting height is measured on
// a laid-out view, then at that height. For example, width 420 with a fit of 900 gives 420×900,
// and a fit of 120 gives 420×200.
ScreenshotExporter::PNGResult ScreenshotExporter::renderRetinaPNG(QWidget& view, int width,
                                                                  std::optional<int> fixedHeight,
                                                                  ColorScheme appearance) {
  AppearanceOverride scheme(appearance);
  // With a translucent background, every area the view does not paint stays transparent in the
  // image.
  view.setAttribute(Qt::WA_TranslucentBackground);
  int height = fixedHeight.value_or(kLayoutProbeHeight);
  HeadlessRender::prepare(view, QSize(width, height));
  if (!fixedHeight) {
    height = std::max(kMinimumFittedHeight, fittingHeight(view, width));
    HeadlessRender::prepare(view, QSize(width, height));
  }
  return encodePNG(HeadlessRender::render(view, HeadlessRender::kScale));
}

}  // namespace pellora
