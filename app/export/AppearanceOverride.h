#pragma once

#include <optional>

#include "app/views/kit/Appearance.h"
#include "app/views/kit/ColorScheme.h"
#include "app/views/kit/SystemColors.h"

namespace pellora {

// Forces the views' colour scheme, with the system blue of that scheme as the accent whatever the
// machine's palette says, so that every machine renders the same images; puts back what was
// forced before, so that a render under one scheme leaves the program's appearance as it found it.
class AppearanceOverride {
 public:
  explicit AppearanceOverride(ColorScheme scheme)
      : previous_(Appearance::forcedColorScheme()),
        previousAccent_(Appearance::forcedAccentColor()) {
    Appearance::forceColorScheme(scheme);
    Appearance::forceAccentColor(SystemColors::color(SystemColor::blue, scheme));
  }
  ~AppearanceOverride() {
    Appearance::forceColorScheme(previous_);
    Appearance::forceAccentColor(previousAccent_);
  }
  AppearanceOverride(const AppearanceOverride&) = delete;
  AppearanceOverride& operator=(const AppearanceOverride&) = delete;

 private:
  std::optional<ColorScheme> previous_;
  std::optional<QColor> previousAccent_;
};

}  // namespace pellora
