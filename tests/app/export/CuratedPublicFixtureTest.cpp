/*
 * Checks the fixed list of twenty samples that the screenshot exporter draws from, and the fixture
 * it builds from that list. The table kRows sets, row by row, the symbol, tint and placement each
 * sample must have. The tests compare curatedSamples() with kRows by index and check the
 * application paths. They then check that buildCuratedPublicFixture() turns each sample into a
 * running third-party item in list order, and read pixels of every synthetic icon. None of the
 * tests changes shared state, so they need no order.
 */
#include <gtest/gtest.h>

#include <QColor>

#include <set>
#include <string>
#include <vector>

#include "app/export/ScreenshotExporter.h"
#include "app/views/kit/SystemColors.h"

namespace pellora {
namespace {

// One expected row of the sample list; a row's place in kRows is matched with the sample at the
// same index.
struct SampleColumn {
  std::string symbol;
  SystemColor tint;
  ItemPlacement placement;
};

// The fixed columns of the twenty samples, in order.
const std::vector<SampleColumn> kRows = {
    {"chart.bar.fill", SystemColor::teal, ItemPlacement::pinnedTopBar},
    {"display", SystemColor::blue, ItemPlacement::pinnedTopBar},
    {"computermouse.fill", SystemColor::gray, ItemPlacement::pinnedTopBar},
    {"message.fill", SystemColor::green, ItemPlacement::largeCard},
    {"sparkles", SystemColor::label, ItemPlacement::largeCard},
    {"cursorarrow.rays", SystemColor::label, ItemPlacement::largeCard},
    {"network", SystemColor::indigo, ItemPlacement::largeCard},
    {"terminal.fill", SystemColor::blue, ItemPlacement::largeCard},
    {"rectangle.split.2x2.fill", SystemColor::orange, ItemPlacement::largeCard},
    {"paperplane.fill", SystemColor::cyan, ItemPlacement::circleButton},
    {"shippingbox.fill", SystemColor::indigo, ItemPlacement::circleButton},
    {"network", SystemColor::blue, ItemPlacement::circleButton},
    {"play.circle.fill", SystemColor::indigo, ItemPlacement::circleButton},
    {"square.grid.2x2.fill", SystemColor::blue, ItemPlacement::circleButton},
    {"chevron.left.forwardslash.chevron.right", SystemColor::blue, ItemPlacement::circleButton},
    {"film.fill", SystemColor::pink, ItemPlacement::circleButton},
    {"photo.fill", SystemColor::orange, ItemPlacement::circleButton},
    {"waveform", SystemColor::purple, ItemPlacement::circleButton},
    {"record.circle", SystemColor::red, ItemPlacement::circleButton},
    {"archivebox.fill", SystemColor::gray, ItemPlacement::hidden},
};

// Besides the table columns, only the first sample may carry live status text. Every bundle
// identifier must start with "com.public.", and the set of identifiers reaches the sample count
// only if no two repeat.
TEST(CuratedPublicFixtureTest, TwentySamplesWithTheirSymbolsTintsAndPlacements) {
  const auto& samples = ScreenshotExporter::curatedSamples();
  ASSERT_EQ(samples.size(), kRows.size());
  std::set<std::string> identifiers;
  for (std::size_t index = 0; index < samples.size(); ++index) {
    const CuratedSample& sample = samples[index];
    EXPECT_EQ(sample.symbolName, kRows[index].symbol) << index;
    EXPECT_EQ(sample.tint, kRows[index].tint) << index;
    EXPECT_EQ(sample.placement, kRows[index].placement) << index;
    EXPECT_EQ(sample.liveStatusText,
              index == 0 ? std::optional<std::string>("577.7M") : std::nullopt)
        << index;
    // rfind with start position 0 can only match at the front, so a result of 0 means the
    // identifier begins with the prefix; a match further in does not count.
    EXPECT_EQ(sample.bundleIdentifier.rfind("com.public.", 0), 0u) << sample.bundleIdentifier;
    identifiers.insert(sample.bundleIdentifier);
  }
  EXPECT_EQ(identifiers.size(), samples.size());
}

// The loop starts at index 1 because the first sample sits inside another application's bundle,
// under its login items, rather than straight in /Applications; its path is checked separately
// below.
TEST(CuratedPublicFixtureTest, ApplicationsLiveInTheApplicationsFolderTheFirstInsideAnother) {
  const auto& samples = ScreenshotExporter::curatedSamples();
  for (std::size_t index = 1; index < samples.size(); ++index) {
    EXPECT_EQ(samples[index].applicationPath,
              "/Applications/" + samples[index].displayName + ".app");
  }
  const std::string first = samples.front().applicationPath.string();
  EXPECT_EQ(first.rfind("/Applications/", 0), 0u);
  EXPECT_NE(first.find(".app/Contents/Library/LoginItems/"), std::string::npos) << first;
}

TEST(CuratedPublicFixtureTest, ItemsAreRunningThirdPartyItemsInListOrder) {
  const auto fixture = ScreenshotExporter::buildCuratedPublicFixture();
  const auto& samples = ScreenshotExporter::curatedSamples();
  ASSERT_EQ(fixture.items.size(), samples.size());
  for (std::size_t index = 0; index < samples.size(); ++index) {
    const MenuBarAppItem& item = fixture.items[index];
    EXPECT_EQ(item.bundleIdentifier, samples[index].bundleIdentifier);
    EXPECT_EQ(item.displayName, samples[index].displayName);
    EXPECT_EQ(item.customTitle, std::nullopt);
    EXPECT_EQ(item.liveStatusText, samples[index].liveStatusText);
    EXPECT_EQ(item.itemHint, std::nullopt);
    // Positions step by 100 from 100: index 0 gets 100 and index 19 gets 2000. The sort order is
    // the plain index.
    EXPECT_EQ(item.trailingPosition, 100 * static_cast<std::int64_t>(index + 1));
    EXPECT_TRUE(item.isRunning);
    EXPECT_FALSE(item.isSystemItem);
    EXPECT_FALSE(item.runsOutsideApplications);
    EXPECT_EQ(item.placement, samples[index].placement);
    EXPECT_EQ(item.sortOrder, static_cast<std::int64_t>(index));
    EXPECT_EQ(item.appURL, samples[index].applicationPath);
  }
}

// Reads one pixel of a row-major bitmap at offset y * width + x, done in size_t. For a 256-wide
// icon, (40, 128) reads entry 128 * 256 + 40 = 32808. There is no bounds check, so callers stay
// inside the bitmap.
QRgb pixel(const IconBitmap& icon, int x, int y) {
  return icon.argbPremultiplied[static_cast<std::size_t>(y) * icon.width + x];
}

// None of the samples is installed here: each icon is the tinted rounded square with the white
// symbol, 64 points on 256 pixels.
TEST(CuratedPublicFixtureTest, EveryIconIsTheSyntheticSquare) {
  const auto fixture = ScreenshotExporter::buildCuratedPublicFixture();
  const auto& samples = ScreenshotExporter::curatedSamples();
  ASSERT_EQ(fixture.icons.size(), samples.size());
  for (const CuratedSample& sample : samples) {
    // Asserting the application is absent keeps the test on the synthetic square the comment above
    // describes; on a machine with that path present the test stops here.
    ASSERT_FALSE(std::filesystem::exists(sample.applicationPath));
    const IconImage& icon = fixture.icons.at(sample.bundleIdentifier);
    ASSERT_TRUE(icon) << sample.bundleIdentifier;
    ASSERT_TRUE(icon->isSquareOf(256));
    EXPECT_EQ(icon->pointSize, 64);
    // Outside the square (inset 16 pixels) nothing; a corner cut by the 52-pixel radius neither.
    EXPECT_EQ(qAlpha(pixel(*icon, 8, 128)), 0);
    EXPECT_EQ(qAlpha(pixel(*icon, 24, 24)), 0);
    // The plate: the tint at 0.94, drawn where the symbol is not.
    const QColor tint = SystemColors::color(sample.tint, ColorScheme::light);
    // The bitmap is premultiplied, so each channel is scaled by alpha: 0.94 * 255 rounds to 240,
    // and a tint red of 255 reads back as 240.
    const QRgb plate = pixel(*icon, 40, 128);
    EXPECT_EQ(qAlpha(plate), 240) << sample.bundleIdentifier;
    EXPECT_NEAR(qRed(plate), tint.red() * 240 / 255, 2) << sample.bundleIdentifier;
    EXPECT_NEAR(qGreen(plate), tint.green() * 240 / 255, 2) << sample.bundleIdentifier;
    EXPECT_NEAR(qBlue(plate), tint.blue() * 240 / 255, 2) << sample.bundleIdentifier;
    // The symbol, about 24 points (96 pixels) tall around the centre, is white.
    int white = 0;
    // Scans the 96 by 96 box centred on pixel 128 and counts fully opaque pure white pixels. More
    // than 300 of its 9216 pixels shows a symbol was drawn, without fixing its shape.
    for (int y = 80; y < 176; ++y) {
      for (int x = 80; x < 176; ++x) {
        const QRgb value = pixel(*icon, x, y);
        white += qAlpha(value) == 255 && qRed(value) == 255 && qGreen(value) == 255 &&
                 qBlue(value) == 255;
      }
    }
    EXPECT_GT(white, 300) << sample.bundleIdentifier;
  }
}

}  // namespace
}  // namespace pellora
