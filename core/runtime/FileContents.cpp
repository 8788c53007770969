#include "core/runtime/FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pellora {
namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

class Descriptor {
 public:
  explicit Descriptor(int value) : value_(value) {}
  ~Descriptor() {
    if (value_ >= 0) {
      ::close(value_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return value_; }

 private:
  int value_;
};

FileContents::Failure failureOf(int error) {
  return error == ENOENT || error == ENOTDIR ? FileContents::Failure::missing
                                             : FileContents::Failure::unreadable;
}

}  // namespace

std::variant<std::string, FileContents::Failure> FileContents::load(
    const std::filesystem::path& file, std::size_t maximumBytes) {
  // Only regular files are opened: opening a pipe waits for a writer, and opening a device may
  // do something. A file swapped for one after this look is opened without waiting and refused
  // by the second look, through the descriptor.
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) {
    return failureOf(errno);
  }
  if (!S_ISREG(status.st_mode)) {
    return Failure::unreadable;
  }
  Descriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (descriptor.get() < 0) {
    return failureOf(errno);
  }
  if (::fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return Failure::unreadable;
  }
  if (static_cast<std::uintmax_t>(status.st_size) > maximumBytes) {
    return Failure::tooLarge;
  }
  // Files of the kernel's process folder tell no size, and any file may grow while it is read:
  // the limit holds for what is read, not only for what the size said.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(status.st_size));
  char chunk[kChunkSize];
  for (;;) {
    const ssize_t got = ::read(descriptor.get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return Failure::unreadable;
    }
    if (got == 0) {
      return bytes;
    }
    if (static_cast<std::size_t>(got) > maximumBytes - bytes.size()) {
      return Failure::tooLarge;
    }
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
}

std::optional<std::string> FileContents::read(const std::filesystem::path& file,
                                              std::size_t maximumBytes) {
  auto result = load(file, maximumBytes);
  if (auto* bytes = std::get_if<std::string>(&result)) {
    return std::move(*bytes);
  }
  return std::nullopt;
}

}  // namespace pellora
