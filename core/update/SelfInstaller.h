#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "core/ports/CurrentApplication.h"
#include "core/ports/FileSystem.h"
#include "core/ports/ToolRunner.h"
#include "core/runtime/Scheduler.h"
#include "core/update/SelfInstallError.h"

namespace pellora {

// Copies the running bundle into the Applications folder (where hiding other items works), signs
// the copy, opens it as a new instance and quits this one. The copy is made and signed beside
// the destination under a hidden name and then put in place of the installed one, so that a
// full disk or a kill midway leaves the installed copy as it was.
class SelfInstaller {
 public:
  struct Platform {
    Scheduler& scheduler;
    FileSystem& files;
    ToolRunner& tools;
    CurrentApplication& application;
    std::filesystem::path destination = destinationURL();
  };
  using Completion = std::function<void(const std::optional<SelfInstallError>&)>;

  // The copy being made waits beside the destination under this prefix.
  static constexpr const char* stagingPrefix = ".PelloraInstall-";

  // "/Applications/Pellora.app".
  static const std::filesystem::path& destinationURL();

  // Call on the main queue; returns at once and works on the background pool. `completion` runs
  // on the main queue: with nothing once the installed copy has started (this program is then
  // asked to terminate), otherwise with the error, and this program keeps running. A failed copy
  // or signing leaves the installed copy untouched.
  static void installToApplicationsAndRelaunch(const Platform& platform, Completion completion);

 private:
  static std::optional<SelfInstallError> install(const Platform& platform);
  static std::optional<SelfInstallError> copyAndSign(const Platform& platform,
                                                     const std::filesystem::path& bundle);
};

}  // namespace pellora
