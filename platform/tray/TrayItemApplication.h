#pragma once

#include "platform/tray/TrayItemAddress.h"
#include "platform/workspace/LinuxRunningApplication.h"

namespace pellora {

// One tray item as a running application of its own: the process is its owner's, the identity
// the item's (see TrayIdentities), so that items of one process, or of many processes of one
// program, are each listed, placed and pressed by themselves.
//
// Threading: as LinuxRunningApplication.
class TrayItemApplication final : public RunningApplication {
 public:
  TrayItemApplication(ProcessTable processTable, LinuxRunningApplication::Identity identity,
                      TrayItemAddress address)
      : owner_(std::move(processTable), std::move(identity)), address_(std::move(address)) {}

  const TrayItemAddress& address() const { return address_; }

  bool isTerminated() const override { return owner_.isTerminated(); }
  const std::optional<std::string>& bundleIdentifier() const override {
    return owner_.bundleIdentifier();
  }
  const std::optional<std::filesystem::path>& bundleURL() const override {
    return owner_.bundleURL();
  }
  const std::optional<std::string>& localizedName() const override {
    return owner_.localizedName();
  }
  ActivationPolicy activationPolicy() const override { return owner_.activationPolicy(); }
  std::int32_t processIdentifier() const override { return owner_.processIdentifier(); }
  bool isActive() const override { return false; }
  bool activate() override { return false; }
  // Ends the item's owner process, and nothing else.
  bool terminate() override { return owner_.terminate(); }

 private:
  LinuxRunningApplication owner_;
  const TrayItemAddress address_;
};

}  // namespace pellora
