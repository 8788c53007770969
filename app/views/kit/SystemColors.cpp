/*
 * Looks up a named colour in a fixed table of light and dark RGBA pairs and returns the value for
 * the given scheme. The table is searched from the front, so the first entry whose name matches
 * wins.
 */
#include "app/views/kit/SystemColors.h"

#include <array>

namespace pellora {
namespace {

struct Pair {
  SystemColor name;
  QRgb light;
  QRgb dark;
};

// The array size must equal the number of entries. Each SystemColor value appears exactly once, so
// the first match is the only match.
constexpr std::array<Pair, 14> kColors{{
    {SystemColor::red, qRgb(255, 59, 48), qRgb(255, 69, 58)},
    {SystemColor::orange, qRgb(255, 149, 0), qRgb(255, 159, 10)},
    {SystemColor::yellow, qRgb(255, 204, 0), qRgb(255, 214, 10)},
    {SystemColor::green, qRgb(52, 199, 89), qRgb(48, 209, 88)},
    {SystemColor::teal, qRgb(48, 176, 199), qRgb(64, 200, 224)},
    {SystemColor::cyan, qRgb(50, 173, 230), qRgb(100, 210, 255)},
    {SystemColor::blue, qRgb(0, 122, 255), qRgb(10, 132, 255)},
    {SystemColor::indigo, qRgb(88, 86, 214), qRgb(94, 92, 230)},
    {SystemColor::purple, qRgb(175, 82, 222), qRgb(191, 90, 242)},
    {SystemColor::pink, qRgb(255, 45, 85), qRgb(255, 55, 95)},
    {SystemColor::gray, qRgb(142, 142, 147), qRgb(142, 142, 147)},
    {SystemColor::label, qRgba(0, 0, 0, 217), qRgba(255, 255, 255, 217)},
    {SystemColor::secondaryLabel, qRgba(0, 0, 0, 128), qRgba(255, 255, 255, 140)},
    {SystemColor::separator, qRgba(0, 0, 0, 26), qRgba(255, 255, 255, 26)},
}};

}  // namespace

QColor SystemColors::color(SystemColor name, ColorScheme scheme) {
  for (const Pair& pair : kColors) {
    if (pair.name == name) {
      return QColor::fromRgba(scheme == ColorScheme::dark ? pair.dark : pair.light);
    }
  }
  // Reached only for a value that is not in the table. It then falls back to the first entry's
  // light colour, whatever the scheme.
  return QColor::fromRgba(kColors.front().light);
}

}  // namespace pellora
