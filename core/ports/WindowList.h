#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/base/Rect.h"

namespace pellora {

// The platform's list of windows on screen, of every application, front to back.
//
// Threading: any thread, concurrently. The list is a snapshot; nothing throws.
class WindowList {
 public:
  // What the list says about one window. Each property is absent when the platform gave none or
  // gave one that could not be read as such.
  struct Window {
    std::optional<std::int32_t> ownerProcessIdentifier;
    std::optional<std::int64_t> layer;  // 0: ordinary windows; menus and panels lie above
    std::optional<double> alpha;        // 0 (transparent) to 1 (opaque)
    std::optional<Rect> bounds;         // in screen points

    bool operator==(const Window&) const = default;
  };

  virtual ~WindowList() = default;

  // The windows on screen now, in the platform's order.
  virtual std::vector<Window> onScreenWindows() const = 0;
};

}  // namespace pellora
