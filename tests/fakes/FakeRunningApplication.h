/*
 * Stands for another running application: its identity fields are fixed at construction, while the
 * terminated and active flags and the counts of activate and terminate calls are atomics that
 * tests can set or read from any thread. activate and terminate always report success; activate
 * also marks the application active, but terminate only counts the request and leaves isTerminated
 * to setTerminated.
 */
#pragma once

#include <atomic>
#include <memory>

#include "core/ports/RunningApplication.h"

namespace pellora {

class FakeRunningApplication final : public RunningApplication {
 public:
  struct Properties {
    std::int32_t pid = 0;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::filesystem::path> bundleURL;
    std::optional<std::string> localizedName;
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    bool terminated = false;
  };

  explicit FakeRunningApplication(Properties properties)
      : properties_(std::move(properties)), terminated_(properties_.terminated) {}
  static std::shared_ptr<FakeRunningApplication> make(Properties properties) {
    return std::make_shared<FakeRunningApplication>(std::move(properties));
  }

  bool isTerminated() const override { return terminated_; }
  const std::optional<std::string>& bundleIdentifier() const override {
    return properties_.bundleIdentifier;
  }
  const std::optional<std::filesystem::path>& bundleURL() const override {
    return properties_.bundleURL;
  }
  const std::optional<std::string>& localizedName() const override {
    return properties_.localizedName;
  }
  ActivationPolicy activationPolicy() const override { return properties_.activationPolicy; }
  std::int32_t processIdentifier() const override { return properties_.pid; }
  bool isActive() const override { return active_; }
  bool activate() override {
    activations_++;
    active_ = true;
    return true;
  }
  bool terminate() override {
    terminationRequests_++;
    return true;
  }

  void setTerminated(bool terminated) { terminated_ = terminated; }
  void setActive(bool active) { active_ = active; }
  int activations() const { return activations_; }
  int terminationRequests() const { return terminationRequests_; }

 private:
  const Properties properties_;
  std::atomic<bool> terminated_;
  std::atomic<bool> active_{false};
  std::atomic<int> terminationRequests_{0};
  std::atomic<int> activations_{0};
};

}  // namespace pellora
