#pragma once

#include <filesystem>
#include <optional>

#include "core/ports/CurrentApplication.h"
#include "core/ports/FileSystem.h"
#include "core/ports/ToolRunner.h"
#include "core/runtime/Scheduler.h"
#include "core/update/SelfInstallError.h"

namespace pellora {

// Copies the running bundle into the Applications folder (where hiding other items works), signs
// the copy, opens it as a new instance and quits this one.
class SelfInstaller {
 public:
  struct Platform {
    Scheduler& scheduler;
    FileSystem& files;
    ToolRunner& tools;
    CurrentApplication& application;
    std::filesystem::path destination = destinationURL();
  };

  // "/Applications/Pellora.app".
  static const std::filesystem::path& destinationURL();

  // Call on the main queue. Nothing once the installed copy has been asked to open (this program
  // then terminates from the main queue); otherwise the error, with nothing undone.
  static std::optional<SelfInstallError> installToApplicationsAndRelaunch(const Platform& platform);

 private:
  static std::optional<SelfInstallError> copyAndSign(const Platform& platform,
                                                     const std::filesystem::path& bundle);
};

}  // namespace pellora
