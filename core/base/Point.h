#pragma once

namespace pellora {

// A position in screen points. Which corner the origin names depends on the coordinate space the
// value comes from (accessibility frames and mouse events: top-left of the primary screen).
struct Point {
  double x = 0;
  double y = 0;

  bool operator==(const Point&) const = default;
};

}  // namespace pellora
