/*
 * Replaces a file's contents so that readers see either the old file or the whole new one. The
 * bytes go into a uniquely named temporary file in the folder of the target's resolved
 * destination; that file is flushed, given the old file's permission bits, and renamed over the
 * destination, and then the folder is synced. `write` takes bytes from memory, and `copy` streams
 * a regular file through the same steps. Both return a message on failure and nothing on success.
 * `removeLeftovers` deletes temporary files that were never renamed, found by the same naming
 * scheme.
 */
#include "core/runtime/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace pellora {
namespace {

// Temporary names are "." + file name + this suffix + six characters, e.g.
// ".layout.json.tmp-a1B2c3" for "layout.json"; the leading dot keeps them hidden.
constexpr std::string_view kTemporarySuffix = ".tmp-";
constexpr std::size_t kTemporaryUniqueLength = 6;  // the "XXXXXX" that mkostemp replaces

// The name, without the unique part, of the temporary files written for `target`.
std::string temporaryPrefix(const std::filesystem::path& target) {
  return "." + target.filename().string() + std::string(kTemporarySuffix);
}

// A name matches only with exactly six letters or digits after the prefix, so
// ".layout.json.tmp-12" fails on length and is never removed.
bool isTemporaryName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + kTemporaryUniqueLength || !name.starts_with(prefix)) {
    return false;
  }
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
      return false;
    }
  }
  return true;
}

std::string failure(std::string_view action, const std::filesystem::path& path, int error) {
  return std::string(action) + " \"" + path.string() +
         "\": " + std::error_code(error, std::generic_category()).message();
}

// `write` may take fewer bytes than asked, so the loop advances past what was written. An
// interrupted call is retried, and any other error returns false with `errno` left for the
// caller's message.
bool writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Bounds how many links `destination` follows, so a cycle of links ends after 40 hops at the path
// reached by then.
constexpr int kMaximumLinks = 40;
constexpr std::size_t kCopyChunkSize = 64 * 1024;

std::filesystem::path folderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Makes the rename itself durable; a failure here leaves a complete file either way.
void syncFolder(const std::filesystem::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    ::fsync(descriptor);
    ::close(descriptor);
  }
}

}  // namespace

// Following links makes writes replace the file a link points to, keeping the link itself.
// Relative targets resolve against the link's folder: "a/link" pointing to "../b" gives "a/../b".
// A path that is no link, or a link that cannot be read, is returned as reached.
std::filesystem::path AtomicFile::destination(const std::filesystem::path& target) {
  std::filesystem::path current = target;
  for (int hop = 0; hop < kMaximumLinks; ++hop) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) {
      return current;
    }
    const auto next = std::filesystem::read_symlink(current, error);
    if (error) {
      return current;
    }
    current = next.is_absolute() ? next : folderOf(current) / next;
  }
  return current;
}

namespace {

// Writes through `fill` into a temporary file beside `target`'s destination and renames it over
// the destination; `fill` returns the problem, if any, with the temporary file's path.
template <class Fill>
std::optional<std::string> replaceWith(const std::filesystem::path& target, Fill fill) {
  // The temporary file must sit in the destination's own folder, since `rename` cannot move across
  // file systems.
  const std::filesystem::path file = AtomicFile::destination(target);
  const std::filesystem::path folder = folderOf(file);
  const std::string name = temporaryPrefix(file) + std::string(kTemporaryUniqueLength, 'X');
  std::string temporary = (folder / name).string();
  const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) {
    return failure("could not create a temporary file in", folder, errno);
  }
  std::optional<std::string> problem = fill(descriptor, temporary);
  // The replacement keeps the permissions the user gave the file.
  struct stat existing {};
  // Only an existing regular file lends its mode; a new file keeps mkostemp's owner-only mode.
  if (!problem && ::stat(file.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      ::fchmod(descriptor, existing.st_mode & 07777) != 0) {
    problem = failure("could not set the permissions of", temporary, errno);
  }
  if (!problem && ::fsync(descriptor) != 0) {
    problem = failure("could not flush", temporary, errno);
  }
  // The descriptor is closed even after a problem; its error is reported only when nothing failed
  // earlier.
  if (::close(descriptor) != 0 && !problem) {
    problem = failure("could not close", temporary, errno);
  }
  if (!problem && ::rename(temporary.c_str(), file.c_str()) != 0) {
    problem = failure("could not replace", file, errno);
  }
  // On any failure the temporary file is unlinked and the destination is left as it was.
  if (problem) {
    ::unlink(temporary.c_str());
    return problem;
  }
  syncFolder(folder);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> AtomicFile::write(const std::filesystem::path& target,
                                             std::string_view bytes) {
  return replaceWith(target, [bytes](int descriptor, const std::string& temporary) {
    return writeAll(descriptor, bytes)
               ? std::nullopt
               : std::optional(failure("could not write", temporary, errno));
  });
}

std::optional<std::string> AtomicFile::copy(const std::filesystem::path& source,
                                            const std::filesystem::path& target) {
  // O_NONBLOCK keeps opening a FIFO from hanging; the `fstat` check then rejects anything but a
  // regular file.
  const int input = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (input < 0) {
    return failure("could not open", source, errno);
  }
  struct stat status {};
  if (::fstat(input, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(input);
    return failure("could not copy", source, EINVAL);
  }
  auto problem = replaceWith(
      target, [&](int descriptor, const std::string& temporary) -> std::optional<std::string> {
        char chunk[kCopyChunkSize];
        for (;;) {
          const ssize_t got = ::read(input, chunk, sizeof chunk);
          if (got < 0 && errno == EINTR) {
            continue;
          }
          if (got < 0) {
            return failure("could not read", source, errno);
          }
          if (got == 0) {
            return std::nullopt;
          }
          if (!writeAll(descriptor, std::string_view(chunk, static_cast<std::size_t>(got)))) {
            return failure("could not write", temporary, errno);
          }
        }
      });
  ::close(input);
  return problem;
}

void AtomicFile::removeLeftovers(const std::filesystem::path& target) {
  const std::filesystem::path file = destination(target);
  const std::filesystem::path folder = folderOf(file);
  const auto prefix = temporaryPrefix(file);
  std::error_code error;
  // Iteration stops at the first error, so a missing folder removes nothing. A temporary file of a
  // write running at the same time has the same name shape and would be removed as well.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code ignored;
    if (it->is_regular_file(ignored) && !it->is_symlink(ignored) &&
        isTemporaryName(it->path().filename().string(), prefix)) {
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

}  // namespace pellora
