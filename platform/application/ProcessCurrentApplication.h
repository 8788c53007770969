#pragma once

#include <functional>

#include "core/ports/CurrentApplication.h"

namespace pellora {

// This process as the running application. Its bundle is the ".app" folder around the
// executable when it runs from "<name>.app/Contents/MacOS/", otherwise the executable itself.
class ProcessCurrentApplication final : public CurrentApplication {
 public:
  // `terminate`: how the program quits (ends its main run loop); called on the main queue.
  // `executable`: this program's file.
  explicit ProcessCurrentApplication(std::function<void()> terminate,
                                     std::filesystem::path executable = runningExecutable());

  static std::filesystem::path runningExecutable();

  std::filesystem::path bundlePath() const override;
  // The bundle's own version, else the version this program was built as.
  std::optional<std::string> shortVersionString() const override;
  // The bundle's Info.plist says so with "PelloraInstalledByPackageManager" set to true, which
  // only the package's copy carries.
  bool isInstalledByPackageManager() const override;
  int processIdentifier() const override;
  void requestTermination() override;

 private:
  std::function<void()> terminate_;
  std::filesystem::path executable_;
};

}  // namespace pellora
