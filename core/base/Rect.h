#pragma once

namespace pellora {

// A rectangle in screen points: origin and size. Which corner the origin names depends on the
// coordinate space the value comes from (accessibility frames: top-left of the primary screen).
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  bool operator==(const Rect&) const = default;
};

}  // namespace pellora
