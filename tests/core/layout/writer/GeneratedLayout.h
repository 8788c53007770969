#pragma once

#include <string>

#include "core/layout/UserLayoutConfig.h"
#include "core/model/RawValueEnum.h"

namespace pellora::testing {

// A large configuration that names its generation in every entry, so that a file holding parts
// of two generations, or a cut one, cannot pass for any configuration that was written.
inline UserLayoutConfig generatedLayout(std::int64_t generation) {
  constexpr int kApplications = 300;
  const auto placements = allCases<ItemPlacement>();
  UserLayoutConfig config;
  const std::string suffix = " of generation " + std::to_string(generation);
  for (int i = 0; i < kApplications; ++i) {
    const std::string id = "com.example.application" + std::to_string(i);
    config.placements[id] =
        placements[static_cast<std::size_t>(generation + i) % placements.size()];
    config.sortOrders[id] = generation * kApplications + i;
    config.customTitles[id] = "Application " + std::to_string(i) + suffix;
  }
  config.sortOrders["generation"] = generation;
  config.hotKeyEnabled = generation % 2 == 0;
  return config;
}

}  // namespace pellora::testing
