#pragma once

#include <vector>

#include "app/StatusMenuRow.h"
#include "core/l10n/L10n.h"

namespace pellora {

// The rows of the status item's menu, in the current language, for the program's state at the
// moment the menu opens.
namespace StatusMenu {

struct State {
  bool isTopBarHidingEnabled = false;
  bool isAccessibilityTrusted = false;
};

inline constexpr const char* kSettingsKey = ",";
inline constexpr const char* kQuitKey = "q";

std::vector<StatusMenuRow> rows(const State& state, const L10n& texts);

}  // namespace StatusMenu
}  // namespace pellora
