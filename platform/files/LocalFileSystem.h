#pragma once

#include <optional>

#include "core/ports/FileSystem.h"

namespace pellora {

// The file system of this machine through std::filesystem and POSIX calls.
class LocalFileSystem final : public FileSystem {
 public:
  // `temporaryDirectory`: where temporary files go; the system's temporary folder when absent.
  // `runtimeDirectory`: the user's private runtime folder; $XDG_RUNTIME_DIR when absent, if it
  // names an absolute folder, else the temporary folder.
  explicit LocalFileSystem(std::optional<Path> temporaryDirectory = std::nullopt,
                           std::optional<Path> runtimeDirectory = std::nullopt);

  Path temporaryDirectory() const override;
  Path runtimeDirectory() const override;
  bool fileExists(const Path& path) const override;
  bool isRealDirectory(const Path& path) const override;
  bool isExecutableFile(const Path& path) const override;
  Path resolvingSymlinks(const Path& path) const override;
  std::optional<std::vector<Path>> contentsOfDirectory(const Path& folder) const override;
  std::optional<std::uintmax_t> fileSize(const Path& path) const override;
  std::optional<PlatformError> checkMovableInOneStep(const Path& item,
                                                     const Path& folder) const override;

  std::optional<PlatformError> createDirectories(const Path& folder) override;
  std::optional<PlatformError> moveItem(const Path& from, const Path& to) override;
  std::optional<PlatformError> copyItem(const Path& from, const Path& to) override;
  // Exchanges the two with renameat2(RENAME_EXCHANGE) and removes the old item; where the file
  // system cannot exchange, renames the old item aside first.
  std::optional<PlatformError> replaceItem(const Path& target, const Path& replacement) override;
  std::optional<PlatformError> removeItem(const Path& path) override;
  std::optional<PlatformError> writeAtomically(const Path& path, std::string_view bytes) override;
  std::optional<PlatformError> setPermissions(const Path& path,
                                              std::filesystem::perms permissions) override;

 private:
  std::optional<Path> temporaryDirectory_;
  std::optional<Path> runtimeDirectory_;
};

}  // namespace pellora
