#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/ports/BundleInfoReader.h"
#include "core/ports/FileSystem.h"
#include "core/ports/ToolRunner.h"

namespace pellora {

// Verifies a downloaded release archive, unpacks it into a staging folder and starts the swap
// script that replaces the installed bundle once this program has quit.
//
// Threading: `install` blocks on files and tools; run it on a background queue.
class UpdateInstaller {
 public:
  struct Job {
    std::filesystem::path archive;
    std::optional<std::string> expectedChecksum;  // hexadecimal, any letter case
    std::filesystem::path target;                 // the installed bundle to replace
    int processIdentifier = 0;                    // the process the script waits for
  };

  UpdateInstaller(FileSystem& files, ToolRunner& tools, const BundleInfoReader& bundles)
      : files_(files), tools_(tools), bundles_(bundles) {}

  // Nothing once the swap script runs; otherwise the failure's message. The archive and the
  // staging folder are removed when the archive fails a check, and when the staged bundle could
  // not be renamed into the target's folder (not writable, or another file system).
  std::optional<std::string> install(const Job& job);

  // The application bundle in `folder`: "Pellora.app" itself, else the first ".app" entry, else
  // the first entry holding a "Pellora.app". Nothing when the one found, or the entry holding it,
  // is a symbolic link rather than a folder.
  std::optional<std::filesystem::path> locateBundle(const std::filesystem::path& folder) const;

 private:
  struct Staging {
    std::filesystem::path root;
    std::filesystem::path extracted;
  };

  std::optional<std::string> verifyChecksum(const Job& job, const Staging& staging);
  std::optional<std::string> unpack(const Job& job, const Staging& staging);
  std::optional<std::string> verifyBundle(const Job& job, const Staging& staging,
                                          const std::filesystem::path& bundle);
  std::optional<std::string> startSwap(const Job& job, const Staging& staging,
                                       const std::filesystem::path& bundle);
  bool hasExpectedIdentity(const std::filesystem::path& bundle) const;
  // Removes the archive and the staging folder, then gives back `message`.
  std::string discard(const Job& job, const Staging& staging, std::string message);

  FileSystem& files_;
  ToolRunner& tools_;
  const BundleInfoReader& bundles_;
};

}  // namespace pellora
