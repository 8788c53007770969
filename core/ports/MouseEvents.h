#pragma once

#include <chrono>
#include <optional>

#include "core/base/Point.h"

namespace pellora {

// Synthetic mouse input and the cursor, in global coordinates with the origin at the top-left
// corner of the primary screen and y growing downwards.
//
// Threading: any thread, concurrently. A click is a sequence of calls; sequences made at the same
// time interleave. Nothing throws.
class MouseEvents {
 public:
  // One mouse event ready to be posted. The type and button numbers are the platform's.
  struct Event {
    enum class Type : int {
      leftMouseDown = 1,
      leftMouseUp = 2,
      rightMouseDown = 3,
      rightMouseUp = 4
    };
    enum class Button : int { left = 0, right = 1 };

    Type type = Type::leftMouseDown;
    Point location;
    Button button = Button::left;

    bool operator==(const Event&) const = default;
  };

  virtual ~MouseEvents() = default;

  // Where the cursor is now; nothing when the platform cannot tell.
  virtual std::optional<Point> cursorLocation() = 0;
  // Nothing when the platform cannot make such an event (then nothing must be posted).
  virtual std::optional<Event> createMouseEvent(Event::Type type, Point location,
                                                Event::Button button) = 0;
  // Posts the event where hardware input enters, as if the user had done it; the cursor moves to
  // the event's location.
  virtual void post(const Event& event) = 0;
  // Moves the cursor without producing any event.
  virtual void warpCursor(Point location) = 0;
  // Blocks the calling (background) thread while the system takes in the events posted so far.
  virtual void pause(std::chrono::microseconds duration) = 0;
};

}  // namespace pellora
