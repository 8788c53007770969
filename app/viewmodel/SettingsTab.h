#pragma once

#include "core/model/RawValueEnum.h"

namespace pellora {

// The pages of the settings window.
enum class SettingsTab { apps, appearance };

template <>
struct EnumCases<SettingsTab> {
  static constexpr std::array<std::pair<SettingsTab, std::string_view>, 2> table{{
      {SettingsTab::apps, "apps"},
      {SettingsTab::appearance, "appearance"},
  }};
};

}  // namespace pellora
