#pragma once

#include <QImage>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/icons/BundleIconLocator.h"
#include "core/ports/ApplicationIconSource.h"
#include "core/ports/BundleInfoReader.h"

namespace pellora {

// The Linux stand-in for the platform's application icons. A bundle's icon is the file its
// Info.plist names (ICNS, PNG or any other format Qt's image readers know), of whose
// representations the smallest that covers the requested size is drawn, else the largest. The
// application registry and the running applications come from the lookups given at creation.
// The "app.fill" symbol, the placeholder of an application without an icon, is drawn as a filled
// rounded square in the system grey; every other symbol the program uses is a black template
// glyph of the icon font (MaterialSymbols), which needs a running QGuiApplication. Unknown names
// give nothing.
class QtApplicationIconSource final : public ApplicationIconSource {
 public:
  // Bundle identifier to a bundle location, or nothing. Called from any thread at once; must not
  // throw.
  using BundleLookup = std::function<std::optional<std::filesystem::path>(const std::string&)>;

  // `bundles` reads the bundles' information dictionaries and must outlive the source.
  // `urlForApplication`: where the registry keeps the bundle. `runningApplicationBundle`: the
  // bundle location of the first running instance that has not terminated.
  QtApplicationIconSource(const BundleInfoReader& bundles, BundleLookup urlForApplication,
                          BundleLookup runningApplicationBundle);

  std::optional<std::filesystem::path> applicationURL(const std::string& bundleIdentifier) override;
  std::optional<IconBitmap> iconForFile(const std::filesystem::path& location, int pixels) override;
  std::optional<IconBitmap> runningApplicationIcon(const std::string& bundleIdentifier,
                                                   int pixels) override;
  std::optional<IconBitmap> symbolImage(const std::string& name, int pixels) override;

  // Draws the whole image into a square of `pixels`, premultiplied ARGB, with high-quality
  // interpolation. Nothing for an empty image or a size that cannot be drawn.
  static std::optional<IconBitmap> rasterizeToCGImage(const QImage& image, int pixels);

 private:
  BundleIconLocator locator_;
  BundleLookup urlForApplication_;
  BundleLookup runningApplicationBundle_;
};

}  // namespace pellora
