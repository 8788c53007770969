/*
 * Runs the trigger service. A trigger either opens the application at once or ends the previous
 * session, increments the session token and, when the item is hidden, asks the visibility engine
 * for a temporary reveal. It then runs a PressAttempt on the background pool repeatedly until it
 * presses, fails or passes its deadline. Each step comes back to the main queue through the
 * scheduler and a weakOwner_ guard, and drops itself when its request's token no longer matches
 * sessionToken_. After a lifted item is pressed, a repeating watch timer asks the state machine on
 * each tick whether the reveal may be cleared; failures fall back to openApplication, while middle
 * presses and scrolls skip sessions entirely.
 */
#include "core/trigger/StatusItemTriggerService.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/discovery/AccessibilityStatusScanner.h"

namespace pellora {
namespace {

using MouseEvent = MouseEvents::Event;

// Accessibility action names, each performed only on elements that list it among their actions.
constexpr std::string_view kPressAction = "AXPress";
constexpr std::string_view kShowMenuAction = "AXShowMenu";
// A frame whose width or height is not above this, or is not a number, gives no on-screen centre,
// so the item can get no synthetic click.
constexpr double kMinimumPressableExtent = 1;
// Lets the target application see the button go down and come up as separate events.
constexpr std::chrono::microseconds kButtonHoldPause{25'000};
// Lets the click arrive before the cursor jumps back.
constexpr std::chrono::microseconds kCursorReturnPause{20'000};
// An application's window above ordinary windows (layer 2 and below), visible and at least this
// large counts as its open menu.
constexpr std::int64_t kMenuWindowMinimumLayer = 3;
// A window whose alpha is known and not above this is not counted as a menu; a window with unknown
// alpha still counts.
constexpr double kMenuWindowIgnoredAlpha = 0.35;
// Minimum width and height of a menu window; a window with unknown bounds still counts.
constexpr double kMenuWindowMinimumExtent = 36;

void callIfSet(const std::function<void()>& callback) {
  if (callback) {
    callback();
  }
}

// Half-open test: left and top edges are inside, right and bottom edges are not, so a point on an
// edge shared by two rects lies in one of them only.
bool contains(const Rect& rect, Point point) {
  return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y &&
         point.y < rect.y + rect.height;
}

// A window counts as an open menu only when it belongs to one of pids and has a known layer of at
// least kMenuWindowMinimumLayer; alpha and size reject it only when known. Example: an owned
// window at layer 3 with alpha 0.2 is rejected, one with no alpha and 40×40 bounds counts.
bool countsAsMenuWindow(const WindowList::Window& window, const std::vector<std::int32_t>& pids) {
  if (!window.ownerProcessIdentifier ||
      std::find(pids.begin(), pids.end(), *window.ownerProcessIdentifier) == pids.end()) {
    return false;
  }
  if (!window.layer || *window.layer < kMenuWindowMinimumLayer) {
    return false;
  }
  if (window.alpha && !(*window.alpha > kMenuWindowIgnoredAlpha)) {
    return false;
  }
  return !window.bounds || (window.bounds->width >= kMenuWindowMinimumExtent &&
                            window.bounds->height >= kMenuWindowMinimumExtent);
}

using Instances = std::vector<std::shared_ptr<RunningApplication>>;

// Feeds isMenuOpen, which matches window owners against these identifiers.
std::vector<std::int32_t> processIdentifiers(const Instances& instances) {
  std::vector<std::int32_t> pids;
  for (const auto& instance : instances) {
    pids.push_back(instance->processIdentifier());
  }
  return pids;
}

bool anyActive(const Instances& instances) {
  return std::any_of(instances.begin(), instances.end(),
                     [](const auto& instance) { return instance->isActive(); });
}

// A failed read, or a value that is not a list of elements, yields no children, so callers simply
// skip the item.
std::vector<AccessibilityElementRef> childrenOf(const AccessibilityElementRef& element,
                                                AccessibilityService& accessibility) {
  const auto read = accessibility.copyAttributeValue(element, "AXChildren");
  if (read.error != AccessibilityError::success || !read.value) {
    return {};
  }
  return read.value->elements().value_or(std::vector<AccessibilityElementRef>{});
}

// The status items of one application: the children of its extras menu bar.
std::vector<AccessibilityElementRef> statusItemsOf(const RunningApplication& instance,
                                                   AccessibilityService& accessibility) {
  const AccessibilityElementRef application = accessibility.applicationElementFor(instance);
  accessibility.setMessagingTimeout(application, StatusItemTriggerService::kPressMessagingTimeout);
  const auto extras = accessibility.copyAttributeValue(application, "AXExtrasMenuBar");
  // An application with no extras menu bar, or one whose read fails, has no status items here.
  if (extras.error != AccessibilityError::success || !extras.value || !extras.value->element()) {
    return {};
  }
  return childrenOf(extras.value->element(), accessibility);
}

// True only when the action-name read succeeds and lists action; a failed read counts as not
// listed, so no action is tried on that element.
bool listsAction(AccessibilityService& accessibility, const AccessibilityElementRef& element,
                 std::string_view action) {
  const auto names = accessibility.copyActionNames(element);
  return names.error == AccessibilityError::success &&
         std::find(names.names.begin(), names.names.end(), action) != names.names.end();
}

}  // namespace

// One pass over the application's menu bar extras, on the background pool. Works only on its own
// copies and the thread-safe ports, never on the service.
class StatusItemTriggerService::PressAttempt {
 public:
  // Instances and bands are copies, so the background run never touches the service; the two ports
  // are references and fall under the lifetime rule of Ports.
  PressAttempt(Instances instances, std::vector<Rect> bands, TriggerKind kind, bool wasLifted,
               AccessibilityService& accessibility, MouseEvents& mouse)
      : instances_(std::move(instances)),
        bands_(std::move(bands)),
        kind_(kind),
        wasLifted_(wasLifted),
        accessibility_(accessibility),
        mouse_(mouse) {}

  // Tries each instance's status items in order and returns at the first successful press.
  // Outcome: failed when some candidate was tried and every try failed; notReadyYet when no item
  // was a candidate at all (no instances, no status items, or a lifted item still off screen),
  // which the caller retries until the deadline.
  PressOutcome run() {
    bool anyCandidateFailed = false;
    for (const auto& instance : instances_) {
      for (const auto& item : statusItemsOf(*instance, accessibility_)) {
        const auto target = candidate(item);
        if (!target) {
          continue;
        }
        if (press(*target)) {
          return PressOutcome::pressed;
        }
        anyCandidateFailed = true;
      }
    }
    return anyCandidateFailed ? PressOutcome::failed : PressOutcome::notReadyYet;
  }

 private:
  // An item worth pressing: itself and its children, and its centre when it is on screen.
  struct Candidate {
    std::vector<AccessibilityElementRef> elements;
    std::optional<Point> onScreenCentre;
  };

  // Example: a frame at x 1000, y 0, 24 wide and 22 high gives centre (1012, 11), which lies in
  // the primary screen's band starting at y 0 with height 44.
  std::optional<Point> onScreenCentre(const AccessibilityElementRef& item) {
    const auto frame = AccessibilityStatusScanner::frame(item, accessibility_);
    if (!frame || !(frame->width > kMinimumPressableExtent) ||
        !(frame->height > kMinimumPressableExtent)) {
      return std::nullopt;
    }
    const Point centre{frame->x + frame->width / 2, frame->y + frame->height / 2};
    const bool inMenuBar = std::any_of(bands_.begin(), bands_.end(),
                                       [&](const Rect& band) { return contains(band, centre); });
    return inMenuBar ? std::optional(centre) : std::nullopt;
  }

  // The item comes first and its own children follow, so every action is tried on the item before
  // any child.
  std::optional<Candidate> candidate(const AccessibilityElementRef& item) {
    Candidate target{{item}, onScreenCentre(item)};
    // A just-revealed item that has not reached the menu bar yet is not pressed.
    if (!target.onScreenCentre && wasLifted_) {
      return std::nullopt;
    }
    const auto own = childrenOf(item, accessibility_);
    target.elements.insert(target.elements.end(), own.begin(), own.end());
    return target;
  }

  // Moves on to the next element when one does not list the action or fails to perform it; false
  // only when none succeeds.
  bool performOnFirst(const std::vector<AccessibilityElementRef>& elements,
                      std::string_view action) {
    for (const auto& element : elements) {
      if (listsAction(accessibility_, element, action) &&
          accessibility_.performAction(element, action) == AccessibilityError::success) {
        return true;
      }
    }
    return false;
  }

  // Right clicks try the show-menu action, then a synthetic right click, then a plain press; other
  // kinds try a press, then a synthetic left click. A synthetic click needs an on-screen centre,
  // and each later step runs only when the earlier ones failed.
  bool press(const Candidate& target) {
    if (kind_ == TriggerKind::rightClick) {
      return performOnFirst(target.elements, kShowMenuAction) ||
             (target.onScreenCentre && syntheticClick(*target.onScreenCentre, true)) ||
             performOnFirst(target.elements, kPressAction);
    }
    return performOnFirst(target.elements, kPressAction) ||
           (target.onScreenCentre && syntheticClick(*target.onScreenCentre, false));
  }

  // Clicks at `point` and puts the cursor back where it was; false when no click was posted.
  bool syntheticClick(Point point, bool rightButton) {
    // Read before posting so the cursor can be moved back; when it cannot be read, the cursor
    // stays at point after the click.
    const auto cursor = mouse_.cursorLocation();
    const auto button = rightButton ? MouseEvent::Button::right : MouseEvent::Button::left;
    const auto down = mouse_.createMouseEvent(
        rightButton ? MouseEvent::Type::rightMouseDown : MouseEvent::Type::leftMouseDown, point,
        button);
    const auto up = mouse_.createMouseEvent(
        rightButton ? MouseEvent::Type::rightMouseUp : MouseEvent::Type::leftMouseUp, point,
        button);
    // Both events are built before either is posted, so a down is never posted without its up.
    if (!down || !up) {
      return false;
    }
    mouse_.post(*down);
    mouse_.pause(kButtonHoldPause);
    mouse_.post(*up);
    if (cursor) {
      mouse_.pause(kCursorReturnPause);
      mouse_.warpCursor(*cursor);
    }
    return true;
  }

  Instances instances_;
  std::vector<Rect> bands_;
  TriggerKind kind_;
  bool wasLifted_;
  AccessibilityService& accessibility_;
  MouseEvents& mouse_;
};

// Screen frames are taken with y growing upwards, the first screen being the primary one; each
// band's y is the primary top minus the screen's top, and its height is the gap above the visible
// frame, at least kMinimumMenuBarBandHeight. Example: primary frame y 0, height 1080 gives top
// 1080; a screen at y 1080, height 900 has top 1980, so its band starts at y -900.
std::vector<Rect> StatusItemTriggerService::menuBarBands(
    const std::vector<ScreenList::Screen>& screens) {
  // With no screens there are no bands, so no item gets an on-screen centre and a lifted item is
  // never a candidate.
  if (screens.empty()) {
    return {};
  }
  const auto top = [](const Rect& rect) { return rect.y + rect.height; };
  const double primaryTop = top(screens.front().frame);
  std::vector<Rect> bands;
  for (const auto& screen : screens) {
    const double height =
        std::max(kMinimumMenuBarBandHeight, top(screen.frame) - top(screen.visibleFrame));
    bands.push_back({screen.frame.x, primaryTop - top(screen.frame), screen.frame.width, height});
  }
  return bands;
}

StatusItemTriggerService::StatusItemTriggerService(TopBarVisibilityEngine& visibilityEngine,
                                                   Ports ports)
    : visibilityEngine_(visibilityEngine), ports_(ports) {}

// Only the watch timer needs cancelling here; every other pending callback is guarded by
// weakOwner_, the last member, which dies first.
StatusItemTriggerService::~StatusItemTriggerService() {
  if (watchTimer_) {
    watchTimer_->cancel();
  }
}

void StatusItemTriggerService::trigger(const MenuBarAppItem& item, TriggerKind kind,
                                       const std::function<void()>& dismissPanel,
                                       const std::function<void()>& onNeedAccessibility,
                                       Feedback onFeedback) {
  const std::string& bundleID = item.bundleIdentifier;
  // Opening the main window, or an item whose application is not running, needs no press: the
  // application is opened and feedback is sent at once.
  if (kind == TriggerKind::openMainWindow || !item.isRunning) {
    callIfSet(dismissPanel);
    openApplication(bundleID, item.appURL);
    if (onFeedback) {
      onFeedback(std::nullopt);
    }
    return;
  }
  // Without accessibility trust no press is possible; the application is opened instead and no
  // feedback is sent.
  if (!AccessibilityStatusScanner::isTrusted(ports_.accessibility)) {
    callIfSet(onNeedAccessibility);
    callIfSet(dismissPanel);
    openApplication(bundleID, item.appURL);
    return;
  }
  callIfSet(dismissPanel);
  const bool hidden = visibilityEngine_.isBundleCurrentlyHidden(bundleID);
  // Ending the old session and incrementing the token below turn every pending step of that
  // session into a no-op, since each compares its request's token with sessionToken_.
  endCurrentSession();
  PressRequest request{bundleID, item.appURL,          kind, ++sessionToken_, 0,
                       false,    std::move(onFeedback)};
  // A hidden item is revealed first; pressing starts only from revealCompleted, once the engine
  // reports the outcome.
  if (hidden) {
    stateMachine_.beginLift(bundleID);
    visibilityEngine_.setTemporaryReveal(
        bundleID, item.runsOutsideApplications,
        weakOwner_.guard([this, request](bool revealed) { revealCompleted(request, revealed); }));
    return;
  }
  // A visible item is pressed at once, with retries allowed for kVisiblePressDeadline seconds of
  // scheduler time.
  request.deadline = ports_.scheduler.now() + kVisiblePressDeadline;
  attemptPressLoop(request);
}

// Cancels the watch, returns the state machine to idle and asks the engine to clear the temporary
// reveal without naming a bundle.
void StatusItemTriggerService::endCurrentSession() {
  if (watchTimer_) {
    watchTimer_->cancel();
    watchTimer_.reset();
  }
  stateMachine_.reset();
  visibilityEngine_.clearTemporaryReveal(std::nullopt);
}

// A reveal that succeeds while this bundle's session is still lifting moves it to pressing and
// schedules the first attempt after kFirstPressDelayAfterReveal, with a fresh
// kRevealedPressDeadline. A failed reveal, or a session no longer lifting, clears this bundle's
// reveal and opens the application.
void StatusItemTriggerService::revealCompleted(const PressRequest& request, bool revealed) {
  if (request.token != sessionToken_) {
    return;
  }
  if (revealed && stateMachine_.markLifted(request.bundleID)) {
    PressRequest lifted = request;
    lifted.deadline = ports_.scheduler.now() + kRevealedPressDeadline;
    lifted.wasLifted = true;
    ports_.scheduler.postAfter(kFirstPressDelayAfterReveal,
                               weakOwner_.guard([this, lifted] { attemptPressLoop(lifted); }));
    return;
  }
  visibilityEngine_.clearTemporaryReveal(request.bundleID);
  stateMachine_.reset();
  openApplication(request.bundleID, request.appURL);
}

// Builds the attempt on the main queue from the current live instances and screen bands, runs it
// on the background pool and posts its outcome back to the main queue, where the guard drops it if
// the service is gone.
void StatusItemTriggerService::attemptPressLoop(const PressRequest& request) {
  if (request.token != sessionToken_) {
    return;
  }
  PressAttempt attempt(liveInstances(request.bundleID), menuBarBands(), request.kind,
                       request.wasLifted, ports_.accessibility, ports_.mouse);
  auto report = weakOwner_.guard(
      [this, request](PressOutcome outcome) { pressOutcomeArrived(request, outcome); });
  ports_.scheduler.postBackground(
      QualityOfService::userInteractive,
      [attempt, report = std::move(report), &scheduler = ports_.scheduler]() mutable {
        const PressOutcome outcome = attempt.run();
        scheduler.post([report = std::move(report), outcome]() mutable { report(outcome); });
      });
}

// A press of a lifted item starts the watch, and any press sends feedback. notReadyYet is retried
// every kPressRetryInterval while now is before the deadline; a failure or a passed deadline
// undoes any reveal and opens the application. Example: a visible item that stays notReadyYet from
// t=0 is retried about every 0.025 s until now reaches 0.35.
void StatusItemTriggerService::pressOutcomeArrived(const PressRequest& request,
                                                   PressOutcome outcome) {
  if (request.token != sessionToken_) {
    return;
  }
  if (outcome == PressOutcome::pressed) {
    // The watch starts before the feedback, so that a trigger made from the feedback finds this
    // session complete and ends it.
    if (request.wasLifted) {
      stateMachine_.markPressed(request.bundleID);
      startWatchTimer(request.bundleID, request.token, ports_.scheduler.now());
    }
    if (request.onFeedback) {
      request.onFeedback(std::nullopt);
    }
    return;
  }
  if (outcome == PressOutcome::notReadyYet && ports_.scheduler.now() < request.deadline) {
    ports_.scheduler.postAfter(kPressRetryInterval,
                               weakOwner_.guard([this, request] { attemptPressLoop(request); }));
    return;
  }
  // Only a lifted item has a reveal and a session phase to undo.
  if (request.wasLifted) {
    visibilityEngine_.clearTemporaryReveal(request.bundleID);
    stateMachine_.reset();
  }
  openApplication(request.bundleID, request.appURL);
}

// Any previous watch is cancelled first, so at most one runs. Each tick measures elapsed time from
// pressedAt and reads its handle through a shared slot filled just after repeatEvery returns it.
void StatusItemTriggerService::startWatchTimer(const std::string& bundleID, std::uint64_t token,
                                               double pressedAt) {
  if (watchTimer_) {
    watchTimer_->cancel();
  }
  // The tick cancels its own timer, which exists only once `repeatEvery` has returned.
  auto timer = std::make_shared<std::shared_ptr<TaskHandle>>();
  watchTimer_ = ports_.scheduler.repeatEvery(
      kWatchInterval, weakOwner_.guard([this, bundleID, token, pressedAt, timer] {
        watchTick(bundleID, token, pressedAt, **timer);
      }));
  *timer = watchTimer_;
}

// A tick from an older session cancels its own timer. Otherwise it tells the state machine whether
// a window of the live instances counts as an open menu, whether any instance is active, and the
// time since the press. Example with the defaults, no menu and no active instance: at 2.5 s it
// keeps waiting, from 0.8 + 2.0 = 2.8 s the timer stops, the machine resets and the reveal is
// cleared.
void StatusItemTriggerService::watchTick(const std::string& bundleID, std::uint64_t token,
                                         double pressedAt, TaskHandle& timer) {
  if (token != sessionToken_) {
    timer.cancel();
    return;
  }
  const double elapsed = ports_.scheduler.now() - pressedAt;
  const auto instances = liveInstances(bundleID);
  if (!stateMachine_.shouldRestore(isMenuOpen(processIdentifiers(instances)), anyActive(instances),
                                   elapsed)) {
    return;
  }
  timer.cancel();
  watchTimer_.reset();
  stateMachine_.reset();
  visibilityEngine_.clearTemporaryReveal(bundleID);
}

// No process means no window can match, so the window list is not read.
bool StatusItemTriggerService::isMenuOpen(const std::vector<std::int32_t>& pids) const {
  if (pids.empty()) {
    return false;
  }
  const auto windows = ports_.windows.onScreenWindows();
  return std::any_of(windows.begin(), windows.end(), [&](const WindowList::Window& window) {
    return countsAsMenuWindow(window, pids);
  });
}

// An explicit appURL comes first, then the first live instance's bundle URL, then the workspace's
// lookup when nothing runs. A running instance is activated even when a URL is opened afterwards.
void StatusItemTriggerService::openApplication(const std::string& bundleID,
                                               const std::optional<std::filesystem::path>& appURL) {
  const auto instances = liveInstances(bundleID);
  std::optional<std::filesystem::path> url = appURL;
  if (!instances.empty()) {
    instances.front()->activate();
    if (!url) {
      url = instances.front()->bundleURL();
    }
  } else if (!url) {
    url = ports_.workspace.urlForApplication(bundleID);
  }
  if (url) {
    ports_.workspace.openApplication(*url, true);
  }
}

// Only instances not yet terminated are asked.
void StatusItemTriggerService::terminateApplication(const std::string& bundleID) {
  for (const auto& instance : liveInstances(bundleID)) {
    instance->terminate();
  }
}

void StatusItemTriggerService::middlePress(const MenuBarAppItem& item) {
  sendToFirstTakingItem(
      item, AccessibilityService::kMiddlePressAction,
      [](AccessibilityService& accessibility, const AccessibilityElementRef& element) {
        return accessibility.performAction(element, AccessibilityService::kMiddlePressAction);
      });
}

void StatusItemTriggerService::scroll(const MenuBarAppItem& item, int delta,
                                      ScrollOrientation orientation) {
  // A zero delta sends nothing.
  if (delta == 0) {
    return;
  }
  sendToFirstTakingItem(item, AccessibilityService::kScrollAction,
                        [delta, orientation](AccessibilityService& accessibility,
                                             const AccessibilityElementRef& element) {
                          return accessibility.scroll(element, delta, orientation);
                        });
}

// Not running means no status items to search. The search runs on the background pool with its own
// copy of the live instances, stops at the first item that lists action and accepts send, and does
// nothing when none does.
void StatusItemTriggerService::sendToFirstTakingItem(const MenuBarAppItem& item,
                                                     std::string_view action, Send send) {
  if (!item.isRunning) {
    return;
  }
  ports_.scheduler.postBackground(
      QualityOfService::userInteractive,
      [instances = liveInstances(item.bundleIdentifier), action, send = std::move(send),
       &accessibility = ports_.accessibility] {
        for (const auto& instance : instances) {
          for (const auto& element : statusItemsOf(*instance, accessibility)) {
            if (listsAction(accessibility, element, action) &&
                send(accessibility, element) == AccessibilityError::success) {
              return;
            }
          }
        }
      });
}

// Drops null entries and terminated instances, so callers can dereference every element.
std::vector<std::shared_ptr<RunningApplication>> StatusItemTriggerService::liveInstances(
    const std::string& bundleID) const {
  auto instances = ports_.workspace.runningApplicationsWithBundleIdentifier(bundleID);
  std::erase_if(instances,
                [](const auto& instance) { return !instance || instance->isTerminated(); });
  return instances;
}

// The screens are read again on each attempt, so each retry sees the screen layout of its moment.
std::vector<Rect> StatusItemTriggerService::menuBarBands() const {
  return menuBarBands(ports_.screens.screens());
}

}  // namespace pellora
