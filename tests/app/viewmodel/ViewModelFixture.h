#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/viewmodel/ControlCenterViewModel.h"
#include "fakes/FakeAccessibility.h"
#include "fakes/FakeApplicationFolders.h"
#include "fakes/FakeApplicationIconSource.h"
#include "fakes/FakeApplicationLifecycle.h"
#include "fakes/FakeBundleInfoReader.h"
#include "fakes/FakeCurrentApplication.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeHttpClient.h"
#include "fakes/FakeMouseEvents.h"
#include "fakes/FakeScreenList.h"
#include "fakes/FakeSystemLog.h"
#include "fakes/FakeTerminationSignals.h"
#include "fakes/FakeToolRunner.h"
#include "fakes/FakeTrayHostPresence.h"
#include "fakes/FakeVisibilityService.h"
#include "fakes/FakeWindowList.h"
#include "fakes/FakeWorkspace.h"
#include "support/TemporaryDirectory.h"
#include "support/VirtualTimeScheduler.h"

namespace pellora {

void PrintTo(const VisibilityEngineStatus& status, std::ostream* out);

namespace testing {

// A view model over fakes of every port: the menu bar agent preferences and the layout file live
// in a temporary folder, the running applications in a fake workspace, the accessibility tree in
// a fake service, and time is virtual.
class ViewModelFixture : public ::testing::Test {
 protected:
  static constexpr const char* kOwnBundle = "com.quorlin.Pellora";

  ViewModelFixture();
  ~ViewModelFixture() override;

  // Creates the view model from the files as they are now and records its announcements.
  ControlCenterViewModel& makeModel();
  ControlCenterViewModel& model() { return *model_; }

  // --- sources ---
  void writePreferences(const std::vector<std::pair<std::string, std::int64_t>>& positions);
  void writeLayout(const UserLayoutConfig& config);
  // An application bundle the system knows at /Applications/<name>.app.
  std::filesystem::path install(const std::string& bundleID, const std::string& name);
  std::shared_ptr<FakeRunningApplication> run(
      std::int32_t pid, const std::string& bundleID,
      std::optional<std::filesystem::path> bundleURL = std::nullopt,
      ActivationPolicy policy = ActivationPolicy::regular,
      std::optional<std::string> name = std::nullopt);
  // A running accessory application from /Applications/<name>.app, like a menu bar utility.
  std::shared_ptr<FakeRunningApplication> runAccessory(std::int32_t pid,
                                                       const std::string& bundleID,
                                                       const std::string& name);
  // Gives the running application `pid` a status item with the title in the accessibility tree.
  void showStatusItem(std::int32_t pid, std::optional<std::string> title);

  // --- observations ---
  std::string layoutBytes() const;
  UserLayoutConfig savedLayout() const;
  int announcements(std::string_view property) const;
  void clearAnnouncements() { announced_.clear(); }
  // How many scans have asked the application `pid` for its extras.
  std::size_t scansOf(std::int32_t pid) const;
  // Runs the background work (scans, icon batches, queued writes) and what it posts back.
  void settle() { scheduler.runUntilIdle(); }

  static std::vector<std::string> ids(const std::vector<MenuBarAppItem>& items);

  VirtualTimeScheduler scheduler;
  FakeWorkspace workspace;
  FakeAccessibility accessibility;
  FakeBundleInfoReader bundles;
  FakeApplicationFolders folders;
  std::shared_ptr<FakeApplicationIconSource> icons = std::make_shared<FakeApplicationIconSource>();
  FakeVisibilityService visibility;
  FakeApplicationLifecycle lifecycle;
  FakeTerminationSignals signals;
  FakeSystemLog log;
  FakeWindowList windows;
  FakeMouseEvents mouse;
  FakeScreenList screens;
  TemporaryDirectory directory;
  FakeHttpClient http;
  FakeFileSystem files{directory.path()};
  FakeToolRunner tools;
  FakeCurrentApplication currentApplication;
  FakeTrayHostPresence trayHosts;
  std::filesystem::path preferencesFile = directory / "Library/Preferences/MenuBarAgent.plist";
  std::filesystem::path layoutFile = directory / "Pellora/layout.json";
  std::filesystem::path ownBundleURL = "/Applications/Pellora.app";
  std::filesystem::path installDestination = directory / "Applications/Pellora.app";
  std::vector<std::string> preferredLanguages{"en-US"};

 private:
  std::unique_ptr<ControlCenterViewModel> model_;
  std::vector<std::string> announced_;
  ChangeNotifier::Subscription subscription_;
};

}  // namespace testing
}  // namespace pellora
