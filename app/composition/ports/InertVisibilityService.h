#pragma once

#include <memory>
#include <string_view>

#include "core/ports/VisibilityService.h"

namespace pellora {

// A visibility service that loads no library and hides nothing: it is never available, and every
// activation fails at once with `unavailableError`.
class InertVisibilityService final : public VisibilityService {
 public:
  static constexpr std::string_view errorDomain = "com.quorlin.Pellora.InertVisibility";

  static VisibilityError unavailableError();

  bool MBVisibilityIsAvailable() override { return false; }
  void MBVisibilityActivate(const std::vector<std::int64_t>& allowedSystemItems,
                            const std::vector<std::string>& allowedBundleIdentifiers,
                            ActivationCompletion completion) override;
  void MBVisibilityInvalidate(const std::shared_ptr<VisibilityAssertion>&) override {}
};

}  // namespace pellora
