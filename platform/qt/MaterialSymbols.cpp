#include "platform/qt/MaterialSymbols.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <mutex>

namespace pellora {
namespace {

// Symbols the font has no exact glyph for get the nearest picture: a filled or outlined variant
// of the same idea, or a neighbour that reads the same at menu sizes.
constexpr auto kSymbols = std::to_array<std::pair<std::string_view, std::string_view>>({
    // Status item icons, including names stored by earlier versions.
    {"square.grid.2x2.fill", "grid_view"},
    {"tray.full.fill", "inbox"},
    {"sparkles.rectangle.stack.fill", "auto_awesome_motion"},
    {"switch.2", "toggle_on"},
    {"slider.horizontal.2.square", "tune"},
    {"circle.grid.2x2.fill", "workspaces"},
    // Panel densities.
    {"square.grid.3x3", "apps"},
    {"rectangle.grid.2x2", "window"},
    {"rectangle.grid.1x2", "view_agenda"},
    // Panel header, banners, list and footer.
    {"magnifyingglass", "search"},
    {"xmark.circle.fill", "cancel"},
    {"folder.badge.gearshape", "drive_file_move"},
    {"hand.tap.fill", "touch_app"},
    {"sparkles.rectangle.stack", "auto_awesome_motion"},
    {"chevron.down", "expand_more"},
    {"chevron.right", "chevron_right"},
    {"arrow.clockwise", "refresh"},
    {"slider.horizontal.3", "tune"},
    // Menus.
    {"checkmark", "check"},
    // Settings window and its menu bar preview.
    {"rectangle.3.group", "dashboard"},
    {"paintbrush", "brush"},
    {"wifi", "wifi"},
    {"battery.100percent", "battery_full"},
    {"arrow.down.circle.fill", "arrow_circle_down"},
    {"bolt.horizontal.circle.fill", "offline_bolt"},
    {"checkmark.circle.fill", "check_circle"},
    {"checkmark.seal.fill", "verified"},
    // Icon board zones and card buttons.
    {"pin.fill", "push_pin"},
    {"pin", "push_pin"},
    {"pin.slash.fill", "location_off"},
    {"eye", "visibility"},
    {"eye.slash", "visibility_off"},
    {"eye.slash.fill", "visibility_off"},
    {"exclamationmark.triangle.fill", "warning"},
    {"xmark", "close"},
    {"star", "star_border"},
    {"star.fill", "star"},
    {"pencil", "edit"},
    // The placeholder of an application without an icon.
    {"app.fill", "square"},
    // Sample applications of the screenshot exporter.
    {"chart.bar.fill", "bar_chart"},
    {"display", "monitor"},
    {"computermouse.fill", "mouse"},
    {"message.fill", "chat"},
    {"sparkles", "auto_awesome"},
    {"cursorarrow.rays", "ads_click"},
    {"network", "public"},
    {"terminal.fill", "terminal"},
    {"rectangle.split.2x2.fill", "space_dashboard"},
    {"paperplane.fill", "send"},
    {"shippingbox.fill", "inventory_2"},
    {"play.circle.fill", "play_circle"},
    {"chevron.left.forwardslash.chevron.right", "code"},
    {"film.fill", "movie"},
    {"photo.fill", "photo"},
    {"waveform", "graphic_eq"},
    {"record.circle", "radio_button_checked"},
    {"archivebox.fill", "archive"},
});

// Outline stroke, as a fraction of the pixel size, that stands in for a heavier weight.
qreal strokeFraction(QFont::Weight weight) {
  if (weight >= QFont::Bold) {
    return 0.045;
  }
  if (weight >= QFont::DemiBold) {
    return 0.03;
  }
  if (weight >= QFont::Medium) {
    return 0.015;
  }
  return 0.0;
}

void ensureFontLoaded() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!QFontDatabase::hasFamily(MaterialSymbols::kFontFamily)) {
      QFontDatabase::addApplicationFont(MaterialSymbols::kFontFile);
    }
  });
}

// The outline of the ligature with its baseline origin, or nothing when the text does not
// shape into exactly one glyph of the icon font (then the font lacks the ligature).
std::optional<QPainterPath> ligatureOutline(std::string_view ligature, int pixelSize) {
  QTextLayout layout(QString::fromUtf8(ligature.data(), static_cast<qsizetype>(ligature.size())),
                     MaterialSymbols::font(pixelSize));
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (runs.size() != 1 || runs.front().glyphIndexes().size() != 1) {
    return std::nullopt;
  }
  const QGlyphRun& run = runs.front();
  const quint32 glyph = run.glyphIndexes().front();
  if (glyph == 0 || run.rawFont().familyName() != MaterialSymbols::kFontFamily) {
    return std::nullopt;
  }
  return run.rawFont().pathForGlyph(glyph);
}

}  // namespace

std::span<const std::pair<std::string_view, std::string_view>> MaterialSymbols::table() {
  return kSymbols;
}

std::optional<std::string_view> MaterialSymbols::glyphName(std::string_view symbolName) {
  const auto found = std::find_if(kSymbols.begin(), kSymbols.end(),
                                  [&](const auto& entry) { return entry.first == symbolName; });
  if (found == kSymbols.end()) {
    return std::nullopt;
  }
  return found->second;
}

bool MaterialSymbols::hasLigature(std::string_view ligature) {
  constexpr int kProbePixels = 24;
  return qGuiApp && ligatureOutline(ligature, kProbePixels).has_value();
}

QFont MaterialSymbols::font(int pixelSize) {
  ensureFontLoaded();
  QFont font(kFontFamily);
  font.setPixelSize(std::max(1, pixelSize));
  // A missing ligature must not be drawn as letters of another font.
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

bool MaterialSymbols::paint(QPainter& painter, const QRectF& rect, std::string_view symbolName,
                            const QColor& colour, QFont::Weight weight) {
  const auto ligature = glyphName(symbolName);
  const qreal side = std::min(rect.width(), rect.height());
  if (!ligature || side <= 0 || !qGuiApp) {
    return false;
  }
  // Outlines come at a fixed size and are scaled, so fractional sizes stay exact.
  constexpr int kOutlinePixels = 96;
  const auto outline = ligatureOutline(*ligature, kOutlinePixels);
  if (!outline) {
    return false;
  }
  // The glyphs are designed on an em square that sits on the baseline.
  const qreal scale = side / kOutlinePixels;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(rect.center().x() - side / 2, rect.center().y() + side / 2);
  painter.scale(scale, scale);
  painter.fillPath(*outline, colour);
  if (const qreal stroke = strokeFraction(weight) * kOutlinePixels; stroke > 0) {
    painter.strokePath(*outline, QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  }
  painter.restore();
  return true;
}

QImage MaterialSymbols::image(std::string_view symbolName, int pixels, const QColor& colour,
                              QFont::Weight weight, qreal devicePixelRatio) {
  if (pixels <= 0 || devicePixelRatio <= 0 || !glyphName(symbolName) || !qGuiApp) {
    return {};
  }
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  bool painted = false;
  {
    QPainter painter(&image);
    painted = paint(painter, QRectF(0, 0, pixels, pixels), symbolName, colour, weight);
  }
  if (!painted) {
    return {};
  }
  image.setDevicePixelRatio(devicePixelRatio);
  return image;
}

}  // namespace pellora
