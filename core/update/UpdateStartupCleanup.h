#pragma once

#include <filesystem>

#include "core/ports/BundleInfoReader.h"
#include "core/ports/CurrentApplication.h"
#include "core/ports/FileSystem.h"
#include "core/ports/SystemLog.h"
#include "core/ports/ToolRunner.h"
#include "core/update/SelfInstaller.h"

namespace pellora {

// What updates and installations leave behind when they are interrupted, put right when the
// program starts:
// - downloads and staging folders of earlier runs ("PelloraDownload-", "PelloraUpdate-",
//   "pellora-download-" in the temporary folder; ".PelloraUpdate-" and ".PelloraInstall-"
//   beside the installed bundle) are removed;
// - the copy an update keeps as "<installed bundle>.old-<n>" (beside the install destination or
//   the running bundle) is removed once the installed bundle is whole (this is how a freshly
//   updated instance tells the swap script that it has started), and put back when the installed
//   bundle is missing or broken.
//
// Threading: blocks on files; call it once at start, before any update or installation of this
// run begins.
class UpdateStartupCleanup {
 public:
  struct Platform {
    FileSystem& files;
    const BundleInfoReader& bundles;
    const CurrentApplication& application;
    const ToolRunner& tools;
    SystemLog& log;
    std::filesystem::path installDestination = SelfInstaller::destinationURL();
  };

  static void run(const Platform& platform);

 private:
  static void removeTemporaryLeftovers(const Platform& platform);
  static void settleBackups(const Platform& platform, const std::filesystem::path& target);
};

}  // namespace pellora
