#pragma once

#include <functional>
#include <memory>

#include "core/runtime/Subscription.h"

namespace pellora {

// Whether another program on the desktop shows the tray items as well. This program cannot hide
// an item that another host shows, so the visibility status has to say so.
//
// Threading: everything, the handler included, on the main queue. The handler is called after
// an answer changed (another host came or left, a squatter came or left), never after its
// subscription is gone. Nothing throws.
class TrayHostPresence {
 public:
  virtual ~TrayHostPresence() = default;

  virtual bool anotherHostShowsItems() const = 0;
  // Whether a program holds the name of the tray's watcher without serving it, so that no host
  // shows the items (and this program cannot take the name until it is freed).
  virtual bool watcherNameSquatted() const = 0;
  virtual std::unique_ptr<Subscription> observe(std::function<void()> onChange) = 0;
};

}  // namespace pellora
