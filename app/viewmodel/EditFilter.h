#pragma once

#include <optional>

#include "core/model/ItemPlacement.h"
#include "core/model/RawValueEnum.h"

namespace pellora {

// The placement filter of the settings window's item list.
enum class EditFilter { all, largeCard, circleButton, pinnedTopBar, hidden };

template <>
struct EnumCases<EditFilter> {
  static constexpr std::array<std::pair<EditFilter, std::string_view>, 5> table{{
      {EditFilter::all, "all"},
      {EditFilter::largeCard, "largeCard"},
      {EditFilter::circleButton, "circleButton"},
      {EditFilter::pinnedTopBar, "pinnedTopBar"},
      {EditFilter::hidden, "hidden"},
  }};
};

// The one placement a filter accepts; nothing for `all`, which accepts every placement.
constexpr std::optional<ItemPlacement> placementOf(EditFilter filter) {
  if (filter == EditFilter::all) {
    return std::nullopt;
  }
  return fromRawValue<ItemPlacement>(rawValue(filter));
}

}  // namespace pellora
