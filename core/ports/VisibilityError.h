#pragma once

#include <cstdint>
#include <string>

namespace pellora {

// A failure of the visibility service, as an error value of a domain with a code.
struct VisibilityError {
  std::string domain;
  std::int64_t code = 0;
  std::string message;

  const std::string& localizedDescription() const { return message; }

  bool operator==(const VisibilityError&) const = default;
};

}  // namespace pellora
