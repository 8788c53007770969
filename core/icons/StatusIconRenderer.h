#pragma once

#include <string>
#include <string_view>

#include "core/base/IconBitmap.h"
#include "core/ports/ApplicationIconSource.h"

namespace pellora {

// The image of the program's own status item and of the icon choices in the settings. Two keys
// name icons drawn here; every other key names a symbol of the icon source. Every result is a
// mask: black with the shape in the alpha channel, which the consumer tints for a light or dark
// background.
namespace StatusIconRenderer {

inline constexpr std::string_view defaultIconKey = "bento.drawer";
inline constexpr std::string_view capsuleIconKey = "bento.capsule";
// Drawn icons are this many points square whatever size is asked for.
inline constexpr double kDrawnIconPoints = 18;
inline constexpr std::string_view kAccessibilityDescription = "Pellora";

// `scale` is pixels per point (2 on a 2x display). A symbol is asked for at `pointSize` points;
// a key the source does not know gives the drawer icon. Main queue only, like the source's
// symbols.
IconBitmap image(const std::string& key, double pointSize, double scale,
                 ApplicationIconSource& symbols);

// The drawn icons on their own, `pixels` square.
IconBitmap drawerIcon(int pixels);
IconBitmap capsuleIcon(int pixels);

}  // namespace StatusIconRenderer
}  // namespace pellora
