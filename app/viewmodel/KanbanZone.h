#pragma once

#include "core/model/RawValueEnum.h"

namespace pellora {

// The three zones of the settings window's icon board.
enum class KanbanZone { pinned, panel, hidden };

template <>
struct EnumCases<KanbanZone> {
  static constexpr std::array<std::pair<KanbanZone, std::string_view>, 3> table{{
      {KanbanZone::pinned, "pinned"},
      {KanbanZone::panel, "panel"},
      {KanbanZone::hidden, "hidden"},
  }};
};

}  // namespace pellora
