#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FakeAppShell.h"
#include "app/AppDelegate.h"
#include "fakes/FakeHotKeyEventManager.h"
#include "fakes/FakeViewModelPorts.h"

namespace pellora::testing {

// An application delegate over fakes of every port and of the shell's windows; time is virtual.
// One journal records the shell's steps in order.
class AppDelegateFixture : public ::testing::Test, public FakeViewModelPorts {
 public:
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
  FakeHotKeyEventManager hotKeys;
  FakeApplicationHost host{journal};
  FakeRunningApplicationsObserver observer{journal};

 private:
  std::unique_ptr<AppDelegate> delegate_;
};

}  // namespace pellora::testing
