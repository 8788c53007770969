#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "core/ports/MouseEvents.h"

namespace pellora {

// A pointer that takes no real time: posted events move the cursor, as on the platform, and
// every post, pause and warp is recorded in order. Event creation can be made to fail. Thread-safe.
class FakeMouseEvents final : public MouseEvents {
 public:
  // One call that changed something, in the order they happened.
  struct Step {
    enum class Kind { post, pause, warp };
    Kind kind = Kind::post;
    std::optional<Event> event;          // post
    std::chrono::microseconds pause{0};  // pause
    Point location;                      // warp

    bool operator==(const Step&) const = default;
  };

  std::optional<Point> cursorLocation() override {
    std::lock_guard lock(mutex_);
    return cursor_;
  }
  std::optional<Event> createMouseEvent(Event::Type type, Point location,
                                        Event::Button button) override {
    std::lock_guard lock(mutex_);
    if (failsToCreate_) {
      return std::nullopt;
    }
    return Event{type, location, button};
  }
  void post(const Event& event) override {
    std::lock_guard lock(mutex_);
    cursor_ = event.location;
    steps_.push_back({Step::Kind::post, event, {}, {}});
  }
  void warpCursor(Point location) override {
    std::lock_guard lock(mutex_);
    cursor_ = location;
    steps_.push_back({Step::Kind::warp, std::nullopt, {}, location});
  }
  void pause(std::chrono::microseconds duration) override {
    std::lock_guard lock(mutex_);
    steps_.push_back({Step::Kind::pause, std::nullopt, duration, {}});
  }

  // Nothing: the platform cannot tell where the cursor is.
  void setCursor(std::optional<Point> location) {
    std::lock_guard lock(mutex_);
    cursor_ = location;
  }
  void setFailsToCreateEvents(bool fails) {
    std::lock_guard lock(mutex_);
    failsToCreate_ = fails;
  }
  std::vector<Step> steps() const {
    std::lock_guard lock(mutex_);
    return steps_;
  }
  std::vector<Event> postedEvents() const {
    std::lock_guard lock(mutex_);
    std::vector<Event> events;
    for (const auto& step : steps_) {
      if (step.event) {
        events.push_back(*step.event);
      }
    }
    return events;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<Point> cursor_ = Point{500, 400};
  bool failsToCreate_ = false;
  std::vector<Step> steps_;
};

}  // namespace pellora
