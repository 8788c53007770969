/*
 * Builds the one error every activation reports: this service's own domain, code 0 and a fixed
 * message.
 */
#include "app/composition/ports/InertVisibilityService.h"

namespace pellora {

VisibilityError InertVisibilityService::unavailableError() {
  return {std::string(errorDomain), 0, "The menu bar visibility service is not used in this run"};
}

void InertVisibilityService::MBVisibilityActivate(const std::vector<std::int64_t>&,
                                                  const std::vector<std::string>&,
                                                  ActivationCompletion completion) {
  // The completion runs synchronously, before activate returns, with no assertion.
  completion(nullptr, unavailableError());
}

}  // namespace pellora
