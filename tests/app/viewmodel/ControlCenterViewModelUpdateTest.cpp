#include <gtest/gtest.h>

#include "ViewModelFixture.h"
#include "core/ports/PlatformTools.h"
#include "support/UpdateStatePrinter.h"

namespace pellora {
namespace testing {
namespace {

constexpr const char* kManifest = R"({"version": "1.3.0", "tag": "v1.3.0",
                                      "downloadURL": "https://example.com/Pellora.zip"})";

UpdateReleaseInfo release() {
  return {.version = "1.3.0", .tag = "v1.3.0", .downloadURL = "https://example.com/Pellora.zip"};
}

class ControlCenterViewModelUpdateTest : public ViewModelFixture {
 protected:
  void answerCheck(std::string body) {
    ASSERT_FALSE(http.dataCalls.empty());
    http.dataCalls.back().completion(FakeHttpClient::response(200, std::move(body)));
    scheduler.runUntilIdle();
  }
  std::string requestedURL() const {
    return http.dataCalls.empty() ? std::string() : http.dataCalls.back().request.url;
  }
};

TEST_F(ControlCenterViewModelUpdateTest, ChecksTheTrimmedFeedOrTheDefaultAndPublishesEachState) {
  struct Case {
    const char* typed;
    std::string requested;
  };
  const std::vector<Case> cases = {
      {"  https://feed.example/m.json \n", "https://feed.example/m.json?current=1.0.0"},
      {"   ", UserLayoutConfig::defaultUpdateFeedURL() + "?current=1.0.0"},
  };
  for (const auto& testCase : cases) {
    auto& vm = makeModel();
    vm.setUpdateFeedURL(testCase.typed);
    vm.checkForUpdates();
    EXPECT_EQ(requestedURL(), testCase.requested) << "'" << testCase.typed << "'";
    EXPECT_EQ(vm.updateState(), UpdateState::checking());
    answerCheck(kManifest);
    EXPECT_EQ(vm.updateState(), UpdateState::available(release()));
    EXPECT_EQ(announcements("updateState"), 2);
  }
}

TEST_F(ControlCenterViewModelUpdateTest, ASilentCheckPublishesOnlyAnAvailableRelease) {
  currentApplication.version = "2.0.0";
  auto& vm = makeModel();
  vm.checkForUpdates(true);
  answerCheck(kManifest);
  EXPECT_EQ(vm.updateState(), UpdateState::idle());
  EXPECT_EQ(announcements("updateState"), 0);
  EXPECT_EQ(vm.currentVersionString(), "2.0.0");
  EXPECT_NE(requestedURL().find("current=2.0.0"), std::string::npos);
}

TEST_F(ControlCenterViewModelUpdateTest, InstallingStartsADownloadOnlyWhenAReleaseIsAvailable) {
  auto& vm = makeModel();
  for (const auto& state :
       {UpdateState::idle(), UpdateState::checking(), UpdateState::upToDate("1.0.0"),
        UpdateState::failed("offline"), UpdateState::downloading(release(), 0.5),
        UpdateState::installing(release())}) {
    vm.updateState.set(state);
    vm.installAvailableUpdate();
    EXPECT_TRUE(http.downloads.empty()) << static_cast<int>(state.kind);
  }

  vm.updateState.set(UpdateState::available(release()));
  vm.installAvailableUpdate();
  ASSERT_EQ(http.downloads.size(), 1u);
  EXPECT_EQ(http.downloads[0].request.url, "https://example.com/Pellora.zip");
  EXPECT_EQ(vm.updateState(), UpdateState::downloading(release(), 0));
  vm.installAvailableUpdate();
  EXPECT_EQ(http.downloads.size(), 1u) << "no second download while one runs";

  http.downloads[0].delegate->didWriteData(50, 100);
  scheduler.runUntilIdle();
  EXPECT_EQ(vm.updateState(), UpdateState::downloading(release(), 0.5));
}

TEST_F(ControlCenterViewModelUpdateTest, TheAvailableReleaseIsTheOneBeingOfferedOrInstalled) {
  auto& vm = makeModel();
  const std::vector<std::pair<UpdateState, bool>> cases = {
      {UpdateState::idle(), false},
      {UpdateState::checking(), false},
      {UpdateState::upToDate("1.0.0"), false},
      {UpdateState::available(release()), true},
      {UpdateState::downloading(release(), 0.2), true},
      {UpdateState::installing(release()), true},
      {UpdateState::failed("offline"), false},
  };
  for (const auto& [state, offered] : cases) {
    vm.updateState.set(state);
    EXPECT_EQ(vm.availableUpdate(), offered ? std::optional(release()) : std::nullopt)
        << static_cast<int>(state.kind);
  }
}

TEST_F(ControlCenterViewModelUpdateTest, TheAutomaticCheckRunsSilentlyEightSecondsAfterLaunch) {
  auto& vm = makeModel();
  vm.scheduleAutomaticUpdateCheck();
  scheduler.advanceBy(7.9);
  EXPECT_TRUE(http.dataCalls.empty());
  scheduler.advanceBy(0.2);
  ASSERT_EQ(http.dataCalls.size(), 1u);
  EXPECT_EQ(vm.updateState(), UpdateState::idle()) << "silent: no checking state";
  answerCheck(kManifest);
  EXPECT_EQ(vm.updateState(), UpdateState::available(release()));
}

TEST_F(ControlCenterViewModelUpdateTest, NoAutomaticCheckWhenSwitchedOffOrTheViewModelIsGone) {
  UserLayoutConfig layout;
  layout.autoCheckUpdates = false;
  writeLayout(layout);
  makeModel().scheduleAutomaticUpdateCheck();
  EXPECT_EQ(scheduler.pendingMainTaskCount(), 0u);

  writeLayout(UserLayoutConfig{});
  makeModel().scheduleAutomaticUpdateCheck();
  makeModel();
  scheduler.advanceBy(10);
  EXPECT_TRUE(http.dataCalls.empty());
}

TEST_F(ControlCenterViewModelUpdateTest, InstallingIntoApplicationsShowsTheFailureAsAToast) {
  currentApplication.bundle = directory / "build/pellora";  // not an application bundle
  auto& vm = makeModel();
  vm.installToApplications();
  scheduler.runUntilIdle();
  EXPECT_EQ(vm.toastMessage(), SelfInstallError::notAnAppBundle().localizedDescription());
  EXPECT_EQ(currentApplication.terminationRequests, 0);
}

TEST_F(ControlCenterViewModelUpdateTest, InstallingIntoApplicationsOpensTheCopyAndQuits) {
  currentApplication.bundle = installDestination;  // already there: only relaunched
  auto& vm = makeModel();
  vm.installToApplications();
  scheduler.runUntilIdle();
  EXPECT_EQ(vm.toastMessage(), std::nullopt);
  EXPECT_EQ(tools.argumentsOf(PlatformTools::open),
            (std::vector<std::vector<std::string>>{{"-n", installDestination.string()}}));
  EXPECT_EQ(currentApplication.terminationRequests, 1);
}

}  // namespace
}  // namespace testing
}  // namespace pellora
