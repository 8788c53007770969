#pragma once

namespace pellora {

// How an application takes part in the user interface. The values are the platform's.
enum class ActivationPolicy : int {
  regular = 0,     // Dock icon and main menu
  accessory = 1,   // no Dock icon; may own menu bar items and windows
  prohibited = 2,  // background only
};

}  // namespace pellora
