#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/ports/RunningApplication.h"
#include "platform/workspace/ProcessTable.h"

namespace pellora {

// A process seen in the process table. Its identity is taken when it is listed; whether it still
// runs is asked of the process table on every call, and a process id reused by a later process
// counts as terminated. This platform has no frontmost application: `isActive` is false and
// `activate` does nothing.
class LinuxRunningApplication final : public RunningApplication {
 public:
  struct Identity {
    std::int32_t pid = 0;
    std::uint64_t startTime = 0;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::filesystem::path> bundleURL;
    std::optional<std::string> localizedName;
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
  };

  LinuxRunningApplication(ProcessTable processTable, Identity identity)
      : processTable_(std::move(processTable)), identity_(std::move(identity)) {}

  bool isTerminated() const override;
  const std::optional<std::string>& bundleIdentifier() const override {
    return identity_.bundleIdentifier;
  }
  const std::optional<std::filesystem::path>& bundleURL() const override {
    return identity_.bundleURL;
  }
  const std::optional<std::string>& localizedName() const override {
    return identity_.localizedName;
  }
  ActivationPolicy activationPolicy() const override { return identity_.activationPolicy; }
  std::int32_t processIdentifier() const override { return identity_.pid; }
  bool isActive() const override { return false; }
  bool activate() override { return false; }
  // Sends SIGTERM unless the process is gone.
  bool terminate() override;

 private:
  const ProcessTable processTable_;
  const Identity identity_;
};

}  // namespace pellora
