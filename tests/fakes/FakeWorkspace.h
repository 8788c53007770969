/*
 * Keeps the fake's view of applications behind one mutex. Tests add running instances, set the
 * current application and register install locations, and the code under test reads these through
 * the Workspace port. Queries return copies, so a caller's vector does not change when the test
 * adds more. Opened URLs and applications are recorded in call order, and URL lookups are counted
 * atomically, including those that find nothing.
 */
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/ports/Workspace.h"
#include "fakes/FakeRunningApplication.h"

namespace pellora {

// Running and installed applications set by the test. Thread-safe.
class FakeWorkspace final : public Workspace {
 public:
  // The pid of the default current application.
  static constexpr std::int32_t ownPID = 1;

  std::vector<std::shared_ptr<RunningApplication>> runningApplications() const override {
    std::lock_guard lock(mutex_);
    return running_;
  }
  std::vector<std::shared_ptr<RunningApplication>> runningApplicationsWithBundleIdentifier(
      std::string_view bundleIdentifier) const override {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<RunningApplication>> instances;
    for (const auto& application : running_) {
      // Exact string comparison; gives every matching instance in the order added, or an empty
      // vector.
      if (application->bundleIdentifier() == bundleIdentifier) {
        instances.push_back(application);
      }
    }
    return instances;
  }
  std::shared_ptr<RunningApplication> currentApplication() const override {
    std::lock_guard lock(mutex_);
    return current_;
  }
  std::optional<std::filesystem::path> urlForApplication(
      std::string_view bundleIdentifier) const override {
    // Counted before the lookup, so misses are counted too.
    urlLookups_++;
    std::lock_guard lock(mutex_);
    const auto found = installed_.find(std::string(bundleIdentifier));
    if (found == installed_.end()) {
      return std::nullopt;
    }
    return found->second;
  }
  bool openURL(const std::string& url) override {
    std::lock_guard lock(mutex_);
    openedURLs_.push_back(url);
    // Reports success always and launches nothing; only the URL is recorded.
    return true;
  }
  bool openApplication(const std::filesystem::path& applicationURL, bool activates) override {
    std::lock_guard lock(mutex_);
    openedApplications_.push_back({applicationURL, activates});
    return true;
  }

  std::shared_ptr<FakeRunningApplication> addRunning(
      FakeRunningApplication::Properties properties) {
    // Built before taking the lock; the returned pointer is the same instance the workspace lists,
    // not a copy.
    auto application = FakeRunningApplication::make(std::move(properties));
    std::lock_guard lock(mutex_);
    running_.push_back(application);
    return application;
  }
  void setCurrent(FakeRunningApplication::Properties properties) {
    std::lock_guard lock(mutex_);
    // Replaces the current application without adding it to the running list.
    current_ = FakeRunningApplication::make(std::move(properties));
  }
  void install(const std::string& bundleIdentifier, std::filesystem::path location) {
    std::lock_guard lock(mutex_);
    // Installing the same identifier again replaces the earlier location.
    installed_[bundleIdentifier] = std::move(location);
  }
  std::vector<std::string> openedURLs() const {
    std::lock_guard lock(mutex_);
    return openedURLs_;
  }
  int urlLookups() const { return urlLookups_; }
  struct OpenedApplication {
    std::filesystem::path url;
    bool activates = false;
    bool operator==(const OpenedApplication&) const = default;
  };
  std::vector<OpenedApplication> openedApplications() const {
    std::lock_guard lock(mutex_);
    return openedApplications_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<RunningApplication>> running_;
  // By default the current application carries ownPID and the same identifier as
  // FakeViewModelPorts::kOwnBundle, and it is not among the running applications.
  std::shared_ptr<RunningApplication> current_ =
      FakeRunningApplication::make({.pid = ownPID, .bundleIdentifier = "com.quorlin.Pellora"});
  std::map<std::string, std::filesystem::path> installed_;
  std::vector<std::string> openedURLs_;
  std::vector<OpenedApplication> openedApplications_;
  mutable std::atomic<int> urlLookups_{0};
};

}  // namespace pellora
