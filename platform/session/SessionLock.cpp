#include "platform/session/SessionLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace pellora {
namespace {

constexpr const char* kFileName = "com.quorlin.Pellora.lock";

}  // namespace

std::filesystem::path SessionLock::defaultFile() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
    return std::filesystem::path(runtime) / kFileName;
  }
  std::error_code error;
  std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (error) {
    temporary = "/tmp";
  }
  return temporary / ("com.quorlin.Pellora-" + std::to_string(getuid()) + ".lock");
}

SessionLock::~SessionLock() {
  if (descriptor_ >= 0) {
    close(descriptor_);
  }
}

bool SessionLock::tryLock() {
  if (descriptor_ >= 0) {
    return true;
  }
  std::error_code error;
  if (const auto folder = file_.parent_path(); !folder.empty() && !exists(folder, error)) {
    std::filesystem::create_directories(folder, error);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  }
  // Close-on-exec: programs started from here (the helper that opens bundles, the script that
  // swaps in an update) must not keep the session claimed after this process ends.
  const int descriptor = open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    return false;
  }
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    close(descriptor);
    return false;
  }
  descriptor_ = descriptor;
  return true;
}

}  // namespace pellora
