/*
 * Implements the file system port on this machine and turns each failure into a PlatformError
 * naming the action, the path and the system message. Queries swallow errors and answer false,
 * nullopt or a fallback path. Moves and copies refuse an occupied destination. moveItem falls back
 * to copyItem plus removeItem across devices, replaceItem swaps atomically where it can, and
 * writeAtomically goes through a hidden temporary file beside the destination.
 */
#include "platform/files/LocalFileSystem.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pellora {
namespace {

namespace fs = std::filesystem;

PlatformError failure(const std::string& action, const fs::path& path,
                      const std::error_code& code) {
  // Example message: "Cannot move /a/x into /b: Permission denied".
  return {"Cannot " + action + " " + path.string() + ": " + code.message()};
}

std::error_code errnoCode(int value) {
  return {value, std::generic_category()};
}

// Whether anything, even a dangling link, is at the path.
bool occupied(const fs::path& path) {
  std::error_code ignored;
  // symlink_status does not follow links, so a link whose target is gone still counts as occupied.
  return fs::exists(fs::symlink_status(path, ignored));
}

std::optional<PlatformError> writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may store fewer bytes than asked, so the loop moves past what was written and retries
    // interrupted calls until nothing is left.
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return PlatformError{std::strerror(errno)};
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

}  // namespace

LocalFileSystem::LocalFileSystem(std::optional<Path> temporaryDirectory,
                                 std::optional<Path> runtimeDirectory)
    : temporaryDirectory_(std::move(temporaryDirectory)),
      runtimeDirectory_(std::move(runtimeDirectory)) {}

FileSystem::Path LocalFileSystem::temporaryDirectory() const {
  if (temporaryDirectory_) {
    return *temporaryDirectory_;
  }
  std::error_code error;
  auto folder = fs::temp_directory_path(error);
  // When no temporary folder can be determined, /tmp is used.
  return error ? Path("/tmp") : folder;
}

FileSystem::Path LocalFileSystem::runtimeDirectory() const {
  if (runtimeDirectory_) {
    return *runtimeDirectory_;
  }
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ignored;
  // Only an absolute path to an existing folder is accepted; a relative, empty or missing value
  // falls back to the temporary folder.
  if (folder && *folder == '/' && fs::is_directory(folder, ignored)) {
    return folder;
  }
  return temporaryDirectory();
}

bool LocalFileSystem::fileExists(const Path& path) const {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

bool LocalFileSystem::isRealDirectory(const Path& path) const {
  std::error_code ignored;
  // Through symlink_status, a link to a folder is not counted as a real directory.
  return fs::is_directory(fs::symlink_status(path, ignored));
}

bool LocalFileSystem::isExecutableFile(const Path& path) const {
  std::error_code ignored;
  // access with X_OK checks execute permission for this process's real user and group.
  return fs::is_regular_file(path, ignored) && ::access(path.c_str(), X_OK) == 0;
}

FileSystem::Path LocalFileSystem::resolvingSymlinks(const Path& path) const {
  std::error_code error;
  // weakly_canonical resolves the part of the path that exists and keeps the rest as written, so a
  // file not yet created still gets a full path; on any error the input comes back unchanged.
  Path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  if (error) {
    return path;
  }
  if (!resolved.has_filename() && resolved.has_relative_path()) {
    resolved = resolved.parent_path();  // "/a/b/" names the same folder as "/a/b"
  }
  return resolved;
}

std::optional<std::vector<FileSystem::Path>> LocalFileSystem::contentsOfDirectory(
    const Path& folder) const {
  std::error_code error;
  std::vector<Path> entries;
  // Iteration stops at the first error, and the partial listing is then discarded as nullopt.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    entries.push_back(it->path());
  }
  if (error) {
    return std::nullopt;
  }
  // Entries are sorted by path because directory_iterator guarantees no order.
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::optional<std::uintmax_t> LocalFileSystem::fileSize(const Path& path) const {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) {
    return std::nullopt;
  }
  const auto size = fs::file_size(path, error);
  return error ? std::nullopt : std::optional(size);
}

std::optional<PlatformError> LocalFileSystem::checkMovableInOneStep(const Path& item,
                                                                    const Path& folder) const {
  const auto refusal = [&](int code) {
    return failure("move " + item.string() + " into", folder, errnoCode(code));
  };
  struct stat itemStatus {};
  struct stat folderStatus {};
  // lstat looks at the item itself, even when it is a link, while stat follows the folder to the
  // device it really lives on.
  if (::lstat(item.c_str(), &itemStatus) != 0 || ::stat(folder.c_str(), &folderStatus) != 0) {
    return refusal(errno);
  }
  if (!S_ISDIR(folderStatus.st_mode)) {
    return refusal(ENOTDIR);
  }
  // A rename into the folder needs write and search permission on it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return refusal(errno);
  }
  // rename works only within one device, so an item on another file system is refused with EXDEV.
  if (itemStatus.st_dev != folderStatus.st_dev) {
    return refusal(EXDEV);
  }
  return std::nullopt;
}

std::optional<PlatformError> LocalFileSystem::createDirectories(const Path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    return failure("create folder", folder, error);
  }
  return std::nullopt;
}

std::optional<PlatformError> LocalFileSystem::moveItem(const Path& from, const Path& to) {
  // The occupied destination is refused up front, because rename would silently replace a file
  // there.
  if (occupied(to)) {
    return failure("move " + from.string() + " to", to, errnoCode(EEXIST));
  }
  std::error_code error;
  fs::rename(from, to, error);
  // Across devices rename fails with EXDEV. The item is then copied and the source removed; a
  // failed copy leaves the source untouched.
  if (error == std::errc::cross_device_link) {
    if (auto copyError = copyItem(from, to)) {
      return copyError;
    }
    return removeItem(from);
  }
  if (error) {
    return failure("move " + from.string() + " to", to, error);
  }
  return std::nullopt;
}

std::optional<PlatformError> LocalFileSystem::copyItem(const Path& from, const Path& to) {
  if (occupied(to)) {
    return failure("copy " + from.string() + " to", to, errnoCode(EEXIST));
  }
  std::error_code error;
  // recursive copies folders whole, and copy_symlinks copies links as links instead of copying
  // their targets.
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
  if (error) {
    return failure("copy " + from.string() + " to", to, error);
  }
  return std::nullopt;
}

std::optional<PlatformError> LocalFileSystem::replaceItem(const Path& target,
                                                          const Path& replacement) {
  const auto refusal = [&](int code) {
    return failure("put " + replacement.string() + " in place of", target, errnoCode(code));
  };
  if (!occupied(target)) {
    // With nothing at the target, a plain rename puts the replacement in place.
    return ::rename(replacement.c_str(), target.c_str()) == 0 ? std::nullopt
                                                              : std::optional(refusal(errno));
  }
  // RENAME_EXCHANGE swaps both names in one step, so the target path is never empty in between.
  if (::renameat2(AT_FDCWD, replacement.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    removeItem(replacement);  // the old item, now under the replacement's name
    return std::nullopt;
  }
  // EINVAL or ENOSYS mean the kernel or file system lacks the exchange; any other error is a real
  // refusal.
  if (errno != EINVAL && errno != ENOSYS) {
    return refusal(errno);
  }
  // No exchange on this file system: the old item waits aside while the new one is renamed in.
  const Path aside = target.string() + ".old-" + std::to_string(::getpid());
  if (::rename(target.c_str(), aside.c_str()) != 0) {
    return refusal(errno);
  }
  if (::rename(replacement.c_str(), target.c_str()) != 0) {
    // errno is saved before the restoring rename can overwrite it.
    const int code = errno;
    ::rename(aside.c_str(), target.c_str());
    return refusal(code);
  }
  removeItem(aside);
  return std::nullopt;
}

std::optional<PlatformError> LocalFileSystem::removeItem(const Path& path) {
  // An absent path is reported as ENOENT rather than treated as already removed.
  if (!occupied(path)) {
    return failure("remove", path, errnoCode(ENOENT));
  }
  std::error_code error;
  fs::remove_all(path, error);
  if (error) {
    return failure("remove", path, error);
  }
  return std::nullopt;
}

std::optional<PlatformError> LocalFileSystem::writeAtomically(const Path& path,
                                                              std::string_view bytes) {
  std::string name = ".";  // hidden until complete
  name.append(path.filename().string()).append(".XXXXXX");
  std::string pattern = (path.parent_path() / name).string();
  // mkstemp replaces the six X characters with a unique suffix and creates the file exclusively.
  // Creating it in the destination's folder keeps the final rename on one device.
  const int descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0) {
    return failure("write", path, errnoCode(errno));
  }
  auto error = writeAll(descriptor, bytes);
  // fsync runs before the rename, so the final name never points at data not yet written to disk.
  if (!error && ::fsync(descriptor) != 0) {
    error = PlatformError{std::strerror(errno)};
  }
  // A failed close is recorded only when no earlier error is already being reported.
  if (::close(descriptor) != 0 && !error) {
    error = PlatformError{std::strerror(errno)};
  }
  if (!error && ::rename(pattern.c_str(), path.c_str()) != 0) {
    error = PlatformError{std::strerror(errno)};
  }
  if (error) {
    ::unlink(pattern.c_str());
    return PlatformError{"Cannot write " + path.string() + ": " + error->localizedDescription};
  }
  return std::nullopt;
}

std::optional<PlatformError> LocalFileSystem::setPermissions(const Path& path,
                                                             std::filesystem::perms permissions) {
  std::error_code error;
  fs::permissions(path, permissions, error);
  if (error) {
    return failure("change permissions of", path, error);
  }
  return std::nullopt;
}

}  // namespace pellora
