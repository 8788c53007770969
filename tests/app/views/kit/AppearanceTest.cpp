/*
 * Checks the named colour table and how Appearance picks from it. A forced scheme or accent wins;
 * otherwise the scheme and accent follow the application palette. TearDown clears both forces and
 * sets a default palette again, so no test sees another's settings.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "app/views/kit/Appearance.h"
#include "app/views/kit/SystemColors.h"

namespace pellora {
namespace {

// These are the colours the loops below walk. A colour left out of this list is not checked by
// them.
constexpr SystemColor kAllColors[] = {SystemColor::red,
                                      SystemColor::orange,
                                      SystemColor::yellow,
                                      SystemColor::green,
                                      SystemColor::teal,
                                      SystemColor::cyan,
                                      SystemColor::blue,
                                      SystemColor::indigo,
                                      SystemColor::purple,
                                      SystemColor::pink,
                                      SystemColor::gray,
                                      SystemColor::label,
                                      SystemColor::secondaryLabel,
                                      SystemColor::separator};

class AppearanceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Appearance::forceColorScheme(std::nullopt);
    Appearance::forceAccentColor(std::nullopt);
    QGuiApplication::setPalette(QPalette());
  }
};

TEST_F(AppearanceTest, PublishedValuesOfSomeNamedColours) {
  struct Case {
    SystemColor name;
    QRgb light;
    QRgb dark;
  };
  // Label carries alpha 217 in both schemes, which is why the whole rgba() value is compared.
  const Case cases[] = {
      {SystemColor::blue, qRgb(0, 122, 255), qRgb(10, 132, 255)},
      {SystemColor::orange, qRgb(255, 149, 0), qRgb(255, 159, 10)},
      {SystemColor::green, qRgb(52, 199, 89), qRgb(48, 209, 88)},
      {SystemColor::indigo, qRgb(88, 86, 214), qRgb(94, 92, 230)},
      {SystemColor::gray, qRgb(142, 142, 147), qRgb(142, 142, 147)},
      {SystemColor::label, qRgba(0, 0, 0, 217), qRgba(255, 255, 255, 217)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SystemColors::color(c.name, ColorScheme::light).rgba(), c.light);
    EXPECT_EQ(SystemColors::color(c.name, ColorScheme::dark).rgba(), c.dark);
  }
}

TEST_F(AppearanceTest, EveryColourButGreyHasItsOwnDarkValue) {
  // The two booleans are compared, so the test fails in two cases: a non-grey colour equal in both
  // schemes, or grey differing between them. The streamed int tells which enum value failed.
  for (SystemColor name : kAllColors) {
    const QColor light = SystemColors::color(name, ColorScheme::light);
    const QColor dark = SystemColors::color(name, ColorScheme::dark);
    EXPECT_TRUE(light.isValid() && dark.isValid());
    EXPECT_EQ(light != dark, name != SystemColor::gray) << static_cast<int>(name);
  }
}

TEST_F(AppearanceTest, ForcedSchemePicksTheTableValues) {
  for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    // Under a forced scheme, color() must give that scheme's table entry. primary() and
    // secondary() must give the label and secondaryLabel entries.
    Appearance::forceColorScheme(scheme);
    EXPECT_EQ(Appearance::colorScheme(), scheme);
    for (SystemColor name : kAllColors) {
      EXPECT_EQ(Appearance::color(name), SystemColors::color(name, scheme));
    }
    EXPECT_EQ(Appearance::primary(), SystemColors::color(SystemColor::label, scheme));
    EXPECT_EQ(Appearance::secondary(), SystemColors::color(SystemColor::secondaryLabel, scheme));
  }
}

TEST_F(AppearanceTest, FollowsTheDesktopPaletteAndItsHighlight) {
  // A dark window colour of 30,30,30 should make the scheme dark, and the palette's highlight
  // becomes the accent.
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(30, 30, 30));
  dark.setColor(QPalette::Highlight, QColor(200, 40, 120));
  QGuiApplication::setPalette(dark);
  EXPECT_EQ(Appearance::colorScheme(), ColorScheme::dark);
  EXPECT_EQ(Appearance::accentColor(), QColor(200, 40, 120));

  // A light window of 236 turns the scheme back to light with no force set.
  QPalette light;
  light.setColor(QPalette::Window, QColor(236, 236, 236));
  QGuiApplication::setPalette(light);
  EXPECT_EQ(Appearance::colorScheme(), ColorScheme::light);

  // The forces override the palette: the light palette is still set here, yet the scheme reads
  // dark.
  Appearance::forceColorScheme(ColorScheme::dark);
  Appearance::forceAccentColor(QColor(Qt::green));
  EXPECT_EQ(Appearance::colorScheme(), ColorScheme::dark);
  EXPECT_EQ(Appearance::accentColor(), QColor(Qt::green));
}

TEST_F(AppearanceTest, OpacityMultipliesAlpha) {
  // withOpacity multiplies the existing alpha. For example, 255 × 0.5 rounds to 128 and 128 × 0.5
  // is 64. An opacity of 2 stops at 255.
  EXPECT_EQ(Appearance::withOpacity(Qt::white, 0.5).alpha(), 128);
  EXPECT_EQ(Appearance::withOpacity(QColor(0, 0, 0, 128), 0.5).alpha(), 64);
  EXPECT_EQ(Appearance::withOpacity(Qt::white, 2).alpha(), 255);
}

}  // namespace
}  // namespace pellora
