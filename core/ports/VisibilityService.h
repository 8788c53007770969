#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ports/VisibilityAssertion.h"
#include "core/ports/VisibilityError.h"

namespace pellora {

// The system service that keeps only allowed items in the menu bar.
//
// Threading: call from the main queue only. Each `MBVisibilityActivate` calls its completion
// exactly once, on the main queue: either an assertion and no error (the hiding with this
// allow-list is now in force) or no assertion and an error. Failures the caller's side detects
// itself arrive synchronously, before `MBVisibilityActivate` returns; answers of the service
// arrive later. Nothing throws.
class VisibilityService {
 public:
  using ActivationCompletion = std::function<void(std::shared_ptr<VisibilityAssertion> assertion,
                                                  std::optional<VisibilityError> error)>;

  virtual ~VisibilityService() = default;

  // Whether an activation can be attempted at all. Cheap after the first call.
  virtual bool MBVisibilityIsAvailable() = 0;
  virtual void MBVisibilityActivate(const std::vector<std::int64_t>& allowedSystemItems,
                                    const std::vector<std::string>& allowedBundleIdentifiers,
                                    ActivationCompletion completion) = 0;
  // Ends the hiding of `assertion`. Accepts null and assertions that cannot be invalidated.
  virtual void MBVisibilityInvalidate(const std::shared_ptr<VisibilityAssertion>& assertion) = 0;
};

}  // namespace pellora
