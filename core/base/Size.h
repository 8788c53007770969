#pragma once

namespace pellora {

// A width and a height in screen points.
struct Size {
  double width = 0;
  double height = 0;

  bool operator==(const Size&) const = default;
};

}  // namespace pellora
