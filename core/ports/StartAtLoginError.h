#pragma once

#include <string>

namespace pellora {

// Why the start-at-login record could not be written or removed: which step failed and the
// system's words for it (the file and the reason), for the message the user sees.
struct StartAtLoginError {
  enum class Kind { writeFailed, removeFailed };

  Kind kind = Kind::writeFailed;
  std::string detail;

  bool operator==(const StartAtLoginError&) const = default;
};

}  // namespace pellora
