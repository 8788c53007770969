#pragma once

#include "core/ports/SystemLog.h"

namespace pellora {

// Writes to syslog(3) under the identity "Pellora", and to standard error.
class SyslogSystemLog final : public SystemLog {
 public:
  SyslogSystemLog();
  void log(std::string_view line) override;
};

}  // namespace pellora
