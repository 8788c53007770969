/*
 * Checks the MaterialSymbols table and its rendering under an offscreen QGuiApplication that lives
 * for the whole suite, created in SetUpTestSuite and destroyed in TearDownTestSuite. The tests
 * confirm that each table entry maps to a ligature the font draws with a plausible amount of ink,
 * that every symbol name the views, density modes and status icons use resolves through glyphName,
 * and that unknown names and zero sizes give null images. Further tests confirm that colour,
 * device pixel ratio and font weight change the image, and that QtApplicationIconSource turns
 * symbols into black template bitmaps.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "core/layout/UserLayoutConfig.h"
#include "core/model/PanelDensityMode.h"
#include "platform/qt/MaterialSymbols.h"
#include "platform/qt/QtApplicationIconSource.h"
#include "platform/workspace/PlistBundleInfoReader.h"

namespace pellora {
namespace {

// Symbols the windows name directly, besides the status icons and densities that come from
// the model types.
constexpr std::string_view kViewSymbols[] = {"magnifyingglass",
                                             "xmark.circle.fill",
                                             "folder.badge.gearshape",
                                             "hand.tap.fill",
                                             "sparkles.rectangle.stack",
                                             "chevron.down",
                                             "chevron.right",
                                             "arrow.clockwise",
                                             "slider.horizontal.3",
                                             "checkmark",
                                             "rectangle.3.group",
                                             "paintbrush",
                                             "wifi",
                                             "battery.100percent",
                                             "switch.2",
                                             "arrow.down.circle.fill",
                                             "bolt.horizontal.circle.fill",
                                             "checkmark.circle.fill",
                                             "checkmark.seal.fill",
                                             "pin.fill",
                                             "pin",
                                             "pin.slash.fill",
                                             "eye",
                                             "eye.slash",
                                             "eye.slash.fill",
                                             "exclamationmark.triangle.fill",
                                             "xmark",
                                             "star",
                                             "star.fill",
                                             "pencil",
                                             "app.fill",
                                             "chart.bar.fill",
                                             "display",
                                             "computermouse.fill",
                                             "message.fill",
                                             "sparkles",
                                             "cursorarrow.rays",
                                             "network",
                                             "terminal.fill",
                                             "rectangle.split.2x2.fill",
                                             "paperplane.fill",
                                             "shippingbox.fill",
                                             "play.circle.fill",
                                             "chevron.left.forwardslash.chevron.right",
                                             "film.fill",
                                             "photo.fill",
                                             "waveform",
                                             "record.circle",
                                             "archivebox.fill"};

// Counts every pixel with any alpha, so antialiased edge pixels count as ink too.
int inkPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
  }
  return count;
}

class MaterialSymbolsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Sets offscreen only when no platform was chosen, so a run can still pick a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Static because QGuiApplication keeps referring to argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "pellora_platform_qt_tests";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QGuiApplication>(argc, argv);
  }
  static void TearDownTestSuite() { application.reset(); }

  // Inline static, so no out-of-class definition is needed; reset in TearDownTestSuite.
  static inline std::unique_ptr<QGuiApplication> application;
};

TEST_F(MaterialSymbolsTest, EverySymbolInTheTableIsOneInkedGlyph) {
  // 48 x 48 = 2304 pixels: a glyph must ink more than 2304 / 20 = 115 of them and fewer than all
  // 2304.
  constexpr int kPixels = 48;
  for (const auto& [symbol, ligature] : MaterialSymbols::table()) {
    // The font must know the ligature text before a symbol name mapped to it can render.
    EXPECT_TRUE(MaterialSymbols::hasLigature(ligature)) << ligature;
    const QImage image = MaterialSymbols::image(symbol, kPixels, Qt::black);
    ASSERT_FALSE(image.isNull()) << symbol << " -> " << ligature << " is not a ligature";
    const int ink = inkPixels(image);
    EXPECT_GT(ink, kPixels * kPixels / 20) << symbol << " draws almost nothing";
    EXPECT_LT(ink, kPixels * kPixels) << symbol << " fills the whole square";
  }
}

TEST_F(MaterialSymbolsTest, EverySymbolTheProgramNamesIsInTheTable) {
  std::set<std::string_view> wanted(std::begin(kViewSymbols), std::end(kViewSymbols));
  // Each density mode contributes the symbol name it is shown with.
  for (PanelDensityMode mode : allCases<PanelDensityMode>()) {
    wanted.insert(symbolName(mode));
  }
  for (std::string_view icon : UserLayoutConfig::availableStatusIcons) {
    // The two drawn icons are not symbols.
    if (!icon.starts_with("bento.")) {
      wanted.insert(icon);
    }
  }
  for (std::string_view symbol : wanted) {
    EXPECT_TRUE(MaterialSymbols::glyphName(symbol)) << symbol;
  }
  // insert returns false in .second for a name already present, which flags a table key listed
  // twice.
  std::set<std::string_view> names;
  for (const auto& entry : MaterialSymbols::table()) {
    EXPECT_TRUE(names.insert(entry.first).second) << entry.first << " is listed twice";
  }
}

TEST_F(MaterialSymbolsTest, UnknownNamesDrawNothing) {
  // Near misses: another symbol set's name, empty, a drawn "bento." icon, and a real name with a
  // trailing space; none resolve and none draw.
  for (std::string_view name : {"gearshape", "", "bento.drawer", "search", "magnifyingglass "}) {
    EXPECT_FALSE(MaterialSymbols::glyphName(name)) << name;
    EXPECT_TRUE(MaterialSymbols::image(name, 32).isNull()) << name;
  }
  // Size 0 gives a null image even for a known symbol.
  EXPECT_TRUE(MaterialSymbols::image("wifi", 0).isNull());
  // hasLigature takes the font's ligature text, not symbol names: a prefix such as "wif" or two
  // words with a space are rejected.
  for (std::string_view text : {"nosuchglyph", "wif", "search search", ""}) {
    EXPECT_FALSE(MaterialSymbols::hasLigature(text)) << text;
  }
}

TEST_F(MaterialSymbolsTest, ImagesAreTintedAndHeavierWeightsInkMore) {
  // The device pixel ratio of 2.0 is kept on the image, and the tint replaces the glyph's colour
  // with pure opaque red.
  const QImage red = MaterialSymbols::image("star.fill", 40, Qt::red, QFont::Normal, 2.0);
  ASSERT_FALSE(red.isNull());
  EXPECT_EQ(red.devicePixelRatio(), 2.0);
  EXPECT_EQ(red.pixel(20, 20), qRgb(255, 0, 0)) << "the middle of a filled star";
  // Same symbol and colour at a heavier weight must ink more pixels.
  const QImage bold = MaterialSymbols::image("star.fill", 40, Qt::red, QFont::Bold);
  EXPECT_GT(inkPixels(bold), inkPixels(red));
}

TEST_F(MaterialSymbolsTest, TheIconSourceDrawsKnownSymbolsAsTemplates) {
  PlistBundleInfoReader bundles;
  // Both lookups empty: drawing symbols needs neither.
  QtApplicationIconSource source(bundles, {}, {});
  const auto symbol = source.symbolImage("magnifyingglass", 36);
  ASSERT_TRUE(symbol);
  EXPECT_TRUE(symbol->isSquareOf(36));
  int ink = 0;
  for (std::uint32_t pixel : symbol->argbPremultiplied) {
    if (qAlpha(pixel) > 0) {
      ++ink;
      // Masking off alpha leaves the colour channels; premultiplied black has zero colour at any
      // alpha.
      EXPECT_EQ(pixel & 0x00FFFFFFu, 0u) << "template pixels are black";
    }
  }
  EXPECT_GT(ink, 36 * 36 / 20);
  // An unknown name and a zero size both give no image.
  EXPECT_EQ(source.symbolImage("no.such.symbol", 36), std::nullopt);
  EXPECT_EQ(source.symbolImage("magnifyingglass", 0), std::nullopt);
}

}  // namespace
}  // namespace pellora
