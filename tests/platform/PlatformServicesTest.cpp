#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "core/runtime/MainQueueScheduler.h"
#include "fakes/FakeSystemLog.h"
#include "platform/accessibility/UnavailableAccessibilityService.h"
#include "platform/lifecycle/LocalApplicationLifecycle.h"
#include "platform/signals/PosixTerminationSignals.h"
#include "platform/trigger/UnavailableWindowServer.h"

namespace pellora {
namespace {

TEST(UnavailableAccessibilityServiceTest, NeverTrustedAndEveryRequestFails) {
  FakeSystemLog log;
  UnavailableAccessibilityService accessibility(log);
  EXPECT_FALSE(accessibility.isProcessTrusted());
  EXPECT_FALSE(accessibility.isProcessTrustedWithPrompt(false));
  // Asking without a prompt logs nothing; only the request with a prompt writes one log line.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(accessibility.isProcessTrustedWithPrompt(true));
  EXPECT_EQ(log.lines().size(), 1u);

  // An element is still handed out for any pid, so callers get apiDisabled from each request
  // rather than a null element.
  const auto element = accessibility.applicationElement(42);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(accessibility.copyAttributeValue(element, "AXExtrasMenuBar").error,
            AccessibilityError::apiDisabled);
  EXPECT_EQ(accessibility.performAction(element, "AXPress"), AccessibilityError::apiDisabled);
  EXPECT_EQ(accessibility.copyActionNames(element).error, AccessibilityError::apiDisabled);
  EXPECT_EQ(accessibility.setMessagingTimeout(element, 0.15f), AccessibilityError::apiDisabled);
}

TEST(UnavailableWindowServerTest, ShowsNoWindowsAndMakesNoClicks) {
  UnavailableWindowServer server;
  EXPECT_TRUE(server.onScreenWindows().empty());
  EXPECT_EQ(server.cursorLocation(), std::nullopt);
  EXPECT_EQ(server.createMouseEvent(MouseEvents::Event::Type::leftMouseDown, Point{10, 10},
                                    MouseEvents::Event::Button::left),
            std::nullopt);
}

TEST(LocalApplicationLifecycleTest, TellsTheObserversThatStillWatch) {
  LocalApplicationLifecycle lifecycle;
  std::vector<std::string> told;
  auto first = lifecycle.observeWillTerminate([&] { told.push_back("first"); });
  std::unique_ptr<Subscription> third;
  auto second = lifecycle.observeWillTerminate([&] {
    told.push_back("second");
    third.reset();  // an observer may end another's subscription while being told
  });
  // Registered after second, so second's reset removes it before its turn comes.
  third = lifecycle.observeWillTerminate([&] { told.push_back("third"); });
  auto gone = lifecycle.observeWillTerminate([&] { told.push_back("gone"); });
  // A subscription destroyed before the notification is never told.
  gone.reset();

  lifecycle.notifyWillTerminate();
  // Those still subscribed are told in the order they registered.
  EXPECT_EQ(told, (std::vector<std::string>{"first", "second"}));
}

TEST(PosixTerminationSignalsTest, SignalsBecomeMainQueueTasksUntilUnwatched) {
  MainQueueScheduler scheduler(1);
  PosixTerminationSignals signals(scheduler);
  // The SIGINT disposition before any watch, compared at the end to show unwatching restores it.
  struct sigaction before {};
  sigaction(SIGINT, nullptr, &before);

  const auto mainThread = std::this_thread::get_id();
  int interrupts = 0;
  int terminations = 0;
  int hangUps = 0;
  auto interrupt = signals.watch(TerminationSignal::interrupt, [&] {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    ++interrupts;
    scheduler.stop();
  });
  auto terminate = signals.watch(TerminationSignal::terminate, [&] {
    ++terminations;
    scheduler.stop();
  });

  raise(SIGINT);
  // The counters move only inside runFor: each callback is run as a task on the queue, and the
  // check above makes sure it runs on this thread.
  scheduler.runFor(10);
  EXPECT_EQ(interrupts, 1);
  // SIGINT reaches only its own watcher, not the one for SIGTERM.
  EXPECT_EQ(terminations, 0);

  raise(SIGTERM);
  scheduler.runFor(10);
  EXPECT_EQ(terminations, 1);

  // A watch added while others are active works the same way.
  auto hangUp = signals.watch(TerminationSignal::hangUp, [&] {
    ++hangUps;
    scheduler.stop();
  });
  raise(SIGHUP);
  scheduler.runFor(10);
  EXPECT_EQ(hangUps, 1);
  // SIGHUP is not counted as a termination.
  EXPECT_EQ(terminations, 1);

  interrupt.reset();
  terminate.reset();
  hangUp.reset();
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler) << "the earlier disposition is back";
}

}  // namespace
}  // namespace pellora
