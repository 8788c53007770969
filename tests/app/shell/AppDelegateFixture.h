#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "support/VirtualTimeScheduler.h"
#include "fakes/FakeAccessibility.h"
#include "fakes/FakeAppShell.h"
#include "fakes/FakeApplicationFolders.h"
#include "fakes/FakeApplicationIconSource.h"
#include "fakes/FakeApplicationLifecycle.h"
#include "fakes/FakeBundleInfoReader.h"
#include "fakes/FakeCurrentApplication.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeHotKeyEventManager.h"
#include "fakes/FakeHttpClient.h"
#include "fakes/FakeMouseEvents.h"
#include "fakes/FakeScreenList.h"
#include "fakes/FakeSystemLog.h"
#include "fakes/FakeTerminationSignals.h"
#include "fakes/FakeToolRunner.h"
#include "fakes/FakeVisibilityService.h"
#include "fakes/FakeWindowList.h"
#include "fakes/FakeWorkspace.h"
#include "support/TemporaryDirectory.h"

namespace pellora::testing {

// An application delegate over fakes of every port and of the shell's windows; time is virtual.
// One journal records the shell's steps in order.
class AppDelegateFixture : public ::testing::Test {
 public:
  static constexpr const char* kOwnBundle = "com.quorlin.Pellora";
  static constexpr std::int32_t kUtilityPid = 42;

  AppDelegateFixture();
  ~AppDelegateFixture() override;

  AppDelegate& makeDelegate();
  AppDelegate& launch();
  AppDelegate& delegate() { return *delegate_; }
  ControlCenterViewModel& model() { return delegate_->viewModel(); }

  // Menu bar extras scans of the running utility so far; each trusted refresh makes one.
  std::size_t refreshes() const;
  std::size_t indexIn(const std::string& entry) const;
  void settle() { scheduler.runUntilIdle(); }

  Journal journal;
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
  FakeHotKeyEventManager hotKeys;
  FakeApplicationHost host{journal};
  FakeRunningApplicationsObserver observer{journal};
  std::filesystem::path layoutFile = directory / "Pellora/layout.json";

 private:
  std::unique_ptr<AppDelegate> delegate_;
};

}  // namespace pellora::testing
