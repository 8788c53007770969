#pragma once

#include "core/model/RawValueEnum.h"

namespace pellora {

// How densely the floating panel shows its items.
enum class PanelDensityMode { miniIcons, compact, standard };

template <>
struct EnumCases<PanelDensityMode> {
  static constexpr std::array<std::pair<PanelDensityMode, std::string_view>, 3> table{{
      {PanelDensityMode::miniIcons, "miniIcons"},
      {PanelDensityMode::compact, "compact"},
      {PanelDensityMode::standard, "standard"},
  }};
};

// The cycle of the panel header's density button.
constexpr PanelDensityMode next(PanelDensityMode mode) {
  switch (mode) {
    case PanelDensityMode::miniIcons:
      return PanelDensityMode::compact;
    case PanelDensityMode::compact:
      return PanelDensityMode::standard;
    case PanelDensityMode::standard:
      return PanelDensityMode::miniIcons;
  }
  return PanelDensityMode::miniIcons;
}

// The system symbol the panel header shows for the density.
constexpr std::string_view symbolName(PanelDensityMode mode) {
  switch (mode) {
    case PanelDensityMode::miniIcons:
      return "square.grid.3x3";
    case PanelDensityMode::compact:
      return "rectangle.grid.2x2";
    case PanelDensityMode::standard:
      return "rectangle.grid.1x2";
  }
  return "square.grid.3x3";
}

}  // namespace pellora
