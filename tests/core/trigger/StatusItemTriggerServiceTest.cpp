/*
 * Tests StatusItemTriggerService on a virtual-time scheduler with fakes for accessibility,
 * workspace, windows, mouse events and screens, plus a real TopBarVisibilityEngine over a fake
 * visibility service. The fixture hides items through the engine and triggers items with callbacks
 * that log "dismiss", "needAccessibility" and "feedback" into calls. runFor advances virtual time,
 * treating background work as instantaneous. The tests cover opening the application instead of
 * pressing, pressing visible items off the main queue, the order of actions and synthetic clicks,
 * revealing hidden items until they sit in a menu-bar band, superseded sessions, the watch that
 * hides the item again, and the band geometry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/trigger/StatusItemTriggerService.h"
#include "fakes/FakeAccessibility.h"
#include "fakes/FakeApplicationFolders.h"
#include "fakes/FakeApplicationLifecycle.h"
#include "fakes/FakeMouseEvents.h"
#include "fakes/FakeScreenList.h"
#include "fakes/FakeSystemLog.h"
#include "fakes/FakeTerminationSignals.h"
#include "fakes/FakeVisibilityService.h"
#include "fakes/FakeWindowList.h"
#include "fakes/FakeWorkspace.h"
#include "support/VirtualTimeScheduler.h"

namespace pellora {

// Declared in the pellora namespace so that gtest finds it by argument-dependent lookup and prints
// frames readably when band comparisons fail.
void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "{" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << "}";
}

namespace {

using Service = StatusItemTriggerService;
using Screen = ScreenList::Screen;
using Window = WindowList::Window;
using MouseEvent = MouseEvents::Event;
using Opened = FakeWorkspace::OpenedApplication;
using Step = FakeMouseEvents::Step;
using NodeID = FakeAccessibility::NodeID;

// Two running applications used by most tests. The clock is the one that supersedes a meter
// session.
constexpr const char* kMeter = "com.example.meter";
constexpr const char* kClock = "com.example.clock";
constexpr std::int32_t kMeterPID = 42;
constexpr std::int32_t kClockPID = 43;
const std::filesystem::path kMeterURL = "/Applications/Meter.app";
const std::filesystem::path kClockURL = "/Applications/Clock.app";

// A 1440 x 900 primary screen with a 24-point menu bar: its band is y 0 to 44 in the top-down
// coordinates of accessibility frames.
const Screen kPrimary{{0, 0, 1440, 900}, {0, 0, 1440, 876}};
const Rect kInMenuBar{1000, 2, 30, 22};      // centre (1015, 13)
const Rect kBelowMenuBar{1000, 60, 30, 22};  // centre (1015, 71): outside every band
// Centre of kInMenuBar: where a synthetic click on that item is posted, and where the cursor stays
// when it cannot be put back.
const Point kInMenuBarCentre{1015, 13};

// displayName simply repeats the bundle ID. An item created with running set to false is opened
// rather than pressed.
MenuBarAppItem itemFor(const std::string& bundleID, const std::filesystem::path& url,
                       bool running = true) {
  MenuBarAppItem item;
  item.bundleIdentifier = bundleID;
  item.displayName = bundleID;
  item.isRunning = running;
  item.appURL = url;
  return item;
}

bool containsBundle(const std::vector<std::string>& allowed, const std::string& bundleID) {
  return std::find(allowed.begin(), allowed.end(), bundleID) != allowed.end();
}

class StatusItemTriggerServiceTest : public ::testing::Test {
 protected:
  // Registers both applications as running, with their pids and bundle URLs, and makes kPrimary
  // the only screen. Tests needing other screens call setScreens again.
  StatusItemTriggerServiceTest() {
    meter = workspace.addRunning(
        {.pid = kMeterPID, .bundleIdentifier = kMeter, .bundleURL = kMeterURL});
    clock = workspace.addRunning(
        {.pid = kClockPID, .bundleIdentifier = kClock, .bundleURL = kClockURL});
    screens.setScreens({kPrimary});
  }

  // --- the menu bar of the other applications ---
  NodeID addStatusItem(std::int32_t pid, std::optional<Rect> frame,
                       std::vector<std::string> actions = {"AXPress"}) {
    // Adds one extras item for the pid and returns its node. A nullopt frame leaves the item
    // without a readable frame, and the given actions are all set to succeed.
    const NodeID node =
        accessibility.addMenuBarExtras(pid, {FakeAccessibility::StatusItem{.frame = frame}})[0];
    accessibility.setActions(node, std::move(actions), AccessibilityError::success);
    return node;
  }
  // Rewrites the position and size attributes, as if the item had moved after a reveal. The next
  // attempt then reads the new frame.
  void moveItem(NodeID node, Rect frame) {
    accessibility.setAttribute(node, "AXPosition", FakeAccessibility::pointValue(frame.x, frame.y));
    accessibility.setAttribute(node, "AXSize",
                               FakeAccessibility::sizeValue(frame.width, frame.height));
  }
  // Each attempt to find an item reads this attribute once, so the count is the number of attempts
  // made for that application.
  int extrasReads(std::int32_t pid) const {
    const auto requests = accessibility.requests(pid);
    return static_cast<int>(
        std::count_if(requests.begin(), requests.end(),
                      [](const auto& request) { return request.attribute == "AXExtrasMenuBar"; }));
  }

  // --- the hiding ---
  // Hides every item but the program's own and the system's.
  void hideEverything() {
    // Applies hiding with no allowed bundles. It answers the activation this asked for unless the
    // fake already has, so the hide is in force before the assertion.
    engine.apply(true, {}, 2);
    const std::size_t count = visibility.activationCount();
    if (count > 0 && !visibility.activation(count - 1).answered) {
      visibility.succeed(count - 1);
    }
    ASSERT_TRUE(engine.isBundleCurrentlyHidden(kMeter));
  }
  // Answers the activation the last reveal asked for.
  void answerReveal(bool succeeds = true) {
    // Requires at least one activation to have been requested. It always answers the newest one,
    // which is the reveal just triggered.
    const std::size_t last = visibility.activationCount() - 1;
    if (succeeds) {
      visibility.succeed(last);
    } else {
      visibility.fail(last, VisibilityError{"test", 1, "refused"});
    }
  }

  // --- triggering ---
  void trigger(const MenuBarAppItem& item, TriggerKind kind, const std::string& label = "") {
    // The label tells apart the feedback of different triggers in calls. Any feedback text is
    // appended after a colon.
    service->trigger(
        item, kind, [this] { calls.push_back("dismiss"); },
        [this] { calls.push_back("needAccessibility"); },
        [this, label](const std::optional<std::string>& text) {
          calls.push_back("feedback" + label + (text ? ":" + *text : ""));
        });
  }
  // Runs main-queue tasks at their due times, each followed at once by the background work it
  // started and the results that work posts, as if the background took no time.
  void runFor(double seconds) {
    // Runs what is ready now, then jumps to each due time up to end and runs what is ready there.
    // It finally sets the clock to end, so consecutive calls add up. For example, runFor(0.3)
    // followed by runFor(0.1) covers due times up to 0.4 s.
    const double end = scheduler.now() + seconds;
    scheduler.runUntilIdle();
    for (auto next = scheduler.nextDueTime(); next && *next <= end;
         next = scheduler.nextDueTime()) {
      scheduler.advanceTo(*next);
      scheduler.runUntilIdle();
    }
    scheduler.advanceTo(end);
  }
  // Reveals and presses the meter; returns once its watch has begun, at the press.
  void startWatchingMeter() {
    // The reveal is answered at once, and the first attempt, 15 ms later, presses the item because
    // it already lies in the band. pressedAt then anchors sincePress for the watch timings.
    addStatusItem(kMeterPID, kInMenuBar);
    hideEverything();
    const auto pressesBefore = accessibility.performedActions().size();
    trigger(itemFor(kMeter, kMeterURL), TriggerKind::leftClick);
    answerReveal();
    runFor(0.015);
    ASSERT_EQ(engine.temporaryRevealedBundleID(), kMeter);
    ASSERT_EQ(accessibility.performedActions().size(), pressesBefore + 1);
    pressedAt = scheduler.now();
  }
  bool meterRevealed() const { return engine.temporaryRevealedBundleID() == kMeter; }
  double sincePress() const { return scheduler.now() - pressedAt; }

  // Members are built in declaration order, so the scheduler and fakes exist before the engine and
  // service that refer to them and are destroyed after them.
  VirtualTimeScheduler scheduler;
  FakeVisibilityService visibility;
  FakeWorkspace workspace;
  FakeApplicationFolders folders;
  FakeApplicationLifecycle lifecycle;
  FakeTerminationSignals signals;
  FakeSystemLog log;
  TopBarVisibilityEngine engine{"com.quorlin.Pellora",
                                [] { return std::filesystem::path("/Applications/Pellora.app"); },
                                {visibility, workspace, folders, lifecycle, signals, log}};
  FakeAccessibility accessibility;
  FakeWindowList windows;
  FakeMouseEvents mouse;
  FakeScreenList screens;
  // Held by unique_ptr so tests can destroy the service early and check that its pending work does
  // nothing afterwards.
  std::unique_ptr<Service> service = std::make_unique<Service>(
      engine, Service::Ports{accessibility, workspace, windows, mouse, screens, scheduler});
  std::shared_ptr<FakeRunningApplication> meter;
  std::shared_ptr<FakeRunningApplication> clock;
  std::vector<std::string> calls;
  double pressedAt = 0;
};

// --- Opening instead of pressing -----------------------------------------------------------

TEST_F(StatusItemTriggerServiceTest, MainWindowRequestsAndStoppedItemsOpenTheApplication) {
  // Each case opens the meter through the workspace with activation, dismisses first and then
  // gives feedback. It never touches accessibility or the engine, even though the meter is hidden.
  struct Case {
    const char* name;
    TriggerKind kind;
    bool running;
  };
  const Case cases[] = {
      {"main window of a running item", TriggerKind::openMainWindow, true},
      {"left click on a stopped item", TriggerKind::leftClick, false},
      {"right click on a stopped item", TriggerKind::rightClick, false},
  };
  addStatusItem(kMeterPID, kInMenuBar);
  hideEverything();
  const std::size_t activations = visibility.activationCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    const auto opened = workspace.openedApplications().size();
    trigger(itemFor(kMeter, kMeterURL, c.running), c.kind);
    EXPECT_EQ(calls, (std::vector<std::string>{"dismiss", "feedback"}));
    ASSERT_EQ(workspace.openedApplications().size(), opened + 1);
    EXPECT_EQ(workspace.openedApplications().back(), (Opened{kMeterURL, true}));
    scheduler.runUntilIdle();
    EXPECT_TRUE(accessibility.requests(kMeterPID).empty()) << "accessibility untouched";
    EXPECT_EQ(visibility.activationCount(), activations) << "engine untouched";
    EXPECT_EQ(engine.temporaryRevealedBundleID(), std::nullopt);
  }
  // The workspace still has the meter running in every case, so its instance is activated once per
  // case, including the two where the item claims to be stopped.
  EXPECT_EQ(meter->activations(), static_cast<int>(std::size(cases)));
}

// Without trust the service reports needAccessibility before dismissing, opens the application at
// once, and never reaches accessibility or the engine. It gives no feedback.
TEST_F(StatusItemTriggerServiceTest, MissingPermissionAsksForItBeforeClosingThePanelAndOpens) {
  addStatusItem(kMeterPID, kInMenuBar);
  accessibility.setTrusted(false);
  hideEverything();
  const std::size_t activations = visibility.activationCount();
  trigger(itemFor(kMeter, kMeterURL), TriggerKind::leftClick);
  EXPECT_EQ(calls, (std::vector<std::string>{"needAccessibility", "dismiss"}));
  EXPECT_EQ(workspace.openedApplications(), (std::vector<Opened>{{kMeterURL, true}}));
  runFor(2);
  EXPECT_TRUE(accessibility.requests(kMeterPID).empty());
  EXPECT_EQ(visibility.activationCount(), activations);
  EXPECT_EQ(calls.size(), 2u) << "no feedback without a press";
}

// Worked counts: the live twice instance is activated in the two twice cases and the bundleless
// loose one in its single case. The terminated instance is never activated, and a running
// application with no bundle URL and no given location opens nothing.
TEST_F(StatusItemTriggerServiceTest, OpenApplicationPrefersRunningInstancesThenTheInstalledCopy) {
  const std::filesystem::path installed = "/Applications/Installed.app";
  const std::filesystem::path given = "/Somewhere/Given.app";
  workspace.install("com.example.installed", installed);
  auto quitInstance = workspace.addRunning({.pid = 50,
                                            .bundleIdentifier = "com.example.twice",
                                            .bundleURL = "/Old/Twice.app",
                                            .terminated = true});
  auto liveInstance = workspace.addRunning(
      {.pid = 51, .bundleIdentifier = "com.example.twice", .bundleURL = "/New/Twice.app"});
  auto bundleless = workspace.addRunning({.pid = 52, .bundleIdentifier = "com.example.loose"});
  workspace.install("com.example.loose", "/Applications/Loose.app");

  struct Case {
    const char* name;
    std::string bundleID;
    std::optional<std::filesystem::path> appURL;
    std::optional<std::filesystem::path> expected;
  };
  const Case cases[] = {
      {"running, location given", "com.example.twice", given, given},
      {"running, its own location (a quit instance is skipped)", "com.example.twice", std::nullopt,
       "/New/Twice.app"},
      {"running from no bundle and no location given: nothing opened", "com.example.loose",
       std::nullopt, std::nullopt},
      {"not running, location given", "com.example.installed", given, given},
      {"not running, the installed copy", "com.example.installed", std::nullopt, installed},
      {"neither running nor installed", "com.example.unknown", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = workspace.openedApplications();
    service->openApplication(c.bundleID, c.appURL);
    auto expected = before;
    if (c.expected) {
      expected.push_back({*c.expected, true});
    }
    EXPECT_EQ(workspace.openedApplications(), expected);
  }
  EXPECT_EQ(quitInstance->activations(), 0);
  EXPECT_EQ(liveInstance->activations(), 2);
  EXPECT_EQ(bundleless->activations(), 1) << "activated even when there is nothing to open";
}

// A termination request goes once to each instance of the bundle that is not already terminated,
// and to no other application.
TEST_F(StatusItemTriggerServiceTest, TerminationReachesEveryLiveInstance) {
  auto second = workspace.addRunning({.pid = 60, .bundleIdentifier = kMeter});
  auto gone = workspace.addRunning({.pid = 61, .bundleIdentifier = kMeter, .terminated = true});
  service->terminateApplication(kMeter);
  EXPECT_EQ(meter->terminationRequests(), 1);
  EXPECT_EQ(second->terminationRequests(), 1);
  EXPECT_EQ(gone->terminationRequests(), 0);
  EXPECT_EQ(clock->terminationRequests(), 0);
}

// --- Visible items ----------------------------------------------------------------------------

TEST_F(StatusItemTriggerServiceTest, VisibleItemIsPressedOffTheMainQueueWithoutRevealOrWatch) {
  // The item is in the menu bar and not hidden, so the trigger dismisses at once and queues the
  // press as one background task. The feedback appears only after the main queue runs the posted
  // outcome.
  const NodeID item = addStatusItem(kMeterPID, kInMenuBar);
  trigger(itemFor(kMeter, kMeterURL), TriggerKind::leftClick);
  EXPECT_EQ(calls, std::vector<std::string>{"dismiss"});
  EXPECT_EQ(scheduler.pendingBackgroundTaskCount(), 1u);
  EXPECT_TRUE(accessibility.performedActions().empty()) << "nothing pressed on the main queue";

  scheduler.runBackgroundTasks();
  EXPECT_EQ(accessibility.performedActions(),
            (std::vector<std::pair<NodeID, std::string>>{{item, "AXPress"}}));
  EXPECT_EQ(calls, std::vector<std::string>{"dismiss"})
      << "the outcome goes through the main queue";
  scheduler.runReady();
  EXPECT_EQ(calls, (std::vector<std::string>{"dismiss", "feedback"}));

  for (const auto& request : accessibility.requests(kMeterPID)) {
    // Every accessibility request made for the press uses a 0.45 s messaging timeout.
    EXPECT_FLOAT_EQ(request.timeout, 0.45f) << request.attribute;
  }
  // No reveal is requested and no main-queue timer remains, so no watch starts and no windows are
  // read later.
  EXPECT_EQ(visibility.activationCount(), 0u);
  EXPECT_EQ(scheduler.pendingMainTaskCount(), 0u) << "no watch timer";
  runFor(5);
  EXPECT_EQ(windows.reads(), 0);
  EXPECT_TRUE(mouse.steps().empty());
  EXPECT_TRUE(workspace.openedApplications().empty());
}

TEST_F(StatusItemTriggerServiceTest, VisibleItemThatIsNotFoundIsRetriedFor350Milliseconds) {
  // With no extras, each attempt finds nothing. Attempts run every 25 ms, and the one at 0.35 s
  // gives up and opens, which falls between the checks at 0.3 s and 0.4 s.
  accessibility.addApplication(kMeterPID);  // no extras at all
  trigger(itemFor(kMeter, kMeterURL), TriggerKind::leftClick);
  runFor(0.3);
  EXPECT_TRUE(workspace.openedApplications().empty());
  runFor(0.1);
  EXPECT_EQ(workspace.openedApplications(), (std::vector<Opened>{{kMeterURL, true}}));
  // Attempts at 0, 0.025, ..., 0.35: the one at the deadline gives up.
  EXPECT_EQ(extrasReads(kMeterPID), 15);
  EXPECT_EQ(calls, std::vector<std::string>{"dismiss"});
}

TEST_F(StatusItemTriggerServiceTest, VisibleItemThatCannotBePressedOpensAtOnce) {
  // The item is found but offers no action, and its centre lies outside every band, so no click is
  // made either. The application opens after one attempt.
  addStatusItem(kMeterPID, kBelowMenuBar, {});  // found, nothing to press, no click possible
  trigger(itemFor(kMeter, kMeterURL), TriggerKind::leftClick);
  scheduler.runUntilIdle();
  EXPECT_EQ(workspace.openedApplications(), (std::vector<Opened>{{kMeterURL, true}}));
  EXPECT_EQ(extrasReads(kMeterPID), 1) << "a failed press is not retried";
}

// --- How an item is pressed -------------------------------------------------------------------

TEST_F(StatusItemTriggerServiceTest, MiddlePressAndWheelGoToTheFirstItemTakingThemAndNowhereElse) {
  // Middle press and scroll go to the first item of the application that lists each action. A zero
  // scroll sends nothing, and a stopped application gets nothing. Each case builds its own tree
  // and service, so the performed actions start empty.
  struct Case {
    const char* name;
    std::vector<std::string> firstActions;  // of the application's first item
    std::vector<std::string> secondActions;
    bool running;
    std::vector<std::string> sent;  // "<item> <action>", in order
  };
  const std::string middle(AccessibilityService::kMiddlePressAction);
  const std::string wheel(AccessibilityService::kScrollAction);
  const Case cases[] = {
      {"an item taking both",
       {"AXPress", middle, wheel},
       {},
       true,
       {"0 " + middle, "0 scroll -240 vertical", "0 scroll 120 horizontal"}},
      {"only the second item takes them",
       {"AXPress"},
       {middle, wheel},
       true,
       {"1 " + middle, "1 scroll -240 vertical", "1 scroll 120 horizontal"}},
      {"an item taking neither", {"AXPress", "AXShowMenu"}, {}, true, {}},
      {"a stopped application", {middle, wheel}, {}, false, {}},
  };
  // Hidden, which a press would reveal first.
  hideEverything();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    FakeAccessibility tree;
    Service gestures(engine, {tree, workspace, windows, mouse, screens, scheduler});
    const auto nodes =
        tree.addMenuBarExtras(kMeterPID, {FakeAccessibility::StatusItem{.frame = kInMenuBar},
                                          FakeAccessibility::StatusItem{.frame = kInMenuBar}});
    tree.setActions(nodes[0], test.firstActions, AccessibilityError::success);
    tree.setActions(nodes[1], test.secondActions, AccessibilityError::success);
    const auto item = itemFor(kMeter, kMeterURL, test.running);

    gestures.middlePress(item);
    gestures.scroll(item, -240, ScrollOrientation::vertical);
    gestures.scroll(item, 0, ScrollOrientation::vertical);
    gestures.scroll(item, 120, ScrollOrientation::horizontal);
    EXPECT_TRUE(tree.performedActions().empty()) << "nothing is sent on the main queue";
    // Two seconds lets every queued gesture reach the tree, so an empty sent list proves nothing
    // was sent rather than nothing yet.
    runFor(2);

    std::vector<std::string> sent;
    for (const auto& [node, action] : tree.performedActions()) {
      sent.push_back(std::to_string(node == nodes[0] ? 0 : 1) + " " + action);
    }
    EXPECT_EQ(sent, test.sent);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(workspace.openedApplications().empty()) << "nothing opens in the item's place";
    EXPECT_FALSE(engine.temporaryRevealedBundleID().has_value()) << "nothing is revealed";
  }
}

TEST_F(StatusItemTriggerServiceTest, ActionsAndClicksAreTriedInTheirOrder) {
  // Left click tries AXPress on the item, then on its child, then a click if the centre is in a
  // band and events can be made, and opens otherwise. Right click tries AXShowMenu on the item and
  // the child, then a click, then AXPress on either, and opens only if all fail.
  struct Case {
    const char* name;
    TriggerKind kind;
    std::vector<std::string> itemActions;
    std::vector<std::string> childActions;  // of one child element of the item
    Rect frame;
    bool eventsFail;
    std::vector<std::string> expected;  // what happened: actions by element, clicks, opening
  };
  const Case cases[] = {
      {"left: press",
       TriggerKind::leftClick,
       {"AXShowMenu", "AXPress"},
       {},
       kInMenuBar,
       false,
       {"item AXPress"}},
      {"left: press on a child",
       TriggerKind::leftClick,
       {},
       {"AXPress"},
       kInMenuBar,
       false,
       {"child AXPress"}},
      {"left: click when nothing presses",
       TriggerKind::leftClick,
       {"AXShowMenu"},
       {},
       kInMenuBar,
       false,
       {"click left"}},
      {"left: off the menu bar nothing is clicked",
       TriggerKind::leftClick,
       {"AXShowMenu"},
       {},
       kBelowMenuBar,
       false,
       {"open"}},
      {"left: no click without events", TriggerKind::leftClick, {}, {}, kInMenuBar, true, {"open"}},
      {"right: show menu first",
       TriggerKind::rightClick,
       {"AXPress", "AXShowMenu"},
       {},
       kInMenuBar,
       false,
       {"item AXShowMenu"}},
      {"right: show menu on a child before any click",
       TriggerKind::rightClick,
       {"AXPress"},
       {"AXShowMenu"},
       kInMenuBar,
       false,
       {"child AXShowMenu"}},
      {"right: click before press",
       TriggerKind::rightClick,
       {"AXPress"},
       {},
       kInMenuBar,
       false,
       {"click right"}},
      {"right: press when off the menu bar",
       TriggerKind::rightClick,
       {"AXPress"},
       {},
       kBelowMenuBar,
       false,
       {"item AXPress"}},
      {"right: press when no click can be made",
       TriggerKind::rightClick,
       {},
       {"AXPress"},
       kInMenuBar,
       true,
       {"child AXPress"}},
      {"right: nothing works", TriggerKind::rightClick, {}, {}, kInMenuBar, true, {"open"}},
  };
  // Each case gets a fresh pid and bundle, so the items and applications of earlier cases do not
  // take part.
  std::int32_t pid = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bundleID = "com.example.case" + std::to_string(pid);
    workspace.addRunning({.pid = pid, .bundleIdentifier = bundleID});
    const NodeID item = accessibility.addMenuBarExtras(
        pid, {FakeAccessibility::StatusItem{.frame = c.frame, .children = {{}}}})[0];
    accessibility.setActions(item, c.itemActions, AccessibilityError::success);
    // The item's only child is assumed to have the node ID right after the item, as the fake
    // assigns them.
    accessibility.setActions(item + 1, c.childActions, AccessibilityError::success);
    mouse.setFailsToCreateEvents(c.eventsFail);
    // Counts taken before the trigger, so only what this case caused is compared. The fakes
    // accumulate across cases.
    const auto actionsBefore = accessibility.performedActions().size();
    const auto eventsBefore = mouse.postedEvents().size();
    const auto openedBefore = workspace.openedApplications().size();

    trigger(itemFor(bundleID, "/Applications/Case.app"), c.kind);
    scheduler.runUntilIdle();

    std::vector<std::string> happened;
    const auto actions = accessibility.performedActions();
    for (auto it = actions.begin() + actionsBefore; it != actions.end(); ++it) {
      happened.push_back((it->first == item ? "item " : "child ") + it->second);
    }
    const auto events = mouse.postedEvents();
    // Only the first new event is inspected, to tell a right click from a left one.
    if (events.size() > eventsBefore) {
      const bool right = events[eventsBefore].button == MouseEvent::Button::right;
      happened.push_back(right ? "click right" : "click left");
    }
    if (workspace.openedApplications().size() > openedBefore) {
      happened.push_back("open");
    }
    EXPECT_EQ(happened, c.expected);
    ++pid;
  }
}

TEST_F(StatusItemTriggerServiceTest, SyntheticClickPutsTheCursorBack) {
  // The expected steps are: button down at the item's centre, a 25 ms pause, button up, then, if
  // the cursor position was known, a 20 ms pause and a warp back to it.
  struct Case {
    const char* name;
    TriggerKind kind;
    std::optional<Point> cursor;
    MouseEvent::Type down;
    MouseEvent::Type up;
    MouseEvent::Button button;
  };
  const Case cases[] = {
      {"left", TriggerKind::leftClick, Point{500, 400}, MouseEvent::Type::leftMouseDown,
       MouseEvent::Type::leftMouseUp, MouseEvent::Button::left},
      {"right", TriggerKind::rightClick, Point{7, 800}, MouseEvent::Type::rightMouseDown,
       MouseEvent::Type::rightMouseUp, MouseEvent::Button::right},
      {"cursor unknown: nothing to put back", TriggerKind::leftClick, std::nullopt,
       MouseEvent::Type::leftMouseDown, MouseEvent::Type::leftMouseUp, MouseEvent::Button::left},
  };
  // The item offers no actions, so a synthetic click is the only way to trigger it in every case.
  addStatusItem(kMeterPID, kInMenuBar, {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMouseEvents pointer;
    pointer.setCursor(c.cursor);
    // A fresh FakeMouseEvents per case keeps each case's step list separate.
    Service clicking(engine, {accessibility, workspace, windows, pointer, screens, scheduler});
    clicking.trigger(
        itemFor(kMeter, kMeterURL), c.kind, [] {}, [] {});
    scheduler.runUntilIdle();

    std::vector<Step> expected{
        {Step::Kind::post, MouseEvent{c.down, kInMenuBarCentre, c.button}, {}, {}},
        {Step::Kind::pause, std::nullopt, std::chrono::microseconds(25'000), {}},
        {Step::Kind::post, MouseEvent{c.up, kInMenuBarCentre, c.button}, {}, {}},
    };
    if (c.cursor) {
      expected.push_back({Step::Kind::pause, std::nullopt, std::chrono::microseconds(20'000), {}});
      expected.push_back({Step::Kind::warp, std::nullopt, {}, *c.cursor});
    }
    EXPECT_EQ(pointer.steps(), expected);
    EXPECT_EQ(pointer.cursorLocation(), c.cursor.value_or(kInMenuBarCentre));
  }
  EXPECT_TRUE(workspace.openedApplications().empty());
}

// --- Hidden items -----------------------------------------------------------------------------

TEST_F(StatusItemTriggerServiceTest, HiddenItemIsRevealedThenPressedOnceInsideTheMenuBar) {
  // The item is hidden and starts below the menu bar. It is revealed by an activation that allows
  // the meter, and nothing is tried until that activation is answered.
  const NodeID item = addStatusItem(kMeterPID, kBelowMenuBar);
  hideEverything();
  const std::size_t revealIndex = visibility.activationCount();
  trigger(itemFor(kMeter, kMeterURL), TriggerKind::leftClick);
  ASSERT_EQ(visibility.activationCount(), revealIndex + 1);
  EXPECT_TRUE(containsBundle(visibility.activation(revealIndex).allowed, kMeter));
  runFor(0.5);
  EXPECT_EQ(extrasReads(kMeterPID), 0) << "nothing is pressed before the reveal is in force";

  answerReveal();
  runFor(0.01);
  EXPECT_EQ(extrasReads(kMeterPID), 0) << "the first attempt waits 15 ms";
  runFor(0.01);
  // The first attempt is 15 ms after the answer, then one every 25 ms. By 0.32 s this gives
  // attempts at 0.015 to 0.315 s, thirteen in all.
  EXPECT_EQ(extrasReads(kMeterPID), 1);
  runFor(0.3);
  EXPECT_EQ(extrasReads(kMeterPID), 1 + 12) << "one attempt every 25 ms";
  EXPECT_TRUE(accessibility.performedActions().empty())
      << "a revealed item outside the menu bar is not pressed, although it could be";

  // Once the item lies inside the band, the next attempt presses it exactly once and the watch
  // begins. The watch reads the window list every 120 ms and makes no further attempts.
  moveItem(item, kInMenuBar);
  runFor(0.025);
  EXPECT_EQ(accessibility.performedActions(),
            (std::vector<std::pair<NodeID, std::string>>{{item, "AXPress"}}));
  EXPECT_EQ(calls, (std::vector<std::string>{"dismiss", "feedback"}));
  EXPECT_TRUE(meterRevealed()) << "the item stays while its menu is watched";
  const int readsAfterPress = extrasReads(kMeterPID);
  runFor(0.12);
  EXPECT_EQ(windows.reads(), 1) << "the watch ticks every 120 ms";
  EXPECT_EQ(extrasReads(kMeterPID), readsAfterPress) << "no more attempts after the press";
  EXPECT_TRUE(workspace.openedApplications().empty());
}

TEST_F(StatusItemTriggerServiceTest, HiddenItemThatNeverShowsUpIsGivenUpAfterOneSecond) {
  // The item never enters a band. The attempt at 1.015 s, the first at or after one second, gives
  // up: it opens the application and asks for a new activation without the meter. No feedback
  // follows.
  addStatusItem(kMeterPID, kBelowMenuBar);
  hideEverything();
  trigger(itemFor(kMeter, kMeterURL), TriggerKind::leftClick);
  answerReveal();
  const std::size_t activations = visibility.activationCount();
  runFor(0.99);
  EXPECT_TRUE(workspace.openedApplications().empty());
  EXPECT_TRUE(meterRevealed());
  runFor(0.05);
  // Attempts at 0.015, 0.040, ..., 1.015 s after the reveal: the first at or after the deadline
  // gives up.
  EXPECT_EQ(extrasReads(kMeterPID), 41);
  EXPECT_EQ(workspace.openedApplications(), (std::vector<Opened>{{kMeterURL, true}}));
  EXPECT_EQ(engine.temporaryRevealedBundleID(), std::nullopt);
  ASSERT_EQ(visibility.activationCount(), activations + 1);
  EXPECT_FALSE(containsBundle(visibility.activation(activations).allowed, kMeter))
      << "hidden again";
  runFor(1);
  EXPECT_EQ(extrasReads(kMeterPID), 41);
  EXPECT_EQ(calls, std::vector<std::string>{"dismiss"});
}

TEST_F(StatusItemTriggerServiceTest, RefusedRevealOpensTheApplicationInstead) {
  // A failed activation opens the application at once. The engine keeps the meter hidden, and no
  // attempt is made.
  addStatusItem(kMeterPID, kInMenuBar);
  hideEverything();
  trigger(itemFor(kMeter, kMeterURL), TriggerKind::leftClick);
  answerReveal(false);
  EXPECT_EQ(workspace.openedApplications(), (std::vector<Opened>{{kMeterURL, true}}));
  EXPECT_EQ(engine.temporaryRevealedBundleID(), std::nullopt);
  runFor(2);
  EXPECT_EQ(extrasReads(kMeterPID), 0);
  EXPECT_TRUE(engine.isBundleCurrentlyHidden(kMeter));
}

TEST_F(StatusItemTriggerServiceTest, ItemOutsideTheApplicationsFolderIsRevealedByLiftingAllHiding) {
  const NodeID item = addStatusItem(kMeterPID, kInMenuBar);
  hideEverything();
  const std::size_t activations = visibility.activationCount();
  auto outside = itemFor(kMeter, "/Users/me/Meter.app");
  // An item flagged as running outside the applications folder is revealed by lifting all hiding
  // at once, so no activation is requested and the first attempt 15 ms later presses it.
  outside.runsOutsideApplications = true;
  trigger(outside, TriggerKind::leftClick);
  EXPECT_EQ(visibility.activationCount(), activations) << "revealed at once, without activation";
  runFor(0.015);
  EXPECT_EQ(accessibility.performedActions(),
            (std::vector<std::pair<NodeID, std::string>>{{item, "AXPress"}}));
}

TEST_F(StatusItemTriggerServiceTest, BandsOfEveryScreenCount) {
  // A second screen above the primary one: its menu bar lies at y -1080 in top-down terms.
  const Screen above{{0, 900, 1920, 1080}, {0, 900, 1920, 1055}};
  // An item inside the band of the screen above. It counts as in a menu bar only while that screen
  // is listed.
  const Rect onTheScreenAbove{300, -1075, 24, 22};
  struct Case {
    const char* name;
    std::string bundleID;
    std::int32_t pid;
    std::vector<Screen> screens;
    bool pressed;
  };
  // The second case uses the clock and a new item. With the screen above removed, the item is
  // never in a band, so the attempts give up within the 1.1 s run and the application opens.
  const Case cases[] = {
      {"both screens", kMeter, kMeterPID, {kPrimary, above}, true},
      {"the screen above is gone", kClock, kClockPID, {kPrimary}, false},
  };
  hideEverything();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screens.setScreens(c.screens);
    const NodeID item = addStatusItem(c.pid, onTheScreenAbove);
    trigger(itemFor(c.bundleID, "/Applications/Case.app"), TriggerKind::leftClick);
    answerReveal();
    runFor(1.1);
    const auto actions = accessibility.performedActions();
    EXPECT_EQ(
        std::count(actions.begin(), actions.end(), std::pair<NodeID, std::string>{item, "AXPress"}),
        c.pressed ? 1 : 0);
    EXPECT_EQ(workspace.openedApplications().empty(), c.pressed);
  }
}

// --- Sessions ---------------------------------------------------------------------------------

TEST_F(StatusItemTriggerServiceTest, NewerTriggerEndsTheWatchedSessionBeforeItBegins) {
  // The watch reads windows at 0.12 and 0.24 s after the press. The new trigger must clear the
  // meter's reveal and cancel that timer before requesting the clock's reveal.
  startWatchingMeter();
  addStatusItem(kClockPID, kBelowMenuBar);
  runFor(0.24);
  const int readsWhileWatching = windows.reads();
  EXPECT_EQ(readsWhileWatching, 2);

  const std::size_t before = visibility.activationCount();
  trigger(itemFor(kClock, kClockURL), TriggerKind::leftClick, "Clock");
  // The meter's reveal is cleared first, then the clock is revealed.
  ASSERT_EQ(visibility.activationCount(), before + 2);
  EXPECT_FALSE(containsBundle(visibility.activation(before).allowed, kMeter));
  EXPECT_FALSE(containsBundle(visibility.activation(before + 1).allowed, kMeter));
  EXPECT_TRUE(containsBundle(visibility.activation(before + 1).allowed, kClock));
  EXPECT_EQ(engine.temporaryRevealedBundleID(), kClock);

  runFor(1);
  EXPECT_EQ(windows.reads(), readsWhileWatching) << "the meter's watch timer is gone";
  EXPECT_EQ(extrasReads(kClockPID), 0) << "the clock waits for its own reveal";
}

TEST_F(StatusItemTriggerServiceTest, OutcomesOfAnOlderSessionAreDropped) {
  // Both items are visible, so both triggers press right away. The meter item has no frame and no
  // actions, so its first attempt fails, but the clock session supersedes it before any retry or
  // fallback.
  addStatusItem(kMeterPID, std::nullopt, {});  // never pressable: would be retried
  const NodeID clockItem = addStatusItem(kClockPID, kInMenuBar);
  trigger(itemFor(kMeter, kMeterURL), TriggerKind::leftClick, "Meter");
  trigger(itemFor(kClock, kClockURL), TriggerKind::leftClick, "Clock");
  runFor(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"dismiss", "dismiss", "feedbackClock"}));
  EXPECT_EQ(extrasReads(kMeterPID), 1) << "the older session's attempt is not retried";
  EXPECT_TRUE(workspace.openedApplications().empty()) << "nor does it fall back to opening";
  EXPECT_EQ(accessibility.performedActions(),
            (std::vector<std::pair<NodeID, std::string>>{{clockItem, "AXPress"}}));
}

TEST_F(StatusItemTriggerServiceTest, OutcomeArrivingAfterTheServiceIsGoneDoesNothing) {
  // "feedback" comes from the meter's press and the last "dismiss" from the clock. After the
  // reveal answer and 15 ms, the clock's attempt is in the background. Destroying the service then
  // must leave its outcome, and all timers, without effect.
  startWatchingMeter();
  addStatusItem(kClockPID, std::nullopt, {});
  trigger(itemFor(kClock, kClockURL), TriggerKind::leftClick);
  answerReveal();
  scheduler.advanceBy(0.015);
  ASSERT_EQ(scheduler.pendingBackgroundTaskCount(), 1u);
  service.reset();
  runFor(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"dismiss", "feedback", "dismiss"}));
  EXPECT_TRUE(workspace.openedApplications().empty());
  EXPECT_EQ(scheduler.pendingMainTaskCount(), 0u) << "no timer left running";
}

// Destroying the service mid-watch cancels the watch timer: no further window reads, and no main
// task left.
TEST_F(StatusItemTriggerServiceTest, ServiceGoneWhileWatchingLeavesNoTimerBehind) {
  startWatchingMeter();
  runFor(0.5);
  const int reads = windows.reads();
  service.reset();
  runFor(1);
  EXPECT_EQ(windows.reads(), reads);
  EXPECT_EQ(scheduler.pendingMainTaskCount(), 0u);
}

// --- Watching the menu ------------------------------------------------------------------------

TEST_F(StatusItemTriggerServiceTest, MenuWindowsAreTellTaleOnlyAboveTheThresholds) {
  // The rows expect the following of a window counted as the item's menu. It must be owned by the
  // item's pid and sit at layer 3 or above; a missing layer fails. Its alpha must be above 0.35; a
  // missing alpha passes. It must not be 30 points in either dimension; 36 by 36 passes, and
  // unreadable bounds pass.
  struct Case {
    const char* name;
    Window window;
    bool countsAsMenu;
  };
  const Rect big{900, 24, 200, 300};
  const Case cases[] = {
      {"menu", {kMeterPID, 101, 1.0, big}, true},
      {"layer 3", {kMeterPID, 3, 1.0, big}, true},
      {"layer 2", {kMeterPID, 2, 1.0, big}, false},
      {"no layer", {kMeterPID, std::nullopt, 1.0, big}, false},
      {"alpha 0.35", {kMeterPID, 101, 0.35, big}, false},
      {"alpha 0.36", {kMeterPID, 101, 0.36, big}, true},
      {"no alpha", {kMeterPID, 101, std::nullopt, big}, true},
      {"30 by 200", {kMeterPID, 101, 1.0, Rect{0, 0, 30, 200}}, false},
      {"200 by 30", {kMeterPID, 101, 1.0, Rect{0, 0, 200, 30}}, false},
      {"36 by 36", {kMeterPID, 101, 1.0, Rect{0, 0, 36, 36}}, true},
      {"unreadable bounds", {kMeterPID, 101, 1.0, std::nullopt}, true},
      {"another application's", {kClockPID, 101, 1.0, big}, false},
      {"no owner", {std::nullopt, 101, 1.0, big}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    windows.setWindows({c.window});
    // Repeats for every row on the same fixture. Each call adds another meter item and restarts
    // the session, and the previous session's item was restored at the end of the last row.
    startWatchingMeter();
    // Neither a menu nor the application in front: restored at the first tick from 2.8 s on.
    runFor(2.9);
    EXPECT_EQ(meterRevealed(), c.countsAsMenu);
    // With the window gone, the tick within the next 120 ms restores the item whichever way the
    // row went.
    windows.setWindows({});
    runFor(0.12);
    EXPECT_FALSE(meterRevealed());
  }
}

TEST_F(StatusItemTriggerServiceTest, HidingReturnsAtTheFirstTickAfterTheMenuClosed) {
  // Ticks fall every 120 ms after the press. The menu vanishes at 1.0 s, the item is still
  // revealed at 1.07 s, and the tick at 1.08 s restores it with an activation without the meter.
  windows.setWindows({{kMeterPID, 101, 1.0, Rect{900, 24, 200, 300}}});
  startWatchingMeter();
  const std::size_t activations = visibility.activationCount();
  runFor(1.0);  // ticks at 0.12, 0.24, ..., 0.96 s saw the menu
  windows.setWindows({});
  runFor(0.07);
  EXPECT_TRUE(meterRevealed());
  runFor(0.02);  // the tick at 1.08 s
  EXPECT_FALSE(meterRevealed());
  ASSERT_EQ(visibility.activationCount(), activations + 1);
  EXPECT_FALSE(containsBundle(visibility.activation(activations).allowed, kMeter));
  const int reads = windows.reads();
  runFor(1);
  EXPECT_EQ(windows.reads(), reads) << "the watch ended";
}

TEST_F(StatusItemTriggerServiceTest, WatchEndsByTheGraceAndCapRules) {
  struct Case {
    const char* name;
    bool menuOpen;
    bool appActive;
    std::optional<double> appInactiveAfter;  // seconds after the press
    double revealedAt;                       // still revealed at this time after the press
    double restoredBy;                       // and hidden again by this one
  };
  // Each row gives the last time after the press the item must still be revealed and a time by
  // which a tick must have restored it. The windowless-bounds menu row counts as an open menu.
  const Case cases[] = {
      {"nothing happens: 0.8 s + 2 s", false, false, std::nullopt, 2.77, 2.89},
      {"application in front: capped at 15 s", false, true, std::nullopt, 14.9, 15.13},
      {"application in front, then not", false, true, 4.0, 3.95, 4.13},
      {"menu left open: capped at 300 s", true, false, std::nullopt, 299.9, 300.13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    windows.setWindows(c.menuOpen ? std::vector<Window>{{kMeterPID, 101, 1.0, std::nullopt}}
                                  : std::vector<Window>{});
    meter->setActive(c.appActive);
    startWatchingMeter();
    if (c.appInactiveAfter) {
      // Subtracting sincePress turns the row's times, measured from the press, into durations from
      // the current virtual time.
      runFor(*c.appInactiveAfter - sincePress());
      meter->setActive(false);
    }
    runFor(c.revealedAt - sincePress());
    EXPECT_TRUE(meterRevealed());
    runFor(c.restoredBy - sincePress());
    EXPECT_FALSE(meterRevealed());
    const int reads = windows.reads();
    runFor(1);
    EXPECT_EQ(windows.reads(), reads) << "the watch ended";
  }
}

// --- Geometry ---------------------------------------------------------------------------------

TEST(StatusItemTriggerServiceBandsTest, MenuBarBandsInTopDownCoordinates) {
  // In every row, x and width come from the screen frame. The row's y is the top of the first
  // screen minus the top of this screen, and its height is the gap between the frame's top and the
  // visible frame's top, raised to at least 44. For example, the screen to the right gives 900
  // minus 780, which is 120, and its 25-point gap becomes 44.
  struct Case {
    const char* name;
    std::vector<Screen> screens;
    std::vector<Rect> bands;
  };
  const Case cases[] = {
      {"no screens", {}, {}},
      {"24-point menu bar: at least 44", {kPrimary}, {{0, 0, 1440, 44}}},
      {"tall menu bar", {{{0, 0, 1512, 982}, {0, 0, 1512, 919}}}, {{0, 0, 1512, 63}}},
      {"no menu bar at all", {{{0, 0, 1440, 900}, {0, 0, 1440, 900}}}, {{0, 0, 1440, 44}}},
      {"second screen to the right, lower top",
       {kPrimary, {{1440, -300, 1920, 1080}, {1440, -300, 1920, 1055}}},
       {{0, 0, 1440, 44}, {1440, 120, 1920, 44}}},
      {"second screen above",
       {kPrimary, {{-200, 900, 1920, 1080}, {-200, 900, 1920, 1030}}},
       {{0, 0, 1440, 44}, {-200, -1080, 1920, 50}}},
      {"second screen below",
       {kPrimary, {{0, -1080, 1920, 1080}, {0, -1080, 1920, 1080}}},
       {{0, 0, 1440, 44}, {0, 900, 1920, 44}}},
      {"primary not at the origin",
       {{{100, 50, 800, 600}, {100, 50, 800, 570}}},
       {{100, 0, 800, 44}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Service::menuBarBands(c.screens), c.bands);
  }
}

}  // namespace
}  // namespace pellora
