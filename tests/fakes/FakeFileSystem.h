/*
 * Wraps a real LocalFileSystem and forwards each call to it, except that the mutating operations
 * and the one-step-move check first consult a table of injected failures. When fail has set an
 * error for that kind of change, the call returns the error without touching the disk; otherwise
 * the real result comes back. Queries such as fileExists, and setPermissions, are never
 * intercepted. The failure table has its own mutex, which is released before the wrapped file
 * system is called.
 */
#pragma once

#include <map>
#include <mutex>

#include "platform/files/LocalFileSystem.h"

namespace pellora {

// The real file system (tests keep to their own folders), where chosen changes fail with a
// given error instead of happening. Thread-safe, as update checks run on the background pool.
class FakeFileSystem final : public FileSystem {
 public:
  enum class Change {
    createDirectories,
    moveItem,
    copyItem,
    removeItem,
    writeAtomically,
    moveInOneStep,  // the check that a move needs no copy
    replaceItem,
  };

  // The runtime folder is the temporary folder unless given.
  explicit FakeFileSystem(Path temporaryDirectory, std::optional<Path> runtimeDirectory = {})
      : real_(temporaryDirectory, runtimeDirectory ? *runtimeDirectory : temporaryDirectory) {}

  // Every later `change` fails with `error`.
  void fail(Change change, std::string error) {
    std::lock_guard lock(mutex_);
    // Calling fail again for the same change replaces its error; no call clears an entry, so a
    // failure lasts for the object's life.
    failures_[change] = PlatformError{std::move(error)};
  }

  Path temporaryDirectory() const override { return real_.temporaryDirectory(); }
  Path runtimeDirectory() const override { return real_.runtimeDirectory(); }
  bool fileExists(const Path& path) const override { return real_.fileExists(path); }
  bool isRealDirectory(const Path& path) const override { return real_.isRealDirectory(path); }
  bool isExecutableFile(const Path& path) const override { return real_.isExecutableFile(path); }
  Path resolvingSymlinks(const Path& path) const override { return real_.resolvingSymlinks(path); }
  std::optional<std::vector<Path>> contentsOfDirectory(const Path& folder) const override {
    return real_.contentsOfDirectory(folder);
  }
  std::optional<std::uintmax_t> fileSize(const Path& path) const override {
    return real_.fileSize(path);
  }
  std::optional<PlatformError> checkMovableInOneStep(const Path& item,
                                                     const Path& folder) const override {
    // Failing this check leaves moveItem itself working; the two are injected separately.
    if (auto error = failure(Change::moveInOneStep)) {
      return error;
    }
    return real_.checkMovableInOneStep(item, folder);
  }

  // Each mutating override follows one pattern: an injected error wins, and the real call happens
  // only when none is set.
  std::optional<PlatformError> createDirectories(const Path& folder) override {
    if (auto error = failure(Change::createDirectories)) {
      return error;
    }
    return real_.createDirectories(folder);
  }
  std::optional<PlatformError> moveItem(const Path& from, const Path& to) override {
    if (auto error = failure(Change::moveItem)) {
      return error;
    }
    return real_.moveItem(from, to);
  }
  std::optional<PlatformError> copyItem(const Path& from, const Path& to) override {
    if (auto error = failure(Change::copyItem)) {
      return error;
    }
    return real_.copyItem(from, to);
  }
  std::optional<PlatformError> replaceItem(const Path& target, const Path& replacement) override {
    if (auto error = failure(Change::replaceItem)) {
      return error;
    }
    return real_.replaceItem(target, replacement);
  }
  std::optional<PlatformError> removeItem(const Path& path) override {
    if (auto error = failure(Change::removeItem)) {
      return error;
    }
    return real_.removeItem(path);
  }
  std::optional<PlatformError> writeAtomically(const Path& path, std::string_view bytes) override {
    if (auto error = failure(Change::writeAtomically)) {
      return error;
    }
    return real_.writeAtomically(path, bytes);
  }
  std::optional<PlatformError> setPermissions(const Path& path,
                                              std::filesystem::perms permissions) override {
    // Permission changes have no Change value, so they always reach the real file system.
    return real_.setPermissions(path, permissions);
  }

 private:
  // Returns a copy of the stored error taken under the lock, so the caller can use it after the
  // lock is released.
  std::optional<PlatformError> failure(Change change) const {
    std::lock_guard lock(mutex_);
    const auto found = failures_.find(change);
    return found == failures_.end() ? std::nullopt : std::optional(found->second);
  }

  // Built with the temporary and runtime folders given to the constructor; all queries and changes
  // that are not failed go to it.
  LocalFileSystem real_;
  mutable std::mutex mutex_;
  // An absent key means the operation runs for real.
  std::map<Change, PlatformError> failures_;
};

}  // namespace pellora
