#pragma once

namespace pellora {

// The appearance a view is drawn in.
enum class ColorScheme { light, dark };

}  // namespace pellora
