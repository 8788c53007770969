/*
 * Exercises VisibilityBridge against service libraries chosen by path: a missing one, one without
 * invalidation, one that returns nothing, one that refuses activation, and the full library, which
 * StandInControl steers and observes through its journal. Failures found before the service is
 * reached are delivered inside MBVisibilityActivate, with codes 100, 101 and 102 in kDomain.
 * Answers from the service arrive later and reach the completion only when the test drains the
 * VirtualTimeScheduler's ready tasks. The last tests drive TopBarVisibilityEngine through the
 * bridge and then a separate holder process, checking the order of activate and invalidate
 * entries.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>
#include <stdexcept>

#include "StandInControl.h"
#include "bridge/VisibilityBridge.h"
#include "core/visibility/TopBarVisibilityEngine.h"
#include "fakes/FakeApplicationFolders.h"
#include "fakes/FakeApplicationLifecycle.h"
#include "fakes/FakeSystemLog.h"
#include "fakes/FakeTerminationSignals.h"
#include "fakes/FakeVisibilityService.h"
#include "fakes/FakeWorkspace.h"
#include "support/ChildProcess.h"
#include "support/TemporaryDirectory.h"
#include "support/VirtualTimeScheduler.h"

namespace pellora {
namespace {

using testing::StandInControl;
constexpr const char* kDomain = "com.feldspire.Vantrel.Visibility";

// Holds what one completion received; in each failing case below the assertion is null and the
// error is set, while a success has an assertion and no error.
struct Outcome {
  std::shared_ptr<VisibilityAssertion> assertion;
  std::optional<VisibilityError> error;
};

class VisibilityBridgeTest : public ::testing::Test {
 protected:
  // Starts an activation; the outcome lands in the returned slot when the completion runs.
  std::shared_ptr<std::optional<Outcome>> activate(VisibilityBridge& bridge,
                                                   std::vector<std::string> allowed,
                                                   std::vector<std::int64_t> items = {0, 1}) {
    // The slot is shared with the completion, so an answer that comes after this function returns
    // still has somewhere to land; an empty optional means not yet answered.
    auto slot = std::make_shared<std::optional<Outcome>>();
    bridge.MBVisibilityActivate(items, allowed, [slot](auto assertion, auto error) {
      EXPECT_FALSE(slot->has_value()) << "completion called twice";
      *slot = Outcome{std::move(assertion), std::move(error)};
    });
    return slot;
  }

  // Runs the main queue until the slot is filled; the service answers on a thread of its own.
  bool arrives(const std::shared_ptr<std::optional<Outcome>>& slot) {
    // Each poll drains the ready main tasks, because the service's answer only reaches the
    // completion through the scheduler. Returns false if the slot is still empty when the limit
    // given to eventually runs out.
    return testing::eventually(10, [&] {
      scheduler.runReady();
      return slot->has_value();
    });
  }

  VirtualTimeScheduler scheduler;
  FakeSystemLog log;
};

TEST_F(VisibilityBridgeTest, MissingOrIncompleteServiceIsUnavailable) {
  // A path that does not exist and a library without invalidation must both read as unavailable,
  // and activation then fails with code 100 before any service is reached.
  for (const char* path : {"/nonexistent/MenuBarClientCore", PELLORA_STANDIN_WITHOUT_INVALIDATE}) {
    VisibilityBridge bridge(scheduler, log, path);
    EXPECT_FALSE(bridge.MBVisibilityIsAvailable()) << path;
    const auto outcome = activate(bridge, {"com.example.a"});
    ASSERT_TRUE(outcome->has_value()) << "delivered before activate returns";
    EXPECT_EQ((*outcome)->assertion, nullptr);
    EXPECT_EQ(
        (*outcome)->error,
        (VisibilityError{kDomain, 100, "MenuBarClientCore is unavailable on this macOS version."}));
    // Invalidating a null assertion must be accepted and leave nothing queued, which the
    // pending-task count after the loop confirms.
    bridge.MBVisibilityInvalidate(nullptr);
  }
  EXPECT_EQ(scheduler.pendingMainTaskCount(), 0u);
}

TEST_F(VisibilityBridgeTest, ServiceThatMakesNothingGivesError101AtOnce) {
  VisibilityBridge bridge(scheduler, log, PELLORA_STANDIN_RETURNS_NOTHING);
  // This library loads and counts as available, so failing to build an assertion shows up as code
  // 101 rather than 100.
  EXPECT_TRUE(bridge.MBVisibilityIsAvailable());
  const auto outcome = activate(bridge, {"com.example.a"});
  ASSERT_TRUE(outcome->has_value());
  EXPECT_EQ((*outcome)->assertion, nullptr);
  EXPECT_EQ((*outcome)->error,
            (VisibilityError{kDomain, 101,
                             "Failed to instantiate menu bar visibility configuration or "
                             "assertion."}));
}

TEST_F(VisibilityBridgeTest, ACompletionThatThrowsIsStillCalledExactlyOnce) {
  // Each path fails at a different stage, giving codes 100, 101 and 102 in that order.
  const std::vector<std::pair<const char*, std::int64_t>> cases = {
      {"/nonexistent/MenuBarClientCore", 100},
      {PELLORA_STANDIN_RETURNS_NOTHING, 101},
      {PELLORA_STANDIN_FAILS_ACTIVATION, 102},
  };
  for (const auto& [path, code] : cases) {
    VisibilityBridge bridge(scheduler, log, path);
    std::vector<std::int64_t> codes;
    // The completion throws, yet the exception must not escape MBVisibilityActivate and must not
    // cause a second call; the one-element codes vector proves both.
    EXPECT_NO_THROW(
        bridge.MBVisibilityActivate({0}, {"com.example.a"},
                                    [&codes](auto, std::optional<VisibilityError> error) {
                                      // Records 0 for an answer without an error, so an unexpected
                                      // success shows up as a mismatch.
                                      codes.push_back(error ? error->code : 0);
                                      throw std::runtime_error("view is gone");
                                    }))
        << path;
    EXPECT_EQ(codes, std::vector<std::int64_t>{code}) << path;
  }
}

TEST_F(VisibilityBridgeTest, FailureRaisedDuringActivationGivesError102AtOnce) {
  VisibilityBridge bridge(scheduler, log, PELLORA_STANDIN_FAILS_ACTIVATION);
  const auto outcome = activate(bridge, {"com.example.a"});
  ASSERT_TRUE(outcome->has_value());
  // The code 102 message joins the raised failure's name and reason with ": ".
  EXPECT_EQ((*outcome)->error,
            (VisibilityError{kDomain, 102, "PVSActivationRefused: activation refused"}));
}

class StandInBridgeTest : public VisibilityBridgeTest {
 protected:
  // Resets the control before each test, so the journal holds only this test's entries.
  void SetUp() override { control.reset(); }

  StandInControl control{PELLORA_STANDIN_FULL};
  // Control and bridge name the same library, so the control's journal and counts reflect exactly
  // what this bridge asked for.
  VisibilityBridge bridge{scheduler, log, PELLORA_STANDIN_FULL};
};

TEST_F(StandInBridgeTest, ActivationArrivesOnTheMainQueueAndHoldsTheAllowList) {
  ASSERT_TRUE(bridge.MBVisibilityIsAvailable());
  std::vector<std::int64_t> items;
  for (std::int64_t item = 0; item < 64; ++item) {
    items.push_back(item);
  }
  const auto outcome = activate(bridge, {"com.example.b", "com.example.a"}, items);
  EXPECT_FALSE(outcome->has_value()) << "the service answers later";
  ASSERT_TRUE(arrives(outcome));
  ASSERT_NE((*outcome)->assertion, nullptr);
  EXPECT_EQ((*outcome)->error, std::nullopt);
  // The allow list reaches the service in the order given, not sorted.
  EXPECT_EQ(control.allowedInForce(), "com.example.b,com.example.a");
  ASSERT_EQ(control.journal().size(), 1u);
  const std::string activated = control.journal()[0];
  EXPECT_TRUE(activated.ends_with(" items=64 allowed=com.example.b,com.example.a")) << activated;

  bridge.MBVisibilityInvalidate((*outcome)->assertion);
  EXPECT_EQ(control.activeCount(), 0);
  // A journal entry starts with "activate " (9 characters) followed by the assertion id up to the
  // next space. For an entry such as "activate 7 items=64 ...", this gives "7", which the
  // invalidate entry must repeat.
  const std::string id = activated.substr(9, activated.find(' ', 9) - 9);
  EXPECT_EQ(control.journal().back(), "invalidate " + id);
  bridge.MBVisibilityInvalidate((*outcome)->assertion);
  EXPECT_EQ(control.journal().size(), 2u) << "a second invalidation changes nothing";
}

TEST_F(StandInBridgeTest, EmptyListsArePassedAsLists) {
  // Empty item and allow lists still yield an assertion; the journal shows items=0 and an empty
  // allowed= field.
  const auto outcome = activate(bridge, {}, {});
  ASSERT_TRUE(arrives(outcome));
  ASSERT_NE((*outcome)->assertion, nullptr);
  ASSERT_EQ(control.journal().size(), 1u);
  EXPECT_TRUE(control.journal()[0].ends_with(" items=0 allowed=")) << control.journal()[0];
  bridge.MBVisibilityInvalidate((*outcome)->assertion);
}

TEST_F(StandInBridgeTest, RaisedFailureWithoutAReasonKeepsTheSeparator) {
  // A raised failure with a null reason still keeps ": " after the name, and no assertion stays
  // active.
  control.raiseOnNextActivation("PVSBadConfiguration", nullptr);
  const auto outcome = activate(bridge, {"com.example.a"});
  ASSERT_TRUE(outcome->has_value());
  EXPECT_EQ((*outcome)->error, (VisibilityError{kDomain, 102, "PVSBadConfiguration: "}));
  EXPECT_EQ(control.activeCount(), 0);
}

TEST_F(StandInBridgeTest, ErrorReportedByTheServiceArrivesOnTheMainQueueAsIs) {
  // An error reported by the service itself arrives later through the main queue, keeping the
  // service's own domain, code and message instead of kDomain.
  control.failNextActivation("com.example.standin", 7, "went wrong");
  const auto outcome = activate(bridge, {"com.example.a"});
  EXPECT_FALSE(outcome->has_value());
  ASSERT_TRUE(arrives(outcome));
  EXPECT_EQ((*outcome)->assertion, nullptr);
  EXPECT_EQ((*outcome)->error, (VisibilityError{"com.example.standin", 7, "went wrong"}));
}

TEST_F(StandInBridgeTest, InvalidationFailureIsLoggedOnceAndSwallowed) {
  const auto outcome = activate(bridge, {"com.example.a"});
  ASSERT_TRUE(arrives(outcome));
  // The failing invalidation writes exactly one log line and leaves the assertion active; the
  // second call below then ends it and logs nothing more.
  control.raiseOnNextInvalidation("PVSInvalidState", "already gone");
  bridge.MBVisibilityInvalidate((*outcome)->assertion);
  EXPECT_EQ(log.lines(), std::vector<std::string>{
                             "[Vantrel] MBVisibilityInvalidate caught exception PVSInvalidState: "
                             "already gone"});
  EXPECT_EQ(control.activeCount(), 1);
  bridge.MBVisibilityInvalidate((*outcome)->assertion);
  EXPECT_EQ(control.activeCount(), 0);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(StandInBridgeTest, ForeignAssertionsAreIgnoredAndDroppedOnesEnd) {
  // This assertion was not made by the bridge, so invalidating it must neither throw nor change
  // the control's count.
  bridge.MBVisibilityInvalidate(
      std::make_shared<FakeVisibilityService::Assertion>(1, std::make_shared<int>(0)));
  auto outcome = activate(bridge, {"com.example.a"});
  ASSERT_TRUE(arrives(outcome));
  EXPECT_EQ(control.activeCount(), 1);
  // Dropping the test's reference makes the count fall to zero without any invalidate call.
  outcome->reset();
  EXPECT_EQ(control.activeCount(), 0) << "an assertion let go of ends its hiding";
}

TEST_F(StandInBridgeTest, EngineAdoptsTheNewAssertionBeforeEndingTheOldOne) {
  FakeWorkspace workspace;
  FakeApplicationFolders folders;
  FakeApplicationLifecycle lifecycle;
  FakeTerminationSignals signals;
  TopBarVisibilityEngine engine("com.quorlin.Pellora",
                                [] { return std::filesystem::path("/Applications/Pellora.app"); },
                                {bridge, workspace, folders, lifecycle, signals, log});
  // Polls until the engine reports active with the expected count, draining ready main tasks on
  // each pass.
  auto settled = [&](int expectedCount) {
    return testing::eventually(10, [&] {
      scheduler.runReady();
      return engine.status() == VisibilityEngineStatus::active(expectedCount);
    });
  };
  engine.apply(true, {"com.example.a"}, 1);
  ASSERT_TRUE(settled(1));
  // Reapplying with a longer allow list must produce the second activation before the first
  // assertion is invalidated; journal entries 0, 1 and 2 check that order.
  engine.apply(true, {"com.example.a", "com.example.b"}, 2);
  ASSERT_TRUE(settled(2));

  const auto journal = control.journal();
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_TRUE(journal[0].starts_with("activate "));
  EXPECT_TRUE(journal[1].starts_with("activate "));
  EXPECT_NE(journal[1].find("com.example.b"), std::string::npos);
  EXPECT_EQ(journal[2], "invalidate " + journal[0].substr(9, journal[0].find(' ', 9) - 9));
  // Exactly one assertion stays active after the swap, and only releaseAssertion ends it.
  EXPECT_EQ(control.activeCount(), 1);
  engine.releaseAssertion();
  EXPECT_EQ(control.activeCount(), 0);
}

// A real process holds an assertion through the engine and the bridge while its background pool
// is busy; a termination signal must give the assertion back and end the process with status 0,
// destroying nothing the busy threads use.
TEST(TerminationReleaseTest, SignalReleasesTheAssertionAndExitsWithZero) {
  // Each signal gets a fresh temporary folder and child process, so one run's journal or marker
  // files cannot satisfy the other run's checks.
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    pellora::testing::TemporaryDirectory temp;
    std::filesystem::create_directories(temp / "Applications");
    const auto journalFile = temp / "journal";
    const auto readyFile = temp / "ready";
    // Starts the holder program with the library, its Applications folder and the ready file; the
    // environment variable names the journal file that the lambda below reads line by line.
    pellora::testing::ChildProcess holder(
        PELLORA_VISIBILITY_HOLDER,
        {PELLORA_STANDIN_FULL, (temp / "Applications").string(), readyFile.string()},
        {"PELLORA_VISIBILITY_STANDIN_JOURNAL=" + journalFile.string()});

    auto lines = [&] {
      std::vector<std::string> result;
      std::istringstream text(pellora::testing::readFile(journalFile));
      for (std::string line; std::getline(text, line);) {
        result.push_back(line);
      }
      return result;
    };
    // "holding" is written once the engine reports the assertion in force, so exactly one activate
    // line must exist by then.
    ASSERT_TRUE(pellora::testing::eventually(
        20, [&] { return pellora::testing::readFile(readyFile) == "holding"; }));
    ASSERT_EQ(lines().size(), 1u);
    const std::string activated = lines()[0];
    ASSERT_TRUE(activated.starts_with("activate ")) << activated;
    EXPECT_NE(activated.find("com.example.pinned"), std::string::npos);

    // Waits for the -busy marker, so both background tasks are running on the shared work when the
    // signal arrives.
    const auto busyFile = temp / "ready-busy";
    ASSERT_TRUE(
        pellora::testing::eventually(20, [&] { return std::filesystem::exists(busyFile); }));

    holder.sendSignal(signal);
    const auto ending = holder.waitForEnd(20);
    ASSERT_TRUE(ending);
    // The child must end as Ending{true, 0, 0}, matching the exit with status 0 described above.
    EXPECT_EQ(*ending, (pellora::testing::ChildProcess::Ending{true, 0, 0}));
    // No -destroyed marker means the static shared work was not destroyed while the busy tasks
    // were still using it.
    EXPECT_FALSE(std::filesystem::exists(temp / "ready-destroyed"));
    // The journal must hold exactly the activation and its matching invalidation, nothing more.
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  activated, "invalidate " + activated.substr(9, activated.find(' ', 9) - 9)}));
  }
}

}  // namespace
}  // namespace pellora
