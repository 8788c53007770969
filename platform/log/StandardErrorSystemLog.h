#pragma once

#include <iostream>

#include "core/ports/SystemLog.h"

namespace pellora {

// Writes each line to standard error: the log of command-line programs, whose user reads the
// terminal rather than the system log.
class StandardErrorSystemLog final : public SystemLog {
 public:
  void log(std::string_view line) override { std::cerr << line << std::endl; }
};

}  // namespace pellora
