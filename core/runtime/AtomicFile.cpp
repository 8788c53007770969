#include "core/runtime/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace pellora {
namespace {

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
  std::string name(1, '.');
  name.append(target.filename().string()).append(".tmp-XXXXXX");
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

}  // namespace pellora
