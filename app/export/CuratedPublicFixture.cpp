// The sample applications of the screenshots and their icons.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstddef>
#include <filesystem>
#include <system_error>

#include "app/export/ScreenshotExporter.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/SymbolPainter.h"
#include "platform/qt/QtApplicationIconSource.h"
#include "platform/workspace/PlistBundleInfoReader.h"

namespace pellora {
namespace {

// Trailing positions count up in steps of a hundred, in list order.
constexpr std::int64_t kTrailingPositionStep = 100;

// An installed sample shows its own icon at this size.
constexpr double kInstalledIconPoints = 128;
// Pixel width asked for when reading an installed icon; 256 pixels over 128 points gives a
// double-density image.
constexpr int kInstalledIconPixels = 256;

// The synthetic icon: 64 points drawn on 256 pixels.
constexpr double kSyntheticIconPoints = 64;
constexpr int kSyntheticIconPixels = 256;
// Inset on each side in points, which leaves a 56-point square running from 4 to 60 on each axis.
constexpr double kSyntheticInset = 4;
constexpr double kSyntheticCornerRadius = 13;
constexpr double kSyntheticFillAlpha = 0.94;
constexpr double kSyntheticStrokeAlpha = 0.24;
constexpr double kSyntheticStrokeWidth = 1.2;
constexpr double kSyntheticSymbolPoints = 24;

// Names a bundle in the top-level application folder, so "Stats" gives /Applications/Stats.app.
std::filesystem::path inApplications(const std::string& name) {
  return std::filesystem::path("/Applications") / (name + ".app");
}

// The bundle identifier is a fixed prefix plus the short name, so "stats" gives com.public.stats.
CuratedSample sample(std::string shortName, std::string name, std::string symbol, SystemColor tint,
                     ItemPlacement placement, std::optional<std::string> live = std::nullopt) {
  // Computed before `name` is moved into displayName in the initialiser below; afterwards it would
  // be read from a moved-from string.
  auto path = inApplications(name);
  return {.bundleIdentifier = "com.public." + shortName,
          .displayName = std::move(name),
          .applicationPath = std::move(path),
          .symbolName = std::move(symbol),
          .tint = tint,
          .placement = placement,
          .liveStatusText = std::move(live)};
}

std::vector<CuratedSample> makeSamples() {
  using P = ItemPlacement;
  using C = SystemColor;
  // List order matters: itemFor derives each item's trailing position and sort order from its
  // index here.
  std::vector<CuratedSample> samples{
      sample("stats", "Stats", "chart.bar.fill", C::teal, P::pinnedTopBar, "577.7M"),
      sample("monitorcontrol", "MonitorControl", "display", C::blue, P::pinnedTopBar),
      sample("linearmouse", "LinearMouse", "computermouse.fill", C::gray, P::pinnedTopBar),
      sample("wechat", "WeChat", "message.fill", C::green, P::largeCard),
      sample("chatgpt", "ChatGPT", "sparkles", C::label, P::largeCard),
      sample("popclip", "PopClip", "cursorarrow.rays", C::label, P::largeCard),
      sample("tailscale", "Tailscale", "network", C::indigo, P::largeCard),
      sample("iterm", "iTerm", "terminal.fill", C::blue, P::largeCard),
      sample("rectangle", "Rectangle", "rectangle.split.2x2.fill", C::orange, P::largeCard),
      sample("telegram", "Telegram", "paperplane.fill", C::cyan, P::circleButton),
      sample("docker", "Docker", "shippingbox.fill", C::indigo, P::circleButton),
      sample("surge", "Surge", "network", C::blue, P::circleButton),
      sample("vox", "Vox", "play.circle.fill", C::indigo, P::circleButton),
      sample("raycast", "Raycast", "square.grid.2x2.fill", C::blue, P::circleButton),
      sample("devutils", "DevUtils", "chevron.left.forwardslash.chevron.right", C::blue,
             P::circleButton),
      sample("gifox", "Gifox", "film.fill", C::pink, P::circleButton),
      sample("shottr", "Shottr", "photo.fill", C::orange, P::circleButton),
      sample("soundsource", "SoundSource", "waveform", C::purple, P::circleButton),
      sample("cleanshotx", "CleanShot X", "record.circle", C::red, P::circleButton),
      sample("maccy", "Maccy", "archivebox.fill", C::gray, P::hidden),
  };
  // The first one is a helper that its main application carries inside its own bundle.
  samples.front().applicationPath =
      inApplications("Stats") / "Contents/Library/LoginItems" / "Stats Helper.app";
  return samples;
}

// Index 0 gets trailing position 100 and sort order 0; index 19, the last of the twenty samples,
// gets 2000 and 19.
MenuBarAppItem itemFor(const CuratedSample& sample, std::size_t index) {
  return {.bundleIdentifier = sample.bundleIdentifier,
          .displayName = sample.displayName,
          .customTitle = std::nullopt,
          .liveStatusText = sample.liveStatusText,
          .itemHint = std::nullopt,
          .trailingPosition = kTrailingPositionStep * static_cast<std::int64_t>(index + 1),
          .isRunning = true,
          .isSystemItem = false,
          .runsOutsideApplications = false,
          .placement = sample.placement,
          .sortOrder = static_cast<std::int64_t>(index),
          .appURL = sample.applicationPath};
}

// Returns null when the path does not exist, when that cannot be checked, or when no icon can be
// read from it; the caller then draws a synthetic icon.
IconImage installedIcon(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    return nullptr;
  }
  const PlistBundleInfoReader bundles;
  // Both lookups by bundle identifier answer nothing; the icon is asked for by path instead.
  QtApplicationIconSource icons(
      bundles, [](const std::string&) { return std::nullopt; },
      [](const std::string&) { return std::nullopt; });
  auto bitmap = icons.iconForFile(path, kInstalledIconPixels);
  if (!bitmap) {
    return nullptr;
  }
  // Marks the 256-pixel bitmap as 128 points, so it renders at twice the density.
  bitmap->pointSize = kInstalledIconPoints;
  return std::make_shared<const IconBitmap>(std::move(*bitmap));
}

}  // namespace

// Built on the first call and kept for the rest of the process; every later call returns the same
// vector.
const std::vector<CuratedSample>& ScreenshotExporter::curatedSamples() {
  static const std::vector<CuratedSample> samples = makeSamples();
  return samples;
}

// Items and icons are matched by bundle identifier. Every sample gets an entry in icons, but that
// entry is null if both the installed and the synthetic icon fail.
ScreenshotExporter::Fixture ScreenshotExporter::buildCuratedPublicFixture() {
  Fixture fixture;
  const auto& samples = curatedSamples();
  for (std::size_t index = 0; index < samples.size(); ++index) {
    const CuratedSample& entry = samples[index];
    fixture.items.push_back(itemFor(entry, index));
    IconImage icon = installedIcon(entry.applicationPath);
    fixture.icons[entry.bundleIdentifier] = icon ? icon : renderSyntheticIcon(entry);
  }
  return fixture;
}

IconImage ScreenshotExporter::renderSyntheticIcon(const CuratedSample& sample) {
  // 256 / 64 gives 4 pixels per point, so each point-based constant below covers four times as
  // many pixels.
  constexpr qreal scale = kSyntheticIconPixels / kSyntheticIconPoints;
  QImage image(kSyntheticIconPixels, kSyntheticIconPixels, QImage::Format_ARGB32_Premultiplied);
  // Starts fully transparent, so only the rounded square and its symbol show.
  image.fill(Qt::transparent);
  {
    // The painter lives in this block, so painting ends before the image is converted below.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    // The square runs from 4 to 60 points on each axis; its centre at (32, 32) is where the symbol
    // is painted.
    const QRectF square =
        QRectF(0, 0, kSyntheticIconPoints, kSyntheticIconPoints)
            .adjusted(kSyntheticInset, kSyntheticInset, -kSyntheticInset, -kSyntheticInset);
    QPainterPath shape;
    shape.addRoundedRect(square, kSyntheticCornerRadius, kSyntheticCornerRadius);
    QColor fill = Appearance::color(sample.tint);
    fill.setAlphaF(kSyntheticFillAlpha);
    // The tint at 0.94 alpha lets a little of what lies behind show through.
    painter.fillPath(shape, fill);
    QColor stroke(Qt::white);
    stroke.setAlphaF(kSyntheticStrokeAlpha);
    // A faint white outline of 1.2 points, drawn on the same rounded path.
    painter.strokePath(shape, QPen(stroke, kSyntheticStrokeWidth));
    SymbolPainter::paint(painter, square.center(), sample.symbolName, kSyntheticSymbolPoints,
                         Qt::white, QFont::DemiBold);
  }
  // Converted to the icon bitmap type at 256 pixels; a failure yields a null icon.
  auto bitmap = QtApplicationIconSource::rasterizeToCGImage(image, kSyntheticIconPixels);
  if (!bitmap) {
    return nullptr;
  }
  // 64 points on 256 pixels, matching the scale the image was drawn at.
  bitmap->pointSize = kSyntheticIconPoints;
  // Gives the icon the sample's name as its accessibility description.
  bitmap->accessibilityDescription = sample.displayName;
  return std::make_shared<const IconBitmap>(std::move(*bitmap));
}

}  // namespace pellora
