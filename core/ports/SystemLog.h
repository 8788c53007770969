#pragma once

#include <string_view>

namespace pellora {

// The system log. Thread-safe: any thread may log. Lines carry their own bracketed prefix
// ("[Pellora] ...").
class SystemLog {
 public:
  virtual ~SystemLog() = default;
  virtual void log(std::string_view line) = 0;
};

}  // namespace pellora
