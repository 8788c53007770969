#pragma once

#include <optional>

#include "app/views/kit/Appearance.h"
#include "app/views/kit/ColorScheme.h"

namespace pellora {

// Forces the views' colour scheme while it lives and puts back what was forced before, so that
// a render under one scheme leaves the program's appearance as it found it.
class AppearanceOverride {
 public:
  explicit AppearanceOverride(ColorScheme scheme) : previous_(Appearance::forcedColorScheme()) {
    Appearance::forceColorScheme(scheme);
  }
  ~AppearanceOverride() { Appearance::forceColorScheme(previous_); }
  AppearanceOverride(const AppearanceOverride&) = delete;
  AppearanceOverride& operator=(const AppearanceOverride&) = delete;

 private:
  std::optional<ColorScheme> previous_;
};

}  // namespace pellora
