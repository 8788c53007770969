/*
 * These tests cover UpdatePresenter, which runs update checks and installs over a layout store and
 * a fake platform, publishing each UpdateState. Checks go out through the fake HTTP client;
 * answerCheck completes the latest request with a 200 body and runs the scheduler until idle. The
 * feed URL is trimmed or replaced by the default, and the current version is added as a query
 * parameter. State changes are counted as announcements of updateState.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ViewModelPartsFixture.h"
#include "app/viewmodel/UpdatePresenter.h"
#include "support/UpdateStatePrinter.h"

namespace pellora {
namespace testing {
namespace {

// The manifest carries the same three fields as release(), so a parsed answer can be compared
// against it.
constexpr const char* kManifest = R"({"version": "1.3.0", "tag": "v1.3.0",
                                      "downloadURL": "https://example.com/Pellora.zip"})";

UpdateReleaseInfo release() {
  return {.version = "1.3.0", .tag = "v1.3.0", .downloadURL = "https://example.com/Pellora.zip"};
}

class UpdatePresenterTest : public ViewModelPartsFixture {
 protected:
  // A presenter over a new layout store made from the files as they are now.
  UpdatePresenter& makePresenter() {
    // The previous presenter goes first because it was built over the store makeParts replaces;
    // makePresenter is also how a test drops a presenter with pending work.
    presenter_.reset();
    makeParts();
    presenter_ = std::make_unique<UpdatePresenter>(
        changes, store(),
        AppUpdateService::Platform{.scheduler = scheduler,
                                   .http = http,
                                   .files = files,
                                   .tools = tools,
                                   .bundles = bundles,
                                   .application = currentApplication,
                                   .installDestination = installDestination});
    return *presenter_;
  }

  void answerCheck(std::string body) {
    // Fails the test if no check request went out, rather than calling into an empty list.
    ASSERT_FALSE(http.dataCalls.empty());
    http.dataCalls.back().completion(FakeHttpClient::response(200, std::move(body)));
    scheduler.runUntilIdle();
  }
  std::string requestedURL() const {
    // Returns an empty string when no request was made, so comparisons simply fail.
    return http.dataCalls.empty() ? std::string() : http.dataCalls.back().request.url;
  }

 private:
  std::unique_ptr<UpdatePresenter> presenter_;
};

TEST_F(UpdatePresenterTest, ChecksTheTrimmedFeedOrTheDefaultAndPublishesEachState) {
  struct Case {
    const char* typed;
    std::string requested;
  };
  // The typed URL is trimmed; blank input falls back to the default feed. Either way
  // "?current=1.0.0" is appended.
  const std::vector<Case> cases = {
      {"  https://feed.example/m.json \n", "https://feed.example/m.json?current=1.0.0"},
      {"   ", UserLayoutConfig::defaultUpdateFeedURL() + "?current=1.0.0"},
  };
  for (const auto& testCase : cases) {
    auto& updates = makePresenter();
    updates.setUpdateFeedURL(testCase.typed);
    updates.checkForUpdates();
    EXPECT_EQ(requestedURL(), testCase.requested) << "'" << testCase.typed << "'";
    EXPECT_EQ(updates.updateState(), UpdateState::checking());
    answerCheck(kManifest);
    EXPECT_EQ(updates.updateState(), UpdateState::available(release()));
    // Two announcements per round: checking, then available.
    EXPECT_EQ(announcements(ViewModelProperty::updateState), 2);
  }
}

TEST_F(UpdatePresenterTest, BlankFeedIsPublishedAsTypedButStoredEmpty) {
  auto& updates = makePresenter();
  updates.setUpdateFeedURL("   ");
  EXPECT_EQ(updates.updateFeedURL(), "   ");
  EXPECT_EQ(store().config().updateFeedURL, "");
  // The displayed value keeps what was typed, but the store and the JSON file hold an empty
  // string.
  EXPECT_EQ(nlohmann::json::parse(layoutBytes()).at("updateFeedURL"), "");
}

TEST_F(UpdatePresenterTest, ASilentCheckPublishesOnlyAnAvailableRelease) {
  currentApplication.version = "2.0.0";
  auto& updates = makePresenter();
  updates.checkForUpdates(true);
  answerCheck(kManifest);
  // With 2.0.0 running, the 1.3.0 manifest is not newer. A silent check publishes neither checking
  // nor up-to-date, so the state stays idle with zero announcements.
  EXPECT_EQ(updates.updateState(), UpdateState::idle());
  EXPECT_EQ(announcements(ViewModelProperty::updateState), 0);
  EXPECT_EQ(updates.currentVersionString(), "2.0.0");
  EXPECT_NE(requestedURL().find("current=2.0.0"), std::string::npos);
}

TEST_F(UpdatePresenterTest, InstallingStartsADownloadOnlyWhenAReleaseIsAvailable) {
  auto& updates = makePresenter();
  // In none of these states does install start a download.
  for (const auto& state :
       {UpdateState::idle(), UpdateState::checking(), UpdateState::upToDate("1.0.0"),
        UpdateState::failed("offline"), UpdateState::downloading(release(), 0.5),
        UpdateState::installing(release())}) {
    updates.updateState.set(state);
    updates.installAvailableUpdate();
    EXPECT_TRUE(http.downloads.empty()) << static_cast<int>(state.kind);
  }

  updates.updateState.set(UpdateState::available(release()));
  updates.installAvailableUpdate();
  ASSERT_EQ(http.downloads.size(), 1u);
  EXPECT_EQ(http.downloads[0].request.url, "https://example.com/Pellora.zip");
  EXPECT_EQ(updates.updateState(), UpdateState::downloading(release(), 0));
  updates.installAvailableUpdate();
  // Once downloading, a second install request is ignored.
  EXPECT_EQ(http.downloads.size(), 1u) << "no second download while one runs";

  // 50 of 100 bytes, reported through the delegate, becomes progress 0.5 after the scheduler runs.
  http.downloads[0].delegate->didWriteData(50, 100);
  scheduler.runUntilIdle();
  EXPECT_EQ(updates.updateState(), UpdateState::downloading(release(), 0.5));
}

TEST_F(UpdatePresenterTest, InstalledByThePackageManagerAReleaseIsAnnouncedButNeverInstalled) {
  currentApplication.installedByPackageManager = true;
  auto& updates = makePresenter();
  EXPECT_TRUE(updates.leavesUpdatesToPackageManager());
  updates.checkForUpdates();
  answerCheck(kManifest);
  EXPECT_EQ(updates.updateState(), UpdateState::available(release()));
  EXPECT_EQ(updates.availableUpdate(), release());

  // The release is still offered, but install neither downloads nor changes the state.
  updates.installAvailableUpdate();
  EXPECT_TRUE(http.downloads.empty());
  EXPECT_EQ(updates.updateState(), UpdateState::available(release()));
}

TEST_F(UpdatePresenterTest, TheAvailableReleaseIsTheOneBeingOfferedOrInstalled) {
  auto& updates = makePresenter();
  const std::vector<std::pair<UpdateState, bool>> cases = {
      {UpdateState::idle(), false},
      {UpdateState::checking(), false},
      {UpdateState::upToDate("1.0.0"), false},
      {UpdateState::available(release()), true},
      {UpdateState::downloading(release(), 0.2), true},
      {UpdateState::installing(release()), true},
      {UpdateState::failed("offline"), false},
  };
  // Only available, downloading and installing carry a release, so only they return one.
  for (const auto& [state, offered] : cases) {
    updates.updateState.set(state);
    EXPECT_EQ(updates.availableUpdate(), offered ? std::optional(release()) : std::nullopt)
        << static_cast<int>(state.kind);
  }
}

TEST_F(UpdatePresenterTest, TheAutomaticCheckRunsSilentlyEightSecondsAfterLaunch) {
  auto& updates = makePresenter();
  updates.scheduleAutomaticUpdateCheck();
  scheduler.advanceBy(7.9);
  EXPECT_TRUE(http.dataCalls.empty());
  // The check fires between 7.9 s and 8.1 s, silently, so the state stays idle until the answer.
  scheduler.advanceBy(0.2);
  ASSERT_EQ(http.dataCalls.size(), 1u);
  EXPECT_EQ(updates.updateState(), UpdateState::idle()) << "silent: no checking state";
  answerCheck(kManifest);
  EXPECT_EQ(updates.updateState(), UpdateState::available(release()));
}

TEST_F(UpdatePresenterTest, NoAutomaticCheckWhenSwitchedOffOrThePresenterIsGone) {
  UserLayoutConfig layout;
  layout.autoCheckUpdates = false;
  writeLayout(layout);
  makePresenter().scheduleAutomaticUpdateCheck();
  // With automatic checks off, no timer is even scheduled.
  EXPECT_EQ(scheduler.pendingMainTaskCount(), 0u);

  writeLayout(UserLayoutConfig{});
  makePresenter().scheduleAutomaticUpdateCheck();
  // Replacing the presenter leaves its scheduled check with nothing to run, so 10 s later no
  // request has gone out.
  makePresenter();
  scheduler.advanceBy(10);
  EXPECT_TRUE(http.dataCalls.empty());
}

}  // namespace
}  // namespace testing
}  // namespace pellora
