#pragma once

#include "core/model/RawValueEnum.h"

namespace pellora {

// What a status item says about itself: at work, idle (the panel lists it with the inactive
// applications), or asking for the user's attention (its tile is marked).
enum class MenuBarItemStatus { active, passive, needsAttention };

template <>
struct EnumCases<MenuBarItemStatus> {
  static constexpr std::array<std::pair<MenuBarItemStatus, std::string_view>, 3> table{{
      {MenuBarItemStatus::active, "active"},
      {MenuBarItemStatus::passive, "passive"},
      {MenuBarItemStatus::needsAttention, "needsAttention"},
  }};
};

}  // namespace pellora
