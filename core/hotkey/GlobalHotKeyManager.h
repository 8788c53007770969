#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/ports/HotKeyEventManager.h"
#include "core/ports/SystemLog.h"
#include "core/runtime/Scheduler.h"
#include "core/runtime/WeakOwner.h"

namespace pellora {

// Holds the one system-wide shortcut of the program (Option-Command-B by default) and runs its
// handler on the main queue at each press, whichever application is in front.
//
// Threading: register and unregister on the main queue. The handler runs on the main queue.
class GlobalHotKeyManager {
 public:
  using Handler = std::function<void()>;

  static constexpr std::uint32_t kDefaultKeyCode = 11;  // B on the ANSI layout
  static constexpr std::uint32_t kDefaultModifiers =
      HotKeyEventManager::kCommandKey | HotKeyEventManager::kOptionKey;  // 2304
  static constexpr HotKeyIdentifier kIdentifier{fourCharCode("VTRL"), 1};

  GlobalHotKeyManager(HotKeyEventManager& events, Scheduler& scheduler, SystemLog& log);
  ~GlobalHotKeyManager();
  GlobalHotKeyManager(const GlobalHotKeyManager&) = delete;
  GlobalHotKeyManager& operator=(const GlobalHotKeyManager&) = delete;

  void registerDefaultToggle(Handler handler);
  // Replaces any earlier registration. Failures are logged; the program goes on without the
  // shortcut.
  void registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, Handler handler);
  // Does nothing when nothing is registered.
  void unregister();

  // Whether the last registration holds the shortcut, as far as known yet: false after one that
  // failed at once or was refused later.
  bool isAvailable() const { return available_; }
  // A later answer changed `isAvailable`; runs on the main queue.
  std::function<void()> onAvailabilityChanged;

 private:
  HotKeyEventManager::EventHandler makeEventHandler();

  HotKeyEventManager& events_;
  Scheduler& scheduler_;
  SystemLog& log_;
  std::optional<HotKeyEventManager::Reference> hotKeyRef_;
  std::optional<HotKeyEventManager::Reference> eventHandlerRef_;
  Handler handler_;
  bool available_ = false;
  WeakOwner weakOwner_;
};

}  // namespace pellora
