#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/ports/BundleInfoReader.h"
#include "core/ports/FileSystem.h"
#include "core/ports/ToolRunner.h"

namespace pellora {

// Verifies a downloaded release archive, unpacks it into a staging folder beside the installed
// bundle and starts the swap script that replaces the installed bundle once this program has
// quit.
//
// Threading: `install` blocks on files and tools; run it on a background queue.
class UpdateInstaller {
 public:
  struct Job {
    std::filesystem::path archive;
    // The manifest's digest (64 hexadecimal digits, any letter case), when it gives one.
    std::optional<std::string> expectedChecksum;
    std::string version;                   // the manifest's version, which the signature covers
    std::optional<std::string> signature;  // the manifest's signature, base64
    std::string publisherKey;              // the pinned public key, base64
    std::filesystem::path target;          // the installed bundle to replace
    int processIdentifier = 0;             // the process the script waits for
  };

  // Staging folders are hidden in the target's folder under this prefix, so that the new bundle
  // is renamed into place without crossing file systems.
  static constexpr const char* stagingPrefix = ".PelloraUpdate-";

  UpdateInstaller(FileSystem& files, ToolRunner& tools, const BundleInfoReader& bundles)
      : files_(files), tools_(tools), bundles_(bundles) {}

  // Nothing once the swap script runs; otherwise the failure's message. Nothing is unpacked
  // before the archive's digest and its publisher's signature are checked. The archive and the
  // staging folder are removed when the archive fails a check, and when the staged bundle could
  // not be renamed into the target's folder.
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

  std::optional<std::string> verifyArchive(const Job& job, const Staging& staging);
  std::optional<std::string> unpack(const Job& job, const Staging& staging);
  std::optional<std::string> verifyBundle(const Job& job, const Staging& staging,
                                          const std::filesystem::path& bundle);
  std::optional<std::string> startSwap(const Job& job, const Staging& staging,
                                       const std::filesystem::path& bundle);
  // Removes the archive and the staging folder, then gives back `message`.
  std::string discard(const Job& job, const Staging& staging, std::string message);

  FileSystem& files_;
  ToolRunner& tools_;
  const BundleInfoReader& bundles_;
};

}  // namespace pellora
