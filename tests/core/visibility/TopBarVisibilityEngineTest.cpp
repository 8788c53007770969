/*
 * Exercises TopBarVisibilityEngine against fakes for the visibility service, workspace,
 * application folders, lifecycle, termination signals and log, then checks status, completion
 * results, the activations asked of the service and the assertions it invalidated. The fixture
 * builds one engine per test and records every status it reports. Each activation is answered by
 * hand through service.succeed or service.fail, so a test decides exactly when the asynchronous
 * answer arrives and in what order. Free-standing tests cover status equality, the static
 * allow-list computation, the Applications-folder check and the default identifier and location
 * providers.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/visibility/TopBarVisibilityEngine.h"
#include "fakes/FakeApplicationFolders.h"
#include "fakes/FakeApplicationLifecycle.h"
#include "fakes/FakeSystemLog.h"
#include "fakes/FakeTerminationSignals.h"
#include "fakes/FakeVisibilityService.h"
#include "fakes/FakeWorkspace.h"
#include "support/TemporaryDirectory.h"

namespace pellora {

// Lets gtest print a status as case(count, "message") in failed expectations. It has to stay in
// the status's own namespace, outside the anonymous one, so argument-dependent lookup finds it.
void PrintTo(const VisibilityEngineStatus& status, std::ostream* out) {
  *out << rawValue(status.statusCase()) << "(" << status.hiddenCount() << ", \"" << status.message()
       << "\")";
}

namespace {

using Status = VisibilityEngineStatus;
using Engine = TopBarVisibilityEngine;
// The engine's own bundle identifier; the activation test expects it in the allow list.
constexpr const char* kOwn = "com.quorlin.Pellora";

// Holds the fakes as members, so the engine built in the constructor sees the same objects the
// tests configure and inspect.
class TopBarVisibilityEngineTest : public ::testing::Test {
 protected:
  TopBarVisibilityEngineTest() {
    // Three running applications: a system-prefixed one that the activation test expects to be
    // allowed, an ordinary one used as the hidden probe, and one with no identifier, which adds
    // nothing to the allow list.
    workspace.addRunning({.pid = 5, .bundleIdentifier = "com.apple.Safari"});
    workspace.addRunning({.pid = 6, .bundleIdentifier = "com.example.other"});
    workspace.addRunning({.pid = 7});
    engine = makeEngine();
  }

  std::unique_ptr<Engine> makeEngine() {
    // The location is read through the lambda on each call, so a test can move bundleURL after
    // construction and the next apply sees the new path.
    auto made = std::make_unique<Engine>(
        kOwn, [this] { return bundleURL; },
        Engine::Ports{service, workspace, folders, lifecycle, signals, log});
    made->onStatusChange = [this](const Status& status) { statusChanges.push_back(status); };
    return made;
  }

  Engine::Completion recordInto(std::vector<bool>& results) {
    // The completion captures results by reference, so the vector must outlive any activation that
    // is still pending.
    return [&results](bool inForce) { results.push_back(inForce); };
  }

  // Applies and answers the activation; returns the new assertion's id.
  int activate(std::set<std::string> pinned, int count = 1) {
    // The new request's index is the fake's activation count before apply; succeed answers that
    // index and returns the granted assertion's id.
    const std::size_t index = service.activationCount();
    engine->apply(true, std::move(pinned), count);
    EXPECT_EQ(service.activationCount(), index + 1);
    return service.succeed(index);
  }

  // Never answers by itself; each test settles every activation explicitly.
  FakeVisibilityService service;
  FakeWorkspace workspace;
  FakeApplicationFolders folders;
  FakeApplicationLifecycle lifecycle;
  FakeTerminationSignals signals;
  FakeSystemLog log;
  // Starts inside /Applications so apply can activate; tests move it elsewhere to reach the folder
  // check.
  std::filesystem::path bundleURL = "/Applications/Pellora.app";
  // Every status passed to onStatusChange, in order; setStatus only reports real changes.
  std::vector<Status> statusChanges;
  std::unique_ptr<Engine> engine;
};

TEST_F(TopBarVisibilityEngineTest, FreshEngineIsDisabledAndHidesNothing) {
  EXPECT_EQ(engine->status(), Status::disabled());
  EXPECT_FALSE(engine->isBundleCurrentlyHidden("com.example.other"));
  EXPECT_FALSE(engine->isTemporarilyExpanded());
  EXPECT_EQ(engine->temporaryRevealedBundleID(), std::nullopt);
  // The engine registers one lifecycle observer and three signal watches as soon as it is built.
  EXPECT_EQ(lifecycle.observerCount(), 1u);
  EXPECT_EQ(signals.watchCount(), 3u);  // SIGTERM, SIGINT and SIGHUP
}

TEST_F(TopBarVisibilityEngineTest, HidingOffNeverCallsTheService) {
  std::vector<bool> results;
  // With hiding off, the completion runs at once with true, nothing is asked of the service, and
  // the unchanged status sends no notification.
  engine->apply(false, {"com.example.pinned"}, 4, recordInto(results));
  EXPECT_EQ(results, std::vector{true});
  EXPECT_EQ(service.activationCount(), 0u);
  EXPECT_EQ(engine->status(), Status::disabled());
  EXPECT_TRUE(statusChanges.empty());
}

TEST_F(TopBarVisibilityEngineTest, ActivationAllowsOwnSystemRunningSystemAndPinnedBundles) {
  std::vector<bool> results;
  // The completion and the status both wait for the service's answer; until then status stays
  // disabled.
  engine->apply(true, {"com.example.pinned"}, 3, recordInto(results));
  ASSERT_EQ(service.activationCount(), 1u);
  EXPECT_EQ(engine->status(), Status::disabled()) << "nothing is in force before the answer";
  EXPECT_TRUE(results.empty());

  const auto& activation = service.activation(0);
  // The request carries system items 0 through 63, 64 entries in all.
  EXPECT_EQ(activation.systemItems.size(), 64u);
  EXPECT_EQ(activation.systemItems.front(), 0);
  EXPECT_EQ(activation.systemItems.back(), 63);
  // The sorted list merges the default system identifiers, the running system-prefixed
  // application, the pinned identifier and the own identifier; the running ordinary application
  // stays out.
  EXPECT_EQ(activation.allowed, (std::vector<std::string>{
                                    "com.apple.MenuBarAgent", "com.apple.Safari", "com.apple.Siri",
                                    "com.apple.Spotlight", "com.apple.TextInputMenuAgent",
                                    "com.apple.campo", "com.apple.controlcenter",
                                    "com.apple.systemuiserver", "com.example.pinned", kOwn}));

  service.succeed(0);
  EXPECT_EQ(results, std::vector{true});
  EXPECT_EQ(engine->status(), Status::active(3));
  EXPECT_TRUE(engine->status().isHidingActive());
  EXPECT_EQ(statusChanges, std::vector{Status::active(3)});
  EXPECT_TRUE(engine->isBundleCurrentlyHidden("com.example.other"));
  EXPECT_FALSE(engine->isBundleCurrentlyHidden("com.example.pinned"));
  EXPECT_FALSE(engine->isBundleCurrentlyHidden(kOwn));
}

TEST_F(TopBarVisibilityEngineTest, UnavailableServiceIsReportedBeforeTheFolderTest) {
  // The service is missing and the bundle sits outside Applications, so the unavailable status
  // shows that availability is checked first.
  service.available = false;
  bundleURL = "/Users/me/Downloads/Pellora.app";
  std::vector<bool> results;
  engine->apply(true, {}, 0, recordInto(results));
  EXPECT_EQ(engine->status(), Status::unavailableOnOS());
  EXPECT_EQ(results, std::vector{false});
  EXPECT_EQ(service.activationCount(), 0u);
}

TEST_F(TopBarVisibilityEngineTest, ProgramOutsideTheApplicationsFolderCannotHide) {
  // Once an assertion is held, moving the bundle out makes apply report needsApplicationsFolder,
  // fail the completion and invalidate the held assertion, so nothing stays hidden.
  const int first = activate({"com.example.pinned"});
  bundleURL = "/Users/me/Downloads/Pellora.app";
  EXPECT_FALSE(engine->isRunningFromApplications());
  std::vector<bool> results;
  engine->apply(true, {"com.example.pinned"}, 1, recordInto(results));
  EXPECT_EQ(engine->status(), Status::needsApplicationsFolder());
  EXPECT_EQ(results, std::vector{false});
  EXPECT_EQ(service.invalidated(), std::vector{first});
  EXPECT_FALSE(engine->isBundleCurrentlyHidden("com.example.other"));
}

TEST_F(TopBarVisibilityEngineTest, SameAllowListOnlyUpdatesTheCount) {
  // An unchanged allow list asks for no new activation; the status simply takes the new count, 3
  // to 7, and the completion runs with true at once.
  activate({"com.example.pinned"}, 3);
  std::vector<bool> results;
  engine->apply(true, {"com.example.pinned"}, 7, recordInto(results));
  EXPECT_EQ(service.activationCount(), 1u);
  EXPECT_EQ(engine->status(), Status::active(7));
  EXPECT_EQ(results, std::vector{true});
}

TEST_F(TopBarVisibilityEngineTest, OnlyTheLatestOfOverlappingActivationsIsAdopted) {
  // Both answer orders must end the same way: the older request completes with false, its
  // assertion is invalidated, and only the newer list is in force (b allowed, a hidden).
  for (const bool newerAnswersFirst : {false, true}) {
    SCOPED_TRACE(newerAnswersFirst ? "newer answers first" : "older answers first");
    // The engine goes before the service is reassigned, so the fresh service starts at zero
    // activations and the assertion count below is exact.
    engine.reset();
    service = FakeVisibilityService();
    engine = makeEngine();
    std::vector<bool> older;
    std::vector<bool> newer;
    engine->apply(true, {"com.example.a"}, 1, recordInto(older));
    engine->apply(true, {"com.example.b"}, 2, recordInto(newer));
    ASSERT_EQ(service.activationCount(), 2u);

    int olderID = 0;
    int newerID = 0;
    if (newerAnswersFirst) {
      newerID = service.succeed(1);
      olderID = service.succeed(0);
    } else {
      olderID = service.succeed(0);
      newerID = service.succeed(1);
    }
    EXPECT_EQ(older, std::vector{false});
    EXPECT_EQ(newer, std::vector{true});
    EXPECT_EQ(service.invalidated(), std::vector{olderID});
    EXPECT_EQ(service.liveAssertions(), 1) << "the stale assertion is not kept";
    EXPECT_EQ(engine->status(), Status::active(2));
    EXPECT_TRUE(engine->isBundleCurrentlyHidden("com.example.a"));
    EXPECT_FALSE(engine->isBundleCurrentlyHidden("com.example.b"));
    EXPECT_NE(olderID, newerID);
  }
}

// The old assertion stays until the new one is granted, so nothing is ever unhidden in between.
// Before the answer, b is still hidden under the old list. When the old id is given back, the hook
// sees the new list already adopted (b shown) and hiding still in force (other hidden).
TEST_F(TopBarVisibilityEngineTest, NewAllowListIsAdoptedBeforeTheOldAssertionEnds) {
  const int first = activate({"com.example.a"});
  bool checked = false;
  service.onInvalidate = [&](int id) {
    if (id != first) {
      return;
    }
    checked = true;
    EXPECT_FALSE(engine->isBundleCurrentlyHidden("com.example.b")) << "new list not yet adopted";
    EXPECT_TRUE(engine->isBundleCurrentlyHidden("com.example.other")) << "hiding dropped";
  };
  engine->apply(true, {"com.example.a", "com.example.b"}, 1);
  EXPECT_TRUE(service.invalidated().empty()) << "the old assertion stays while the new one comes";
  EXPECT_TRUE(engine->isBundleCurrentlyHidden("com.example.b"));
  service.succeed(1);
  EXPECT_TRUE(checked);
  EXPECT_EQ(service.invalidated(), std::vector{first});
}

TEST_F(TopBarVisibilityEngineTest, FailureWhileAnOlderAssertionIsHeldKeepsTheStatus) {
  // A failed replacement while an older assertion is held keeps active(4) and the old list, so b
  // stays hidden. Only the completion fails, and the error's description is logged.
  activate({"com.example.a"}, 4);
  std::vector<bool> results;
  engine->apply(true, {"com.example.b"}, 9, recordInto(results));
  service.fail(1, VisibilityError{"com.feldspire.Vantrel.Visibility", 102, "Boom: broken"});
  EXPECT_EQ(engine->status(), Status::active(4));
  EXPECT_EQ(results, std::vector{false});
  EXPECT_TRUE(engine->isBundleCurrentlyHidden("com.example.b"));
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"[Vantrel] MBVisibilityActivate failed: Boom: broken"});
  EXPECT_TRUE(service.invalidated().empty());
}

TEST_F(TopBarVisibilityEngineTest, FailureWithoutAnAssertionIsReported) {
  // With nothing held, a failure becomes a failed status: it carries the error's description when
  // there is one, and otherwise the engine's fixed fallback text. Both are logged with the same
  // prefix.
  struct Case {
    std::optional<VisibilityError> error;
    std::string message;
  };
  for (const auto& c : {Case{VisibilityError{"d", 101, "Cannot make it"}, "Cannot make it"},
                        Case{std::nullopt, "无法激活顶栏隐藏"}}) {
    std::vector<bool> results;
    const std::size_t index = service.activationCount();
    engine->apply(true, {"com.example.a"}, 1, recordInto(results));
    service.fail(index, c.error);
    EXPECT_EQ(engine->status(), Status::failed(c.message));
    EXPECT_EQ(results, std::vector{false});
    EXPECT_EQ(log.lines().back(), "[Vantrel] MBVisibilityActivate failed: " + c.message);
  }
}

TEST_F(TopBarVisibilityEngineTest, StaleFailureChangesNothing) {
  // A failure answering a request that a newer one has replaced fails only its own completion.
  // Status and log stay untouched, and the newer answer is still adopted.
  std::vector<bool> older;
  engine->apply(true, {"com.example.a"}, 1, recordInto(older));
  engine->apply(true, {"com.example.b"}, 2);
  service.fail(0, VisibilityError{"d", 1, "late"});
  EXPECT_EQ(older, std::vector{false});
  EXPECT_EQ(engine->status(), Status::disabled());
  EXPECT_TRUE(log.lines().empty());
  service.succeed(1);
  EXPECT_EQ(engine->status(), Status::active(2));
}

TEST_F(TopBarVisibilityEngineTest, ReleaseDiscardsTheActivationInFlight) {
  // After releaseAssertion, a grant that arrives late is invalidated at once and its completion
  // reports false.
  std::vector<bool> results;
  engine->apply(true, {"com.example.a"}, 1, recordInto(results));
  engine->releaseAssertion();
  const int late = service.succeed(0);
  EXPECT_EQ(results, std::vector{false});
  EXPECT_EQ(service.invalidated(), std::vector{late});
  EXPECT_FALSE(engine->isBundleCurrentlyHidden("com.example.other"));
  EXPECT_EQ(engine->status(), Status::disabled());
}

TEST_F(TopBarVisibilityEngineTest, ResultArrivingAfterTheEngineIsGoneIsInvalidated) {
  // Destroying the engine removes its observer and signal watches, yet a grant that arrives
  // afterwards is still invalidated and leaves no live assertion.
  engine->apply(true, {"com.example.a"}, 1);
  engine.reset();
  EXPECT_EQ(lifecycle.observerCount(), 0u);
  EXPECT_EQ(signals.watchCount(), 0u);
  const int late = service.succeed(0);
  EXPECT_EQ(service.invalidated(), std::vector{late});
  EXPECT_EQ(service.liveAssertions(), 0);
}

TEST_F(TopBarVisibilityEngineTest, DestroyingTheEngineGivesTheAssertionBack) {
  const int held = activate({"com.example.a"});
  engine.reset();
  EXPECT_EQ(service.invalidated(), std::vector{held});
  EXPECT_EQ(service.liveAssertions(), 0);
}

TEST_F(TopBarVisibilityEngineTest, HidingOffReleasesAndResetsTemporaryStates) {
  // Turning hiding off releases the assertion and clears both the revealed id and the lift set by
  // the outside-folder reveal. The next apply therefore activates again instead of only updating
  // the count.
  const int held = activate({"com.example.a"});
  engine->setTemporaryReveal("com.example.outside", true, [](bool) {});
  std::vector<bool> results;
  engine->apply(false, {"com.example.a"}, 1, recordInto(results));
  EXPECT_EQ(results, std::vector{true});
  EXPECT_EQ(engine->status(), Status::disabled());
  EXPECT_EQ(engine->temporaryRevealedBundleID(), std::nullopt);
  EXPECT_EQ(service.invalidated(), std::vector{held});
  engine->apply(true, {"com.example.a"}, 1);
  EXPECT_EQ(service.activationCount(), 2u) << "the external lift was reset";
}

TEST_F(TopBarVisibilityEngineTest, RevealOfAnAllowedBundleChangesNothing) {
  // Revealing a bundle that is already allowed completes with true, with no new activation and no
  // recorded reveal.
  activate({"com.example.a"});
  std::vector<bool> results;
  engine->setTemporaryReveal("com.example.a", false, recordInto(results));
  EXPECT_EQ(results, std::vector{true});
  EXPECT_EQ(service.activationCount(), 1u);
  EXPECT_EQ(engine->temporaryRevealedBundleID(), std::nullopt);
}

TEST_F(TopBarVisibilityEngineTest, RevealIsRefusedWithoutAnAssertionOrWhileExpanded) {
  // Refused twice: first with no assertion held, then while the bar is temporarily expanded.
  std::vector<bool> results;
  engine->setTemporaryReveal("com.example.other", false, recordInto(results));
  activate({"com.example.a"});
  engine->toggleTemporaryExpand();
  engine->setTemporaryReveal("com.example.other", false, recordInto(results));
  EXPECT_EQ(results, (std::vector{false, false}));
  EXPECT_EQ(engine->temporaryRevealedBundleID(), std::nullopt);
}

TEST_F(TopBarVisibilityEngineTest, RevealAddsTheBundleToANewAllowListUntilCleared) {
  // A reveal asks for a second activation whose list adds the bundle. Clearing an unrelated id
  // does nothing; clearing the revealed id asks for a third activation without it.
  activate({"com.example.a"});
  std::vector<bool> results;
  engine->setTemporaryReveal("com.example.other", false, recordInto(results));
  ASSERT_EQ(service.activationCount(), 2u);
  const auto& allowed = service.activation(1).allowed;
  EXPECT_NE(std::find(allowed.begin(), allowed.end(), "com.example.other"), allowed.end());
  service.succeed(1);
  EXPECT_EQ(results, std::vector{true});
  EXPECT_FALSE(engine->isBundleCurrentlyHidden("com.example.other"));

  engine->clearTemporaryReveal("com.example.unrelated");
  EXPECT_EQ(service.activationCount(), 2u);
  engine->clearTemporaryReveal("com.example.other");
  EXPECT_EQ(engine->temporaryRevealedBundleID(), std::nullopt);
  ASSERT_EQ(service.activationCount(), 3u);
  service.succeed(2);
  EXPECT_TRUE(engine->isBundleCurrentlyHidden("com.example.other"));
}

TEST_F(TopBarVisibilityEngineTest, RevealOutsideTheApplicationsFolderLiftsTheWholeHiding) {
  // A reveal flagged as outside Applications gives up the whole assertion while status stays
  // active(5). An apply during the lift only changes the count, and clearing with nullopt ends the
  // lift by activating without the revealed id.
  const int held = activate({"com.example.a"}, 5);
  std::vector<bool> results;
  engine->setTemporaryReveal("com.example.portable", true, recordInto(results));
  EXPECT_EQ(results, std::vector{true});
  EXPECT_EQ(service.invalidated(), std::vector{held});
  EXPECT_EQ(engine->status(), Status::active(5));
  EXPECT_FALSE(engine->isBundleCurrentlyHidden("com.example.other"));

  engine->apply(true, {"com.example.a"}, 6);
  EXPECT_EQ(service.activationCount(), 1u) << "no hiding while lifted";
  EXPECT_EQ(engine->status(), Status::active(6));

  engine->clearTemporaryReveal(std::nullopt);
  ASSERT_EQ(service.activationCount(), 2u);
  const auto& allowed = service.activation(1).allowed;
  EXPECT_EQ(std::find(allowed.begin(), allowed.end(), "com.example.portable"), allowed.end());
  service.succeed(1);
  EXPECT_TRUE(engine->isBundleCurrentlyHidden("com.example.portable"));
}

TEST_F(TopBarVisibilityEngineTest, ClearWithNothingRevealedDoesNothing) {
  // Clearing with nothing revealed, whether by nullopt or by an id, asks for no activation.
  activate({"com.example.a"});
  engine->clearTemporaryReveal(std::nullopt);
  engine->clearTemporaryReveal("com.example.a");
  EXPECT_EQ(service.activationCount(), 1u);
}

TEST_F(TopBarVisibilityEngineTest, TemporaryExpandReleasesAndCollapseHidesAgain) {
  // Expand does nothing while hiding is off. With an assertion it invalidates it and reports
  // temporarilyExpanded, and toggling back activates again with the last count, 2.
  engine->toggleTemporaryExpand();
  EXPECT_FALSE(engine->isTemporarilyExpanded()) << "nothing to expand while hiding is off";

  const int held = activate({"com.example.a"}, 2);
  engine->toggleTemporaryExpand();
  EXPECT_TRUE(engine->isTemporarilyExpanded());
  EXPECT_EQ(engine->status(), Status::temporarilyExpanded());
  EXPECT_EQ(service.invalidated(), std::vector{held});

  engine->toggleTemporaryExpand();
  EXPECT_FALSE(engine->isTemporarilyExpanded());
  ASSERT_EQ(service.activationCount(), 2u);
  service.succeed(1);
  EXPECT_EQ(engine->status(), Status::active(2));
}

TEST_F(TopBarVisibilityEngineTest, WillTerminateGivesTheAssertionBackAndKeepsTheStatus) {
  // Will-terminate gives the assertion back but keeps the status and does not exit.
  const int held = activate({"com.example.a"}, 2);
  lifecycle.postWillTerminate();
  EXPECT_EQ(service.invalidated(), std::vector{held});
  EXPECT_EQ(engine->status(), Status::active(2));
  EXPECT_TRUE(signals.exitStatuses().empty());
}

TEST_F(TopBarVisibilityEngineTest, TerminationSignalsGiveTheAssertionBackThenExitWithZero) {
  // Each pass activates anew, because the previous signal gave the assertion back. The hook
  // records how many exits had happened when the held id was invalidated, which proves the
  // give-back comes before the single exit with status 0.
  for (const auto signal :
       {TerminationSignal::terminate, TerminationSignal::interrupt, TerminationSignal::hangUp}) {
    const int held = activate({"com.example.a"});
    std::optional<std::size_t> exitsWhenInvalidated;
    service.onInvalidate = [&](int id) {
      if (id == held) {
        exitsWhenInvalidated = signals.exitStatuses().size();
      }
    };
    const std::size_t exitsBefore = signals.exitStatuses().size();
    signals.deliver(signal);
    EXPECT_EQ(exitsWhenInvalidated, exitsBefore) << "given back before the exit";
    ASSERT_EQ(signals.exitStatuses().size(), exitsBefore + 1);
    EXPECT_EQ(signals.exitStatuses().back(), 0);
    EXPECT_FALSE(engine->isBundleCurrentlyHidden("com.example.other"));
  }
}

TEST_F(TopBarVisibilityEngineTest, StatusSetterNotifiesOnlyRealChanges) {
  // disabled matches the start and the second active(1) repeats the first, so six calls produce
  // four notifications; failed statuses that differ only in message still count as changes.
  engine->setStatus(Status::disabled());
  engine->setStatus(Status::active(1));
  engine->setStatus(Status::active(1));
  engine->setStatus(Status::active(2));
  engine->setStatus(Status::failed("x"));
  engine->setStatus(Status::failed("y"));
  EXPECT_EQ(statusChanges, (std::vector{Status::active(1), Status::active(2), Status::failed("x"),
                                        Status::failed("y")}));
}

// Status equality compares both the case and its payload, and only active reports hiding as
// active.
TEST(VisibilityEngineStatusTest, EqualityIsByCaseAndPayload) {
  EXPECT_EQ(Status::active(3), Status::active(3));
  EXPECT_NE(Status::active(3), Status::active(4));
  EXPECT_NE(Status::failed("a"), Status::failed("b"));
  EXPECT_NE(Status::disabled(), Status::unavailableOnOS());
  for (const auto& status : {Status::failed("a"), Status::disabled(), Status::temporarilyExpanded(),
                             Status::needsApplicationsFolder(), Status::unavailableOnOS()}) {
    EXPECT_FALSE(status.isHidingActive());
  }
}

TEST(ComputeAllowedBundlesTest, MergesSortsAndFilters) {
  // The duplicate running entry collapses to one, the non-system running id is dropped, and the
  // pinned and own ids are merged into a sorted result.
  const auto allowed = Engine::computeAllowedBundles(
      "com.quorlin.Pellora", {"com.example.b", "com.example.a"},
      {"com.apple.Safari", "com.example.running", "com.apple.Safari", "com.apple.Siri"},
      std::string());
  std::vector<std::string> expected = Engine::defaultSystemBundles();
  expected.insert(expected.end(),
                  {"com.quorlin.Pellora", "com.example.a", "com.example.b", "com.apple.Safari"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(allowed, expected);
  EXPECT_TRUE(std::is_sorted(allowed.begin(), allowed.end()));

  // With nothing pinned or running, a revealed id adds exactly two entries to the defaults: the
  // own id and the revealed one.
  const auto revealed =
      Engine::computeAllowedBundles("own", {}, {}, std::optional<std::string>("com.example.r"));
  EXPECT_NE(std::find(revealed.begin(), revealed.end(), "com.example.r"), revealed.end());
  EXPECT_EQ(revealed.size(), Engine::defaultSystemBundles().size() + 2);
}

TEST(InstalledInApplicationsTest, LocalApplicationFoldersAndTheApplicationsPrefixCount) {
  // folders lists a symlink to apps. A path under the real apps directory matches once resolved,
  // and the /Applications prefix matches on its own. appsX shows that matching goes by path
  // component and not by text prefix, and a per-user Applications folder is refused.
  testing::TemporaryDirectory temp;
  std::filesystem::create_directories(temp / "apps/Tool.app");
  std::filesystem::create_directory_symlink(temp / "apps", temp / "linked");
  FakeApplicationFolders folders({temp / "linked", ""});
  EXPECT_TRUE(Engine::isInstalledInApplications(temp / "apps/Tool.app", folders));
  EXPECT_TRUE(Engine::isInstalledInApplications("/Applications/Foo.app", folders));
  EXPECT_FALSE(Engine::isInstalledInApplications(temp / "appsX/Tool.app", folders));
  EXPECT_FALSE(Engine::isInstalledInApplications("/Users/me/Applications/Foo.app", folders));
  EXPECT_FALSE(Engine::isInstalledInApplications("", folders));
}

TEST(EngineDefaultsTest, OwnIdentifierAndLocationComeFromTheCurrentApplication) {
  // The defaults read the current application from the workspace. Without an identifier they fall
  // back to the same fixed id as kOwn, and without a location the provider returns an empty path.
  FakeWorkspace workspace;
  workspace.setCurrent({.pid = 1,
                        .bundleIdentifier = "com.example.build",
                        .bundleURL = std::filesystem::path("/Applications/Build.app")});
  EXPECT_EQ(Engine::defaultOwnBundleIdentifier(workspace), "com.example.build");
  EXPECT_EQ(Engine::defaultBundleURLProvider(workspace)(), "/Applications/Build.app");
  workspace.setCurrent({.pid = 1});
  EXPECT_EQ(Engine::defaultOwnBundleIdentifier(workspace), "com.quorlin.Pellora");
  EXPECT_EQ(Engine::defaultBundleURLProvider(workspace)(), std::filesystem::path());
}

}  // namespace
}  // namespace pellora
