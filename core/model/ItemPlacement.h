#pragma once

#include "core/model/RawValueEnum.h"

namespace pellora {

// Where the user wants an application's menu bar item.
enum class ItemPlacement { pinnedTopBar, largeCard, circleButton, hidden };

template <>
struct EnumCases<ItemPlacement> {
  static constexpr std::array<std::pair<ItemPlacement, std::string_view>, 4> table{{
      {ItemPlacement::pinnedTopBar, "pinnedTopBar"},
      {ItemPlacement::largeCard, "largeCard"},
      {ItemPlacement::circleButton, "circleButton"},
      {ItemPlacement::hidden, "hidden"},
  }};
};

// Only pinned items stay in the real menu bar.
constexpr bool hidesFromTopBar(ItemPlacement placement) {
  return placement != ItemPlacement::pinnedTopBar;
}

}  // namespace pellora
