#pragma once

#include "core/ports/MouseEvents.h"
#include "core/ports/WindowList.h"

namespace pellora {

// The window list, the cursor and synthetic mouse input of this platform. The trigger service
// reaches them only after it has found an item through the accessibility interface, which
// `UnavailableAccessibilityService` never grants, so nothing here is ever asked for real: the
// list holds no windows, the cursor has no known location, and no mouse event can be made, so no
// click is ever posted.
class UnavailableWindowServer final : public WindowList, public MouseEvents {
 public:
  std::vector<Window> onScreenWindows() const override { return {}; }

  std::optional<Point> cursorLocation() override { return std::nullopt; }
  std::optional<Event> createMouseEvent(Event::Type, Point, Event::Button) override {
    return std::nullopt;
  }
  // Without events to create there is nothing to post or move.
  void post(const Event&) override {}
  void warpCursor(Point) override {}
  void pause(std::chrono::microseconds duration) override;
};

}  // namespace pellora
