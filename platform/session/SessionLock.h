#pragma once

#include <filesystem>

namespace pellora {

// An advisory lock on a file, held from a successful `tryLock` until the object goes or the
// process ends (the system lets go of it even when the process is killed). The file itself
// stays; only the lock on it tells whether a holder lives.
//
// Threading: one thread uses an object. Nothing throws.
class SessionLock {
 public:
  // The session's lock of the program: in the user's runtime folder ($XDG_RUNTIME_DIR), or in
  // the temporary folder under the user's number where the session names none.
  static std::filesystem::path defaultFile();

  explicit SessionLock(std::filesystem::path file) : file_(std::move(file)) {}
  ~SessionLock();
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;

  // Takes the lock without waiting; creates the file, and its folder (private to the user), when
  // missing. True when held now; false when another holder has it or the file cannot be opened.
  bool tryLock();
  bool isHeld() const { return descriptor_ >= 0; }
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  int descriptor_ = -1;
};

}  // namespace pellora
