#pragma once

#include "core/model/RawValueEnum.h"

namespace pellora {

// What the user asked for when clicking an item in the panel.
enum class TriggerKind {
  leftClick,       // open the item's menu as a primary click would
  rightClick,      // open the item's secondary (context) menu
  openMainWindow,  // leave the item alone and bring the application's main window forward
};

template <>
struct EnumCases<TriggerKind> {
  static constexpr std::array<std::pair<TriggerKind, std::string_view>, 3> table{{
      {TriggerKind::leftClick, "leftClick"},
      {TriggerKind::rightClick, "rightClick"},
      {TriggerKind::openMainWindow, "openMainWindow"},
  }};
};

}  // namespace pellora
