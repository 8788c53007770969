#pragma once

#include <memory>

namespace pellora {

// One user-interface element of another application, as the accessibility service hands it
// out. Opaque: only the service that made it gives it meaning. Immutable and shareable between
// threads.
class AccessibilityElement {
 public:
  virtual ~AccessibilityElement() = default;
};

using AccessibilityElementRef = std::shared_ptr<const AccessibilityElement>;

}  // namespace pellora
