#include "core/runtime/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace pellora {
namespace {

constexpr std::string_view kTemporarySuffix = ".tmp-";
constexpr std::size_t kTemporaryUniqueLength = 6;  // the "XXXXXX" that mkostemp replaces

// The name, without the unique part, of the temporary files written for `target`.
std::string temporaryPrefix(const std::filesystem::path& target) {
  return "." + target.filename().string() + std::string(kTemporarySuffix);
}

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

// Makes the rename itself durable; a failure here leaves a complete file either way.
void syncFolder(const std::filesystem::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    ::fsync(descriptor);
    ::close(descriptor);
  }
}

}  // namespace

std::optional<std::string> AtomicFile::write(const std::filesystem::path& target,
                                             std::string_view bytes) {
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const std::string name = temporaryPrefix(target) + std::string(kTemporaryUniqueLength, 'X');
  std::string temporary = (folder / name).string();
  const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) {
    return failure("could not create a temporary file in", folder, errno);
  }
  std::optional<std::string> problem;
  if (!writeAll(descriptor, bytes)) {
    problem = failure("could not write", temporary, errno);
  } else if (::fsync(descriptor) != 0) {
    problem = failure("could not flush", temporary, errno);
  }
  if (::close(descriptor) != 0 && !problem) {
    problem = failure("could not close", temporary, errno);
  }
  if (!problem && ::rename(temporary.c_str(), target.c_str()) != 0) {
    problem = failure("could not replace", target, errno);
  }
  if (problem) {
    ::unlink(temporary.c_str());
    return problem;
  }
  syncFolder(folder);
  return std::nullopt;
}

void AtomicFile::removeLeftovers(const std::filesystem::path& target) {
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const auto prefix = temporaryPrefix(target);
  std::error_code error;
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
