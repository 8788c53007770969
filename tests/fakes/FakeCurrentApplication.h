#pragma once

#include <atomic>
#include <functional>

#include "core/ports/CurrentApplication.h"

namespace pellora {

// A running application whose bundle, version and process the test chooses; termination
// requests are counted and passed to `onTerminate`.
class FakeCurrentApplication final : public CurrentApplication {
 public:
  std::filesystem::path bundlePath() const override { return bundle; }
  std::optional<std::string> shortVersionString() const override { return version; }
  bool isInstalledByPackageManager() const override { return installedByPackageManager; }
  int processIdentifier() const override { return pid; }
  void requestTermination() override {
    ++terminationRequests;
    if (onTerminate) {
      onTerminate();
    }
  }

  std::filesystem::path bundle = "/Applications/Pellora.app";
  std::optional<std::string> version = "1.0.0";
  bool installedByPackageManager = false;
  int pid = 4242;
  std::function<void()> onTerminate;
  std::atomic<int> terminationRequests{0};
};

}  // namespace pellora
