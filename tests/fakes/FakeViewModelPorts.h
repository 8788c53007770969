#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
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

namespace pellora::testing {

// Fakes of every port a view model reaches, on virtual time, with its files (the menu bar agent
// preferences, the layout, the install destination) in a temporary folder. Tests and benchmarks
// arrange the fakes, then build a view model from `services()`.
//
// Threading: the scheduler's thread only, like the view model.
class FakeViewModelPorts {
 public:
  static constexpr const char* kOwnBundle = "com.quorlin.Pellora";

  FakeViewModelPorts() = default;
  FakeViewModelPorts(const FakeViewModelPorts&) = delete;
  FakeViewModelPorts& operator=(const FakeViewModelPorts&) = delete;

  // A fresh layout store and visibility engine over these fakes each time.
  ControlCenterViewModel::Services services();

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

  TemporaryDirectory directory;
  VirtualTimeScheduler scheduler;
  FakeWorkspace workspace;
  FakeAccessibility accessibility;
  FakeBundleInfoReader bundles;
  FakeApplicationFolders folders;
  std::shared_ptr<FakeApplicationIconSource> icons = std::make_shared<FakeApplicationIconSource>();
  FakeVisibilityService visibility;
  FakeApplicationLifecycle lifecycle;
  FakeTerminationSignals terminationSignals;  // not "signals": a Qt keyword
  FakeSystemLog log;
  FakeWindowList windows;
  FakeMouseEvents mouse;
  FakeScreenList screens;
  FakeHttpClient http;
  FakeFileSystem files{directory.path()};
  FakeToolRunner tools;
  FakeCurrentApplication currentApplication;
  FakeTrayHostPresence trayHosts;
  // None unless a test gives one (a record in a temporary folder): the switch is then absent.
  StartAtLogin* startAtLogin = nullptr;
  std::filesystem::path preferencesFile = directory / "Library/Preferences/MenuBarAgent.plist";
  std::filesystem::path layoutFile = directory / "Pellora/layout.json";
  std::filesystem::path ownBundleURL = "/Applications/Pellora.app";
  std::filesystem::path installDestination = directory / "Applications/Pellora.app";
  std::vector<std::string> preferredLanguages{"en-US"};
};

}  // namespace pellora::testing
