#pragma once

namespace pellora {

// The platform's named colours the views use; their values are in SystemColors.
enum class SystemColor {
  red,
  orange,
  yellow,
  green,
  teal,
  cyan,
  blue,
  indigo,
  purple,
  pink,
  gray,
  label,
  secondaryLabel,
  separator,
};

}  // namespace pellora
