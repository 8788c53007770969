#pragma once

#include "core/ports/HotKeyEventManager.h"

namespace pellora {

// Global shortcuts with no connection to a display: nothing can be installed or registered, and
// every attempt reports `kEventInternal`, as a display that cannot be reached does.
class InertHotKeyEventManager final : public HotKeyEventManager {
 public:
  Result installEventHandler(EventHandler) override { return {kEventInternal, std::nullopt}; }
  void removeEventHandler(Reference) override {}
  Result registerHotKey(std::uint32_t, std::uint32_t, HotKeyIdentifier) override {
    return {kEventInternal, std::nullopt};
  }
  void unregisterHotKey(Reference) override {}
};

}  // namespace pellora
