#pragma once

#include <memory>
#include <string>

#include "core/ports/HotKeyEventManager.h"

namespace pellora {

// System-wide shortcuts on an X11 display: a hot key becomes a passive key grab on the root
// window (Option is Alt/Mod1, Command is Super/Mod4), taken also with Caps Lock and Num Lock on so
// the lock keys do not swallow the shortcut. A combination another client holds is refused with
// `kHotKeyExists`. Uses its own connection and an event thread that hands each press to the
// installed handlers; the handlers run on that thread.
class X11HotKeyEventManager final : public HotKeyEventManager {
 public:
  // Connects to `displayName` (":1"), or to $DISPLAY when it is empty. Without a display every
  // registration fails with `kEventInternal`.
  explicit X11HotKeyEventManager(const std::string& displayName = {});
  ~X11HotKeyEventManager() override;
  X11HotKeyEventManager(const X11HotKeyEventManager&) = delete;
  X11HotKeyEventManager& operator=(const X11HotKeyEventManager&) = delete;

  Result installEventHandler(EventHandler handler) override;
  void removeEventHandler(Reference handler) override;
  Result registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                        HotKeyIdentifier identifier) override;
  void unregisterHotKey(Reference hotKey) override;

 private:
  class Connection;  // the display connection and its event thread; X11 types stay in the .cpp
  std::unique_ptr<Connection> connection_;
};

}  // namespace pellora
