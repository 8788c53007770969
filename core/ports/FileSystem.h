#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/PlatformError.h"

namespace pellora {

// Files and folders. Operations return nothing on success and the platform's error otherwise;
// they never throw.
//
// Threading: stateless; any thread may call any operation.
class FileSystem {
 public:
  using Path = std::filesystem::path;

  virtual ~FileSystem() = default;

  // The folder for temporary files of this user.
  virtual Path temporaryDirectory() const = 0;
  // The folder for this user's runtime files, which other users cannot enter: the session's
  // runtime folder where there is one, else the temporary folder.
  virtual Path runtimeDirectory() const = 0;

  // Whether something exists at the path, following symbolic links.
  virtual bool fileExists(const Path& path) const = 0;
  // Whether the path itself is a folder; a symbolic link is not one, wherever it leads.
  virtual bool isRealDirectory(const Path& path) const = 0;
  // Whether the path names a regular file (after links) that this user may execute.
  virtual bool isExecutableFile(const Path& path) const = 0;
  // The path made absolute, with "." and ".." removed and symbolic links of the existing part
  // resolved; the path unchanged when that fails.
  virtual Path resolvingSymlinks(const Path& path) const = 0;
  // The entries of a folder ordered by name, or nothing when it cannot be listed.
  virtual std::optional<std::vector<Path>> contentsOfDirectory(const Path& folder) const = 0;
  // The size in bytes of a regular file (after links), or nothing.
  virtual std::optional<std::uintmax_t> fileSize(const Path& path) const = 0;
  // Nothing when `item` can be renamed into `folder` in one step, without copying: the folder is
  // a folder this user may write to, on the same file system as the item. Otherwise the reason.
  virtual std::optional<PlatformError> checkMovableInOneStep(const Path& item,
                                                             const Path& folder) const = 0;

  virtual std::optional<PlatformError> createDirectories(const Path& folder) = 0;
  // Renames, or copies and removes across volumes. Fails when something exists at `to`.
  virtual std::optional<PlatformError> moveItem(const Path& from, const Path& to) = 0;
  // Copies a file or a whole folder; symbolic links are copied as links, permissions are kept.
  // Fails when something exists at `to`.
  virtual std::optional<PlatformError> copyItem(const Path& from, const Path& to) = 0;
  // Puts `replacement` in place of `target` and removes what was there. The two must be on one
  // file system. Where the file system can exchange them in one step, `target` never stops
  // naming a whole item; elsewhere the old item waits as "<target>.old-<n>" while the
  // replacement is renamed in, so that an interrupted replacement leaves something to restore.
  virtual std::optional<PlatformError> replaceItem(const Path& target, const Path& replacement) = 0;
  // Removes a file, a link or a whole folder. Fails when nothing is there.
  virtual std::optional<PlatformError> removeItem(const Path& path) = 0;
  // Writes the bytes to a temporary file in the same folder, flushes it and renames it over
  // `path`, so that the file is either the old or the whole new content.
  virtual std::optional<PlatformError> writeAtomically(const Path& path,
                                                       std::string_view bytes) = 0;
  virtual std::optional<PlatformError> setPermissions(const Path& path,
                                                      std::filesystem::perms permissions) = 0;
};

}  // namespace pellora
