#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/ports/HotKeyIdentifier.h"

namespace pellora {

// The platform's system-wide keyboard shortcuts: hot keys registered with a key code and a
// modifier mask, whose presses reach the installed event handlers whichever application is in
// front.
//
// Threading: install, remove, register and unregister are called on the main queue. Event
// handlers may be called on any thread (the platform's event thread), one at a time; once
// `removeEventHandler` returns, its handler is not running and is never called again. A handler
// must not call back into the manager.
//
// Ordering: each press of a registered hot key is offered to the installed handlers, newest
// first, until one returns anything but `kEventNotHandled`.
class HotKeyEventManager {
 public:
  using Status = std::int32_t;
  using Reference = std::uint64_t;
  // Receives the pressed key's identifier, or nothing when the event carries none readable.
  // Returns `kNoError` when it handled the event, `kEventNotHandled` to pass it on.
  using EventHandler = std::function<Status(std::optional<HotKeyIdentifier>)>;

  static constexpr Status kNoError = 0;
  static constexpr Status kEventNotHandled = -9874;
  static constexpr Status kEventInternal = -9868;  // e.g. no connection to the display
  static constexpr Status kHotKeyExists = -9878;   // the combination is taken
  static constexpr Status kHotKeyInvalid = -9879;  // unknown key code or modifier bit

  // Modifier bits of `registerHotKey`.
  static constexpr std::uint32_t kCommandKey = 0x100;
  static constexpr std::uint32_t kShiftKey = 0x200;
  static constexpr std::uint32_t kOptionKey = 0x800;
  static constexpr std::uint32_t kControlKey = 0x1000;

  // The reference is set only when the status is `kNoError`.
  struct Result {
    Status status = kNoError;
    std::optional<Reference> reference;
  };

  virtual ~HotKeyEventManager() = default;

  // Installs a handler for hot-key-pressed events of this application.
  virtual Result installEventHandler(EventHandler handler) = 0;
  // Removing an unknown or already removed reference does nothing.
  virtual void removeEventHandler(Reference handler) = 0;
  // Registers the combination of a virtual key code (ANSI layout) and modifier bits; its presses
  // carry `identifier`. Fails with a non-zero status when another program holds the combination.
  virtual Result registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                HotKeyIdentifier identifier) = 0;
  // Unregistering an unknown or already unregistered reference does nothing.
  virtual void unregisterHotKey(Reference hotKey) = 0;

  // A registration that a desktop service settles later (it may ask the user first) reports its
  // outcome here, on the main queue: whether the combination is bound, and in words the keys
  // that trigger it or why there are none. Managers that settle within `registerHotKey` never
  // call it. Set before registering; nothing is called once it is replaced or cleared.
  using SettledHandler = std::function<void(bool bound, const std::string& detail)>;
  virtual void setSettledHandler(SettledHandler /*handler*/) {}
};

}  // namespace pellora
