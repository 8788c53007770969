/*
 * Runs the status-item trigger service on a real MainQueueScheduler with fakes, and wraps the fake
 * accessibility tree in a recorder that notes the thread of each performAction call. Two items are
 * triggered back to back from one main-queue task. The test then checks three things: both presses
 * ran away from the main thread, only the newer session's feedback arrived, and it arrived on the
 * main thread. The feedback callback stops the scheduler a little later, so the older session's
 * outcome has time to show up if it were not dropped.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "core/runtime/MainQueueScheduler.h"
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

namespace pellora {
namespace {

// Notes the thread of every action performed, and passes everything on.
class ThreadNotingAccessibility final : public AccessibilityService {
 public:
  // Holds a reference only, so the wrapped service must outlive this object. Every call except
  // performAction forwards unchanged.
  explicit ThreadNotingAccessibility(AccessibilityService& inner) : inner_(inner) {}

  bool isProcessTrusted() const override { return inner_.isProcessTrusted(); }
  bool isProcessTrustedWithPrompt(bool prompt) override {
    return inner_.isProcessTrustedWithPrompt(prompt);
  }
  AccessibilityElementRef applicationElement(std::int32_t pid) override {
    return inner_.applicationElement(pid);
  }
  AccessibilityError setMessagingTimeout(const AccessibilityElementRef& element,
                                         float seconds) override {
    return inner_.setMessagingTimeout(element, seconds);
  }
  AttributeResult copyAttributeValue(const AccessibilityElementRef& element,
                                     std::string_view attribute) override {
    return inner_.copyAttributeValue(element, attribute);
  }
  ActionNamesResult copyActionNames(const AccessibilityElementRef& element) override {
    return inner_.copyActionNames(element);
  }
  // The lock covers only the push, so the inner call, which can block on the fake's answer delay,
  // runs unlocked and the two presses are not serialised by this wrapper.
  AccessibilityError performAction(const AccessibilityElementRef& element,
                                   std::string_view action) override {
    {
      std::lock_guard lock(mutex_);
      actionThreads_.push_back(std::this_thread::get_id());
    }
    return inner_.performAction(element, action);
  }

  // Returns a copy taken under the lock, so the caller can read it while background threads may
  // still append.
  std::vector<std::thread::id> actionThreads() const {
    std::lock_guard lock(mutex_);
    return actionThreads_;
  }

 private:
  AccessibilityService& inner_;
  // Mutable so that the const actionThreads accessor can lock it.
  mutable std::mutex mutex_;
  std::vector<std::thread::id> actionThreads_;
};

TEST(StatusItemTriggerServiceConcurrencyTest, PressesRunInTheBackgroundAndOnlyTheNewestReports) {
  MainQueueScheduler scheduler(2);
  FakeVisibilityService visibility;
  FakeWorkspace workspace;
  FakeApplicationFolders folders;
  FakeApplicationLifecycle lifecycle;
  FakeTerminationSignals signals;
  FakeSystemLog log;
  TopBarVisibilityEngine engine("com.quorlin.Pellora", [] { return "/Applications/Pellora.app"; },
                                {visibility, workspace, folders, lifecycle, signals, log});
  FakeAccessibility tree;
  // Makes the fake's answers take real time instead of returning at once, so the per-application
  // answer delays set below actually pass while a press is under way.
  tree.setBlocksForRealTime(true);
  ThreadNotingAccessibility accessibility(tree);
  FakeWindowList windows;
  FakeMouseEvents mouse;
  FakeScreenList screens;
  // A single 1440 by 900 screen whose visible frame stops 24 points short, giving the menu bar
  // band the items' frames fall into.
  screens.setScreens({{{0, 0, 1440, 900}, {0, 0, 1440, 876}}});

  std::vector<MenuBarAppItem> items;
  // Two running applications, pids 42 and 43, each with one pressable status item inside the menu
  // bar, placed at x 1042 and 1043.
  for (std::int32_t pid : {42, 43}) {
    MenuBarAppItem item;
    item.bundleIdentifier = "com.example.app" + std::to_string(pid);
    item.isRunning = true;
    workspace.addRunning({.pid = pid, .bundleIdentifier = item.bundleIdentifier});
    const auto node = tree.addMenuBarExtras(
        pid, {FakeAccessibility::StatusItem{.frame = Rect{1000.0 + pid, 2, 30, 22}}})[0];
    tree.setActions(node, {"AXPress"}, AccessibilityError::success);
    tree.setAnswerDelay(pid, 0.01);
    items.push_back(item);
  }

  // Captured so the feedback callback and the final checks can compare against the thread that
  // runs the main queue.
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::string> feedback;
  StatusItemTriggerService service(engine,
                                   {accessibility, workspace, windows, mouse, screens, scheduler});
  // Both triggers run inside one main-queue task, so the second one starts before anything from
  // the first can be delivered, making the first session the older one.
  scheduler.post([&] {
    for (const auto& item : items) {
      service.trigger(
          item, TriggerKind::leftClick, [] {}, [] {},
          [&, bundleID = item.bundleIdentifier](const std::optional<std::string>&) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            feedback.push_back(bundleID);
            // Leave time for the older session's outcome, which must be dropped.
            scheduler.postAfter(0.2, [&] { scheduler.stop(); });
          });
    }
  });
  // Ten seconds bounds the run if feedback never comes. Normally the stop posted 0.2 s after the
  // feedback ends it much sooner.
  scheduler.runFor(10);

  // Only the pid 43 item, triggered last, reports feedback. The first session's outcome is
  // discarded.
  EXPECT_EQ(feedback, std::vector<std::string>{"com.example.app43"});
  const auto threads = accessibility.actionThreads();
  EXPECT_EQ(threads.size(), 2u) << "both attempts had started";
  for (const auto thread : threads) {
    EXPECT_NE(thread, mainThread);
  }
  // Both presses succeeded, so neither session fell back to opening its application.
  EXPECT_TRUE(workspace.openedApplications().empty());
}

}  // namespace
}  // namespace pellora
