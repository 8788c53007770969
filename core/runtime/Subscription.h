#pragma once

namespace pellora {

// Keeps a registration (an observer, a signal watch) in force; destroying it ends the
// registration, after which its handler is never called again. Destroy it on the thread that
// made the registration.
class Subscription {
 public:
  virtual ~Subscription() = default;
};

}  // namespace pellora
