#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pellora {

// The running program as the system sees it: its bundle, version and process.
//
// Threading: the queries may be called from any thread; `requestTermination` on the main queue.
class CurrentApplication {
 public:
  virtual ~CurrentApplication() = default;

  // Where the program runs from: its application bundle, or its executable when it was not
  // started from one.
  virtual std::filesystem::path bundlePath() const = 0;
  // The bundle's "CFBundleShortVersionString" when it is a text.
  virtual std::optional<std::string> shortVersionString() const = 0;
  // True when the system's package manager owns the bundle's files: the program must then leave
  // them alone, updates included.
  virtual bool isInstalledByPackageManager() const = 0;
  virtual int processIdentifier() const = 0;
  // Asks the program to quit soon, after the current main-queue task.
  virtual void requestTermination() = 0;
};

}  // namespace pellora
