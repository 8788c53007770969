/*
 * Tests the tray property decoding helpers. pixmapImage turns a width, a height and A,R,G,B bytes
 * into an image, or nothing when the input is invalid. decode fills TrayItemProperties from a
 * property map and skips values of the wrong type. nearest picks the image whose size is closest
 * to a wanted pixel size. The table-driven tests use SCOPED_TRACE so that a failure names its
 * case.
 */
#include <gtest/gtest.h>

#include <QDBusObjectPath>

#include "platform/tray/TrayPropertyDecoding.h"

namespace pellora {
namespace {

namespace Decoding = TrayPropertyDecoding;

QByteArray pixels(std::initializer_list<unsigned char> bytes) {
  return QByteArray(reinterpret_cast<const char*>(std::data(bytes)),
                    static_cast<qsizetype>(bytes.size()));
}

TEST(TrayPropertyDecodingTest, PixmapsAreBigEndianArgbAndChecked) {
  struct Case {
    const char* name;
    int width;
    int height;
    QByteArray bytes;
    std::optional<std::vector<QRgb>> expected;
  };
  const Case cases[] = {
      {"network byte order", 2, 1, pixels({0xff, 0x11, 0x22, 0x33, 0x80, 0x00, 0x00, 0xff}),
       std::vector<QRgb>{0xff112233u, 0x800000ffu}},
      {"fewer bytes than declared", 2, 2, pixels({0xff, 0, 0, 0}), std::nullopt},
      {"more bytes than declared", 1, 1, pixels({1, 2, 3, 4, 5, 6, 7, 8}), std::nullopt},
      {"zero width", 0, 1, QByteArray(), std::nullopt},
      {"negative height", 1, -1, pixels({1, 2, 3, 4}), std::nullopt},
      {"huge", 100000, 100000, QByteArray(16, 'x'), std::nullopt},
      {"too wide to keep", Decoding::maximumPixmapSide + 1, 1,
       QByteArray((Decoding::maximumPixmapSide + 1) * 4, 'x'), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto image = Decoding::pixmapImage(c.width, c.height, c.bytes);
    ASSERT_EQ(image.has_value(), c.expected.has_value());
    if (image) {
      // Only row 0 is compared, because every case that is accepted has height 1.
      for (int x = 0; x < c.width; ++x) {
        EXPECT_EQ(image->pixel(x, 0), (*c.expected)[static_cast<std::size_t>(x)]);
      }
    }
  }
}

TEST(TrayPropertyDecodingTest, PropertiesOfTheWrongTypeKeepTheirDefaults) {
  // Title as an int, ItemIsMenu as a string and IconPixmap as a string all keep their defaults. A
  // plain string ToolTip becomes the tooltip title, the /NO_DBUSMENU path gives an empty menuPath,
  // the label is trimmed, and the unknown key is ignored.
  QVariantMap all{{"Id", QStringLiteral("notes")},
                  {"Title", 7},
                  {"ItemIsMenu", QStringLiteral("yes")},
                  {"IconPixmap", QStringLiteral("not a list")},
                  {"ToolTip", QStringLiteral("Plain tip")},
                  {"Menu", QVariant::fromValue(QDBusObjectPath("/NO_DBUSMENU"))},
                  {"XAyatanaLabel", QStringLiteral(" 12% ")},
                  {"Unknown", 1}};
  const TrayItemProperties properties = Decoding::decode(all);
  EXPECT_EQ(properties.id, QStringLiteral("notes"));
  EXPECT_TRUE(properties.title.isEmpty());
  EXPECT_FALSE(properties.itemIsMenu);
  EXPECT_TRUE(properties.iconPixmaps.empty());
  EXPECT_EQ(properties.toolTipTitle, QStringLiteral("Plain tip"));
  EXPECT_TRUE(properties.menuPath.isEmpty());
  EXPECT_EQ(properties.label, QStringLiteral("12%"));
}

TEST(TrayPropertyDecodingTest, TheNearestSizeWinsAndLargerOnATie) {
  const std::vector<QImage> images{QImage(16, 16, QImage::Format_ARGB32),
                                   QImage(32, 32, QImage::Format_ARGB32),
                                   QImage(48, 48, QImage::Format_ARGB32)};
  struct Case {
    int pixels;
    int expectedSide;
  };
  // With sides 16, 32 and 48: 8 gives 16, the smallest; 22 gives 16, at distance 6 against 10; 24
  // is 8 from both 16 and 32 and the tie goes to 32; 40 ties between 32 and 48 and gives 48; 72
  // gives 48, the largest.
  for (const auto& c : {Case{8, 16}, Case{22, 16}, Case{24, 32}, Case{40, 48}, Case{72, 48}}) {
    SCOPED_TRACE(c.pixels);
    EXPECT_EQ(Decoding::nearest(images, c.pixels)->width(), c.expectedSide);
  }
  EXPECT_FALSE(Decoding::nearest({}, 16).has_value());
}

}  // namespace
}  // namespace pellora
