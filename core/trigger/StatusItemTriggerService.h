#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Rect.h"
#include "core/model/MenuBarAppItem.h"
#include "core/ports/AccessibilityService.h"
#include "core/ports/MouseEvents.h"
#include "core/ports/ScreenList.h"
#include "core/ports/WindowList.h"
#include "core/ports/Workspace.h"
#include "core/runtime/Scheduler.h"
#include "core/runtime/WeakOwner.h"
#include "core/trigger/RevealSessionStateMachine.h"
#include "core/trigger/TriggerKind.h"
#include "core/visibility/TopBarVisibilityEngine.h"

namespace pellora {

// Makes another application's status item react as if it had been clicked in the menu bar,
// although the program keeps it hidden: one reveal session at a time lets the item back into the
// menu bar through the engine, presses it (accessibility actions first, a synthetic click as the
// fallback), watches the application's windows until its menu has been used and closed, and
// hides the item again. When the item cannot be pressed, the application is opened instead.
//
// Threading: lives on the main queue; every call comes from there and every callback runs there.
// Only the press attempt runs on the background pool, on copies of what it needs. A newer
// trigger turns every pending step of the older session into a no-op.
class StatusItemTriggerService {
 public:
  // The platform services the service uses. All must outlive the service and any press attempt
  // still running on the background pool when it goes.
  struct Ports {
    AccessibilityService& accessibility;
    Workspace& workspace;
    WindowList& windows;
    MouseEvents& mouse;
    const ScreenList& screens;
    Scheduler& scheduler;
  };
  using Feedback = std::function<void(const std::optional<std::string>&)>;

  static constexpr double kVisiblePressDeadline = 0.35;
  static constexpr double kRevealedPressDeadline = 1.0;
  static constexpr double kFirstPressDelayAfterReveal = 0.015;
  static constexpr double kPressRetryInterval = 0.025;
  static constexpr float kPressMessagingTimeout = 0.45f;
  static constexpr double kWatchInterval = 0.12;
  static constexpr double kMinimumMenuBarBandHeight = 44;

  // The menu bar strip of each screen, in the coordinates of accessibility frames (origin at the
  // top-left corner of the primary screen, y growing downwards), in screen order.
  static std::vector<Rect> menuBarBands(const std::vector<ScreenList::Screen>& screens);

  // The engine is shared with the view model and must outlive the service.
  StatusItemTriggerService(TopBarVisibilityEngine& visibilityEngine, Ports ports);
  ~StatusItemTriggerService();
  StatusItemTriggerService(const StatusItemTriggerService&) = delete;
  StatusItemTriggerService& operator=(const StatusItemTriggerService&) = delete;

  // Returns at once. `dismissPanel` runs exactly once, synchronously; `onNeedAccessibility` only
  // when the permission is missing (before `dismissPanel`); `onFeedback`, when given, with no
  // text after a successful press or an open request. Failures are never reported: the fallback
  // is opening the application.
  void trigger(const MenuBarAppItem& item, TriggerKind kind,
               const std::function<void()>& dismissPanel,
               const std::function<void()>& onNeedAccessibility, Feedback onFeedback = {});
  // Brings a running instance forward, else launches the application; does nothing when it
  // neither runs nor is installed and no location is given.
  void openApplication(const std::string& bundleID,
                       const std::optional<std::filesystem::path>& appURL);
  // Asks every running instance of the bundle to quit normally.
  void terminateApplication(const std::string& bundleID);

  // A middle press and a wheel turn go to the first status item of the running application that
  // takes them, on the background pool, and return at once. Unlike `trigger` they reveal nothing,
  // leave the panel open and open nothing when no item takes them, so that such an application
  // behaves as if the gesture was never made. `delta` is the wheel's, in eighths of a degree.
  void middlePress(const MenuBarAppItem& item);
  void scroll(const MenuBarAppItem& item, int delta, ScrollOrientation orientation);

 private:
  enum class PressOutcome { pressed, notReadyYet, failed };
  struct PressRequest {
    std::string bundleID;
    std::optional<std::filesystem::path> appURL;
    TriggerKind kind = TriggerKind::leftClick;
    std::uint64_t token = 0;
    double deadline = 0;
    bool wasLifted = false;
    Feedback onFeedback;
  };
  class PressAttempt;

  void endCurrentSession();
  void revealCompleted(const PressRequest& request, bool revealed);
  void attemptPressLoop(const PressRequest& request);
  void pressOutcomeArrived(const PressRequest& request, PressOutcome outcome);
  void startWatchTimer(const std::string& bundleID, std::uint64_t token, double pressedAt);
  void watchTick(const std::string& bundleID, std::uint64_t token, double pressedAt,
                 TaskHandle& timer);
  // Runs `send` on the first status item that lists `action`, on the background pool.
  using Send =
      std::function<AccessibilityError(AccessibilityService&, const AccessibilityElementRef&)>;
  void sendToFirstTakingItem(const MenuBarAppItem& item, std::string_view action, Send send);
  bool isMenuOpen(const std::vector<std::int32_t>& pids) const;
  std::vector<std::shared_ptr<RunningApplication>> liveInstances(const std::string& bundleID) const;
  std::vector<Rect> menuBarBands() const;

  TopBarVisibilityEngine& visibilityEngine_;
  Ports ports_;
  RevealSessionStateMachine stateMachine_;
  std::uint64_t sessionToken_ = 0;
  std::shared_ptr<TaskHandle> watchTimer_;
  WeakOwner weakOwner_;
};

}  // namespace pellora
