#pragma once

#include <optional>
#include <string>

#include "core/layout/UserLayoutConfig.h"

namespace pellora {

// The configuration a layout file gives, and what was wrong with the file when it gave the
// defaults instead.
struct LoadedLayout {
  enum class Problem { none, unreadable, undecodable };

  UserLayoutConfig config;
  Problem problem = Problem::none;
  // Why the file could not be used; empty when there is no problem.
  std::string description;
};

}  // namespace pellora
