#pragma once

#include <cstdint>

namespace pellora {

// Result codes of the accessibility interface; the platform may return codes not named here.
enum class AccessibilityError : std::int32_t {
  success = 0,
  failure = -25200,
  illegalArgument = -25201,
  invalidElement = -25202,
  cannotComplete = -25204,  // the application did not answer within the messaging timeout
  attributeUnsupported = -25205,
  actionUnsupported = -25206,
  apiDisabled = -25211,
  noValue = -25212,
};

}  // namespace pellora
