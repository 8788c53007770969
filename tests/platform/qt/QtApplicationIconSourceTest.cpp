/*
 * Tests QtApplicationIconSource against app bundles written into a temporary directory, where
 * Info.plist names the icon file and Resources holds encoded image bytes. The fixture's source
 * resolves bundle identifiers through two lambdas backed by the registry and running maps, so a
 * test arranges lookups by inserting entries. Cases cover ICNS and PNG decoding, stretching into a
 * square premultiplied ARGB bitmap, choosing among ICNS representations, and no result for
 * undecodable or missing files or for throwing lookups. The built-in app.fill symbol and IconCache
 * prewarming under a VirtualTimeScheduler, with its fallback icon, are covered too.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/icons/IconCache.h"
#include "platform/qt/QtApplicationIconSource.h"
#include "platform/workspace/PlistBundleInfoReader.h"
#include "support/InfoPlistWriter.h"
#include "support/TemporaryDirectory.h"
#include "support/VirtualTimeScheduler.h"

namespace pellora {
namespace {

using testing::PlistFormat;
using testing::TemporaryDirectory;
using testing::writeFile;
using testing::writeInfoPlist;

// Format_ARGB32 is not premultiplied, so the fill keeps the colour channels as given next to a
// partial alpha.
QImage solid(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// Writes through QImageWriter into memory; a format the installed plugins cannot write fails the
// test, and the bytes collected so far are still returned.
std::string encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
  return bytes.toStdString();
}

// An ICNS file holding PNG representations under their own type codes ("icp4" 16 px, ...).
std::string icnsWith(const std::vector<std::pair<std::string, QImage>>& representations) {
  // ICNS lengths are 4-byte big-endian integers.
  const auto bigEndian = [](std::size_t value) {
    char bytes[4];
    qToBigEndian(static_cast<quint32>(value), bytes);
    return std::string(bytes, 4);
  };
  std::string body;
  for (const auto& [type, image] : representations) {
    const std::string png = encoded(image, "png");
    // Each entry is a 4-character type, a length that counts its own 8-byte header, then the PNG:
    // a 300-byte PNG is stored with length 308.
    body += type + bigEndian(png.size() + 8) + png;
  }
  // The file header is "icns" plus the whole file's length, again counting its own 8 bytes.
  return "icns" + bigEndian(body.size() + 8) + body;
}

// Channel-wise comparison that allows the rounding of smooth scaling.
::testing::AssertionResult nearPixel(std::uint32_t actual, std::uint32_t expected) {
  // Shifts 24, 16, 8 and 0 pick alpha, red, green and blue; each may differ by 1, so 0x80 against
  // 0x81 passes and 0x80 against 0x82 fails.
  for (int shift : {24, 16, 8, 0}) {
    const int a = (actual >> shift) & 0xFF;
    const int e = (expected >> shift) & 0xFF;
    if (std::abs(a - e) > 1) {
      return ::testing::AssertionFailure()
             << std::hex << "pixel 0x" << actual << " is not near 0x" << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

std::uint32_t pixelAt(const IconBitmap& bitmap, int x, int y) {
  // Row-major: the pixel at (x, y) sits at y * width + x; at() throws rather than read past the
  // end.
  return bitmap.argbPremultiplied.at(static_cast<std::size_t>(y) * bitmap.width + x);
}

class QtApplicationIconSourceTest : public ::testing::Test {
 protected:
  // A bundle whose Info.plist names `iconName` and whose Resources hold `files`.
  std::filesystem::path makeBundle(const std::string& name, const std::string& iconName,
                                   const std::map<std::string, std::string>& files,
                                   PlistFormat format = PlistFormat::xml) {
    // The bundle is "<name>.app" inside the temporary folder, and the icon name goes into
    // CFBundleIconFile unchanged.
    const auto bundle = folder / (name + ".app");
    writeInfoPlist(bundle, {{"CFBundleIconFile", iconName}}, format);
    for (const auto& [file, bytes] : files) {
      writeFile(bundle / "Contents" / "Resources" / file, bytes);
    }
    return bundle;
  }

  TemporaryDirectory folder;
  std::map<std::string, std::filesystem::path> registry;
  std::map<std::string, std::filesystem::path> running;
  PlistBundleInfoReader bundles;
  // Each lookup gives no path for an identifier missing from its map, and a path once a test
  // inserts one.
  QtApplicationIconSource source{
      bundles,
      [this](const std::string& bundle) -> std::optional<std::filesystem::path> {
        const auto found = registry.find(bundle);
        return found == registry.end() ? std::nullopt : std::optional(found->second);
      },
      [this](const std::string& bundle) -> std::optional<std::filesystem::path> {
        const auto found = running.find(bundle);
        return found == running.end() ? std::nullopt : std::optional(found->second);
      }};
};

// The plist names "AppIcon" without extension, and the file on disk is AppIcon.icns.
TEST_F(QtApplicationIconSourceTest, AnIcnsNamedWithoutExtensionIsDrawnAt72PixelsPremultiplied) {
  const QColor translucent(200, 40, 20, 128);
  const auto bundle = makeBundle("Clock", "AppIcon",
                                 {{"AppIcon.icns", encoded(solid(256, 256, translucent), "icns")}});

  const auto bitmap = source.iconForFile(bundle, 72);
  ASSERT_TRUE(bitmap);
  EXPECT_TRUE(bitmap->isSquareOf(72));
  // For (200, 40, 20) at alpha 128 premultiplying gives about 0x8064140A (200·128/255 ≈ 100, 40 →
  // 20, 20 → 10); nearPixel absorbs rounding.
  const std::uint32_t expected = qPremultiply(translucent.rgba());
  // The source is a solid fill, so corners and centre must all match.
  for (const auto& [x, y] : {std::pair{0, 0}, {36, 36}, {71, 71}}) {
    EXPECT_TRUE(nearPixel(pixelAt(*bitmap, x, y), expected)) << x << "," << y;
  }
}

TEST_F(QtApplicationIconSourceTest, APngNamedWithExtensionInABinaryPlistIsDrawnWholeIntoTheSquare) {
  // Left half red, right half blue: stretched, not letterboxed, into the square.
  QImage wide = solid(100, 50, Qt::red);
  // Paints columns 50 to 99 blue, leaving the left half red.
  for (int y = 0; y < 50; ++y) {
    for (int x = 50; x < 100; ++x) {
      wide.setPixelColor(x, y, Qt::blue);
    }
  }
  const auto bundle =
      makeBundle("Wide", "Wide.png", {{"Wide.png", encoded(wide, "png")}}, PlistFormat::binary);

  const auto bitmap = source.iconForFile(bundle, 72);
  ASSERT_TRUE(bitmap);
  EXPECT_TRUE(bitmap->isSquareOf(72));
  // 100 x 50 stretched to 72 x 72: the left column stays red and the right column blue at both top
  // and bottom rows, where letterboxing would leave transparency.
  EXPECT_TRUE(nearPixel(pixelAt(*bitmap, 0, 0), 0xFFFF0000));
  EXPECT_TRUE(nearPixel(pixelAt(*bitmap, 0, 71), 0xFFFF0000));
  EXPECT_TRUE(nearPixel(pixelAt(*bitmap, 71, 0), 0xFF0000FF));
  EXPECT_TRUE(nearPixel(pixelAt(*bitmap, 71, 71), 0xFF0000FF));
}

TEST_F(QtApplicationIconSourceTest,
       TheSmallestRepresentationCoveringTheSizeIsChosenElseTheLargest) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, QImage>> representations;
    std::uint32_t expected;
  };
  // Asking for 72 px: among 16, 32, 128 and 256, the smallest not below 72 is 128 (blue), even
  // though the entries are out of order; when all are smaller (16, 32), the largest, 32 (green),
  // is used.
  const std::vector<Case> cases = {
      {"covering",
       {{"icp4", solid(16, 16, Qt::red)},
        {"ic08", solid(256, 256, Qt::yellow)},
        {"ic07", solid(128, 128, Qt::blue)},
        {"icp5", solid(32, 32, Qt::green)}},
       0xFF0000FF},
      {"all smaller",
       {{"icp5", solid(32, 32, Qt::green)}, {"icp4", solid(16, 16, Qt::red)}},
       0xFF00FF00},
  };
  for (const auto& c : cases) {
    const auto bundle =
        makeBundle(c.what, "AppIcon", {{"AppIcon.icns", icnsWith(c.representations)}});
    const auto bitmap = source.iconForFile(bundle, 72);
    ASSERT_TRUE(bitmap) << c.what;
    EXPECT_TRUE(nearPixel(pixelAt(*bitmap, 36, 36), c.expected)) << c.what;
  }
}

TEST_F(QtApplicationIconSourceTest, LocationsWithoutADecodableIconGiveNothing) {
  const std::string png = encoded(solid(64, 64, Qt::red), "png");
  struct Case {
    const char* what;
    std::filesystem::path location;
  };
  // A header claiming ICNS with a bogus length, a PNG cut to 40 bytes, an empty file, no icon
  // file, no bundle at all, and an image file that is not a bundle.
  const std::vector<Case> cases = {
      {"garbage icon", makeBundle("Garbage", "AppIcon",
                                  {{"AppIcon.icns", std::string("icns\x00\x00\x00\x01junk", 12)}})},
      {"truncated png",
       makeBundle("Truncated", "AppIcon.png", {{"AppIcon.png", png.substr(0, 40)}})},
      {"empty icon", makeBundle("Empty", "AppIcon", {{"AppIcon.png", ""}})},
      {"missing icon", makeBundle("Missing", "AppIcon", {})},
      {"no bundle", folder / "Absent.app"},
      {"a plain image file", folder / "plain.png"},
  };
  // Written after the list: the bundles above were made while it was built, and this file only has
  // to exist before the calls.
  writeFile(folder / "plain.png", png);
  for (const auto& c : cases) {
    EXPECT_EQ(source.iconForFile(c.location, 72), std::nullopt) << c.what;
  }
}

TEST_F(QtApplicationIconSourceTest, TheRegistryAndRunningInstancesComeFromTheLookups) {
  const auto bundle =
      makeBundle("Runner", "AppIcon", {{"AppIcon.png", encoded(solid(72, 72, Qt::green), "png")}});
  registry["com.example.runner"] = bundle;
  EXPECT_EQ(source.applicationURL("com.example.runner"), bundle);
  EXPECT_EQ(source.applicationURL("com.example.other"), std::nullopt);

  // A registry entry alone gives no running icon; only the running lookup supplies one.
  EXPECT_EQ(source.runningApplicationIcon("com.example.runner", 72), std::nullopt);
  running["com.example.runner"] = bundle;
  const auto icon = source.runningApplicationIcon("com.example.runner", 72);
  ASSERT_TRUE(icon);
  EXPECT_TRUE(nearPixel(pixelAt(*icon, 10, 10), 0xFF00FF00));
}

TEST_F(QtApplicationIconSourceTest, MissingOrFailingLookupsGiveNothing) {
  // Empty lookups give no result instead of calling an empty function.
  QtApplicationIconSource withoutLookups(bundles, {}, {});
  EXPECT_EQ(withoutLookups.applicationURL("com.example.a"), std::nullopt);
  EXPECT_EQ(withoutLookups.runningApplicationIcon("com.example.a", 72), std::nullopt);

  // A lookup that throws must not escape: both calls still give no result.
  const auto failing = [](const std::string&) -> std::optional<std::filesystem::path> {
    throw std::runtime_error("registry unavailable");
  };
  QtApplicationIconSource throwing(bundles, failing, failing);
  EXPECT_EQ(throwing.applicationURL("com.example.a"), std::nullopt);
  EXPECT_EQ(throwing.runningApplicationIcon("com.example.a", 72), std::nullopt);
}

TEST_F(QtApplicationIconSourceTest, TheApplicationSymbolIsARoundedGreySquare) {
  const auto symbol = source.symbolImage("app.fill", 72);
  ASSERT_TRUE(symbol);
  EXPECT_TRUE(symbol->isSquareOf(72));
  // Opaque grey 0x8E8E93 at the centre; the edge pixel (0, 0) and the corner point (9, 9) stay
  // fully transparent.
  EXPECT_EQ(pixelAt(*symbol, 36, 36), 0xFF8E8E93u);
  EXPECT_EQ(pixelAt(*symbol, 0, 0), 0u) << "the margin stays transparent";
  EXPECT_EQ(pixelAt(*symbol, 9, 9), 0u) << "the corners are rounded";
  EXPECT_EQ(source.symbolImage("gearshape", 72), std::nullopt);
}

TEST_F(QtApplicationIconSourceTest, RasterizingAnEmptyImageOrSizeGivesNothing) {
  // A null image or a zero size gives no bitmap.
  EXPECT_EQ(QtApplicationIconSource::rasterizeToCGImage(QImage(), 72), std::nullopt);
  EXPECT_EQ(QtApplicationIconSource::rasterizeToCGImage(solid(8, 8, Qt::red), 0), std::nullopt);
}

TEST_F(QtApplicationIconSourceTest, TheCacheServesDecodedBundlesAndFallsBackForTheRest) {
  registry["com.example.clock"] = makeBundle(
      "Clock", "AppIcon", {{"AppIcon.icns", encoded(solid(128, 128, Qt::blue), "icns")}});
  registry["com.example.bare"] = makeBundle("Bare", "AppIcon", {});
  const auto elsewhere = makeBundle("ClockCopy", "AppIcon",
                                    {{"AppIcon.png", encoded(solid(128, 128, Qt::red), "png")}});

  VirtualTimeScheduler scheduler;
  // This registry lambda uses at(), which throws for an identifier missing from the map;
  // "com.example.copy" has no entry and gets its icon through its appURL instead.
  IconCache cache(
      scheduler,
      std::make_shared<QtApplicationIconSource>(
          bundles, [this](const std::string& bundle) { return std::optional(registry.at(bundle)); },
          QtApplicationIconSource::BundleLookup{}));
  int announcements = 0;
  cache.onIconsChanged = [&] { ++announcements; };
  const std::vector<MenuBarAppItem> items = {
      {.bundleIdentifier = "com.example.clock", .displayName = "Clock"},
      {.bundleIdentifier = "com.example.bare", .displayName = "Bare"},
      {.bundleIdentifier = "com.example.copy", .displayName = "Copy", .appURL = elsewhere},
  };
  bool ready = false;
  cache.prewarmIconsInBackground(items, [&] { ready = true; });
  // Runs the queued background work to completion without real time passing.
  scheduler.runUntilIdle();

  EXPECT_TRUE(ready);
  // One change announcement for the whole prewarm, and only the two decodable icons are cached;
  // "Bare" has a bundle but no icon file.
  EXPECT_EQ(announcements, 1);
  ASSERT_EQ(cache.icons().size(), 2u);
  EXPECT_TRUE(nearPixel(pixelAt(*cache.icons().at("com.example.clock"), 36, 36), 0xFF0000FF));
  EXPECT_TRUE(nearPixel(pixelAt(*cache.icons().at("com.example.copy"), 36, 36), 0xFFFF0000));

  // The uncached item gets the grey app symbol, labelled with its display name.
  const IconImage fallback = cache.icon(items[1]);
  EXPECT_EQ(pixelAt(*fallback, 36, 36), 0xFF8E8E93u);
  EXPECT_EQ(fallback->pointSize, 36);
  EXPECT_EQ(fallback->accessibilityDescription, "Bare");
}

}  // namespace
}  // namespace pellora
