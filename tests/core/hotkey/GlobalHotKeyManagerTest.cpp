/*
 * Tests GlobalHotKeyManager against a fake event manager, a virtual-time scheduler and a fake log.
 * A registration installs one event handler and one hot key. A press on the event side only queues
 * the user handler, which runs when the scheduler is run. Re-registering replaces both the
 * combination and the handler. unregister or destruction releases everything and drops queued
 * presses. Events that are not the manager's are passed on, and refused installs or registrations
 * are logged once.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/hotkey/GlobalHotKeyManager.h"
#include "fakes/FakeHotKeyEventManager.h"
#include "fakes/FakeSystemLog.h"
#include "support/VirtualTimeScheduler.h"

namespace pellora {
namespace {

// Key code and modifier mask that registerDefaultToggle uses, as the first test checks.
constexpr std::uint32_t kB = 11;
constexpr std::uint32_t kOptionCommand = 2304;

class GlobalHotKeyManagerTest : public testing::Test {
 protected:
  // Captures calls by reference, so the counter must outlive every queued press.
  GlobalHotKeyManager::Handler counting(int& calls) {
    return [&calls] { ++calls; };
  }

  FakeHotKeyEventManager events_;
  VirtualTimeScheduler scheduler_;
  FakeSystemLog log_;
  // Declared after the fakes, so it is built after them and destroyed before them, while they are
  // still alive.
  GlobalHotKeyManager manager_{events_, scheduler_, log_};
};

TEST_F(GlobalHotKeyManagerTest, DefaultToggleIsOptionCommandBSignedVTRLOne) {
  int calls = 0;
  manager_.registerDefaultToggle(counting(calls));

  using HotKey = FakeHotKeyEventManager::HotKey;
  // Exactly one hot key, with the identifier pair the test name describes, and one installed
  // handler.
  EXPECT_EQ(events_.registeredHotKeys(),
            (std::vector<HotKey>{{kB, kOptionCommand, {0x5654524C, 1}}}));
  EXPECT_EQ(events_.installedHandlerCount(), 1u);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(GlobalHotKeyManagerTest, EachPressRunsTheHandlerOnceOnTheMainQueue) {
  int calls = 0;
  manager_.registerDefaultToggle(counting(calls));

  // press returns the status the installed handler gave. The handler only queues the call, so the
  // count stays 0 until runReady.
  EXPECT_EQ(events_.press(kB, kOptionCommand), HotKeyEventManager::kNoError);
  EXPECT_EQ(calls, 0) << "the handler must not run on the event thread";
  scheduler_.runReady();
  EXPECT_EQ(calls, 1);

  // Two presses queue two calls, and one runReady runs both: 1 + 2 = 3.
  events_.press(kB, kOptionCommand);
  events_.press(kB, kOptionCommand);
  scheduler_.runReady();
  EXPECT_EQ(calls, 3);
}

TEST_F(GlobalHotKeyManagerTest, RegisteringTwiceLeavesOneRegistrationAndOnlyTheSecondHandler) {
  int first = 0;
  int second = 0;
  manager_.registerDefaultToggle(counting(first));
  manager_.registerDefaultToggle(counting(second));

  EXPECT_EQ(events_.registeredHotKeys().size(), 1u);
  EXPECT_EQ(events_.installedHandlerCount(), 1u);
  EXPECT_TRUE(log_.lines().empty()) << "the second registration must not collide with the first";

  events_.press(kB, kOptionCommand);
  scheduler_.runReady();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // A zero count shows no release targeted something the fake did not know.
  EXPECT_EQ(events_.unknownReleaseCount(), 0);
}

TEST_F(GlobalHotKeyManagerTest, ReRegisteringMovesTheShortcutToTheNewCombination) {
  int calls = 0;
  manager_.registerDefaultToggle(counting(calls));
  manager_.registerHotKey(kB, kOptionCommand | HotKeyEventManager::kShiftKey, counting(calls));

  // The old combination no longer matches any registration, so the fake reports nothing delivered.
  EXPECT_EQ(events_.press(kB, kOptionCommand), std::nullopt);
  EXPECT_EQ(events_.press(kB, kOptionCommand | HotKeyEventManager::kShiftKey),
            HotKeyEventManager::kNoError);
  scheduler_.runReady();
  EXPECT_EQ(calls, 1);
}

struct ForeignEvent {
  std::string name;
  std::optional<HotKeyIdentifier> identifier;
};

// Makes test output show the row's name instead of its bytes.
void PrintTo(const ForeignEvent& row, std::ostream* out) {
  *out << row.name;
}

class GlobalHotKeyManagerForeignEventTest : public GlobalHotKeyManagerTest,
                                            public testing::WithParamInterface<ForeignEvent> {};

TEST_P(GlobalHotKeyManagerForeignEventTest, IsLeftToOtherHandlers) {
  int otherCalls = 0;
  // Installed before the manager's handler, so it is older and sees the event second.
  events_.installEventHandler([&otherCalls](std::optional<HotKeyIdentifier>) {
    ++otherCalls;
    return HotKeyEventManager::kNoError;
  });
  int calls = 0;
  manager_.registerDefaultToggle(counting(calls));

  // The manager's handler is newer, so it sees the event first and must pass it on.
  EXPECT_EQ(events_.deliver(GetParam().identifier), HotKeyEventManager::kNoError);
  EXPECT_EQ(otherCalls, 1);
  scheduler_.runUntilIdle();
  EXPECT_EQ(calls, 0);
}

// Rows: another signature, the manager's signature with id 2, the byte-swapped signature, and no
// identifier at all.
INSTANTIATE_TEST_SUITE_P(
    Events, GlobalHotKeyManagerForeignEventTest,
    testing::Values(ForeignEvent{"otherSignature", HotKeyIdentifier{fourCharCode("ABCD"), 1}},
                    ForeignEvent{"otherId", HotKeyIdentifier{fourCharCode("VTRL"), 2}},
                    ForeignEvent{"byteSwappedSignature", HotKeyIdentifier{0x4C525456, 1}},
                    ForeignEvent{"noIdentifier", std::nullopt}),
    [](const testing::TestParamInfo<ForeignEvent>& event) { return event.param.name; });

TEST_F(GlobalHotKeyManagerTest, ForeignEventWithNoOtherHandlerIsReportedNotHandled) {
  int calls = 0;
  manager_.registerDefaultToggle(counting(calls));
  // Right signature but an unused id. With no other handler, the not-handled status reaches the
  // caller.
  EXPECT_EQ(events_.deliver(HotKeyIdentifier{fourCharCode("VTRL"), 7}),
            HotKeyEventManager::kEventNotHandled);
  scheduler_.runUntilIdle();
  EXPECT_EQ(calls, 0);
}

TEST_F(GlobalHotKeyManagerTest, UnregisterIsIdempotentAndReleasesEverythingOnce) {
  // Calling it before any registration must release nothing.
  manager_.unregister();  // nothing registered yet
  EXPECT_EQ(events_.unknownReleaseCount(), 0);

  int calls = 0;
  manager_.registerDefaultToggle(counting(calls));
  manager_.unregister();
  manager_.unregister();

  EXPECT_TRUE(events_.registeredHotKeys().empty());
  EXPECT_EQ(events_.installedHandlerCount(), 0u);
  EXPECT_EQ(events_.unknownReleaseCount(), 0);
  EXPECT_EQ(events_.press(kB, kOptionCommand), std::nullopt);
}

TEST_F(GlobalHotKeyManagerTest, PressQueuedBeforeUnregisterDoesNothingAfterIt) {
  int calls = 0;
  manager_.registerDefaultToggle(counting(calls));
  events_.press(kB, kOptionCommand);
  // The press is already queued, but the call it runs afterwards must find the registration gone.
  manager_.unregister();
  scheduler_.runUntilIdle();
  EXPECT_EQ(calls, 0);
}

TEST_F(GlobalHotKeyManagerTest, DestroyingTheManagerUnregistersAndDropsQueuedPresses) {
  int calls = 0;
  {
    GlobalHotKeyManager scoped(events_, scheduler_, log_);
    scoped.registerHotKey(kB, HotKeyEventManager::kControlKey, counting(calls));
    events_.press(kB, HotKeyEventManager::kControlKey);
  }
  EXPECT_TRUE(events_.registeredHotKeys().empty());
  EXPECT_EQ(events_.installedHandlerCount(), 0u);
  scheduler_.runUntilIdle();
  EXPECT_EQ(calls, 0);
}

// handlersLeftInstalled is how many event handlers remain after the failed registration and before
// unregister.
struct FailureCase {
  std::string name;
  HotKeyEventManager::Status installStatus;
  HotKeyEventManager::Status registerStatus;
  std::string logLine;
  std::size_t handlersLeftInstalled;
};

void PrintTo(const FailureCase& row, std::ostream* out) {
  *out << row.name;
}

class GlobalHotKeyManagerFailureTest : public GlobalHotKeyManagerTest,
                                       public testing::WithParamInterface<FailureCase> {};

TEST_P(GlobalHotKeyManagerFailureTest, IsLoggedOnceAndCleanedUpByUnregister) {
  const FailureCase& row = GetParam();
  events_.setInstallStatus(row.installStatus);
  events_.setRegisterStatus(row.registerStatus);
  int calls = 0;
  manager_.registerDefaultToggle(counting(calls));

  // Exactly one log line per failure, and no hot key stays registered.
  EXPECT_EQ(log_.lines(), std::vector<std::string>{row.logLine});
  EXPECT_TRUE(events_.registeredHotKeys().empty());
  // A refused install leaves 0 handlers. A refused hot key leaves the installed handler, 1, until
  // unregister removes it.
  EXPECT_EQ(events_.installedHandlerCount(), row.handlersLeftInstalled);

  manager_.unregister();
  EXPECT_EQ(events_.installedHandlerCount(), 0u);
  EXPECT_EQ(events_.unknownReleaseCount(), 0);

  // A later registration, once the platform allows it, works.
  events_.setInstallStatus(HotKeyEventManager::kNoError);
  events_.setRegisterStatus(HotKeyEventManager::kNoError);
  manager_.registerDefaultToggle(counting(calls));
  events_.press(kB, kOptionCommand);
  scheduler_.runReady();
  EXPECT_EQ(calls, 1);
}

// The log line is the refused call's name followed by the status it returned.
INSTANTIATE_TEST_SUITE_P(
    Failures, GlobalHotKeyManagerFailureTest,
    testing::Values(FailureCase{"installRefused", -50, HotKeyEventManager::kNoError,
                                "[Vantrel] InstallEventHandler failed: -50", 0},
                    FailureCase{"hotKeyRefused", HotKeyEventManager::kNoError,
                                HotKeyEventManager::kHotKeyInvalid,
                                "[Vantrel] RegisterEventHotKey failed: -9879", 1}),
    [](const testing::TestParamInfo<FailureCase>& failure) { return failure.param.name; });

TEST_F(GlobalHotKeyManagerTest, CombinationTakenByAnotherProgramIsLoggedAndNeverFires) {
  // Registers the same combination under another signature first, so the manager's registration is
  // refused.
  ASSERT_EQ(events_.registerHotKey(kB, kOptionCommand, {fourCharCode("OTHR"), 1}).status,
            HotKeyEventManager::kNoError);
  int calls = 0;
  manager_.registerDefaultToggle(counting(calls));

  EXPECT_EQ(log_.lines(), std::vector<std::string>{"[Vantrel] RegisterEventHotKey failed: -9878"});
  events_.press(kB, kOptionCommand);
  scheduler_.runUntilIdle();
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace pellora
