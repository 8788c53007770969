#pragma once

#include <memory>

namespace pellora {

// A held request of the visibility service that hides every menu bar item not on its allow-list.
// Opaque; the owner keeps it as long as the hiding shall last and ends it only through the
// service that made it. Destroying the last reference without invalidating it also ends it.
class VisibilityAssertion {
 public:
  virtual ~VisibilityAssertion() = default;
};

}  // namespace pellora
