#pragma once

#include <optional>

#include "core/ports/StartAtLoginError.h"

namespace pellora {

// Whether the desktop starts the program when the user logs in. The desktop's own record is the
// truth: it is read again on every query, so a record the user removed reads as off.
//
// Threading: main queue only. Both calls touch one small file and return at once.
class StartAtLogin {
 public:
  virtual ~StartAtLogin() = default;

  virtual bool isEnabled() const = 0;
  // Writes the record when `enabled`, removes it otherwise; nothing when the record is then as
  // asked (also when it already was), else what failed.
  virtual std::optional<StartAtLoginError> setEnabled(bool enabled) = 0;
};

}  // namespace pellora
