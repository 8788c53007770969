#include "core/hotkey/GlobalHotKeyManager.h"

#include <string>
#include <utility>

namespace pellora {

GlobalHotKeyManager::GlobalHotKeyManager(HotKeyEventManager& events, Scheduler& scheduler,
                                         SystemLog& log)
    : events_(events), scheduler_(scheduler), log_(log) {
  events_.setSettledHandler(weakOwner_.guard([this](bool bound, const std::string& detail) {
    if (!bound) {
      log_.log("[Pellora] No global shortcut: " + detail);
    }
    if (std::exchange(available_, bound) != bound && onAvailabilityChanged) {
      onAvailabilityChanged();
    }
  }));
}

GlobalHotKeyManager::~GlobalHotKeyManager() {
  events_.setSettledHandler(nullptr);
  unregister();
}

void GlobalHotKeyManager::registerDefaultToggle(Handler handler) {
  registerHotKey(kDefaultKeyCode, kDefaultModifiers, std::move(handler));
}

void GlobalHotKeyManager::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                         Handler handler) {
  unregister();
  handler_ = std::move(handler);
  available_ = false;

  const auto installed = events_.installEventHandler(makeEventHandler());
  if (installed.status != HotKeyEventManager::kNoError) {
    log_.log("[Vantrel] InstallEventHandler failed: " + std::to_string(installed.status));
    return;
  }
  eventHandlerRef_ = installed.reference;

  const auto registered = events_.registerHotKey(keyCode, modifiers, kIdentifier);
  if (registered.status != HotKeyEventManager::kNoError) {
    // The event handler and the handler stay; the shortcut just never fires.
    log_.log("[Vantrel] RegisterEventHotKey failed: " + std::to_string(registered.status));
    return;
  }
  hotKeyRef_ = registered.reference;
  available_ = true;
}

void GlobalHotKeyManager::unregister() {
  if (hotKeyRef_) {
    events_.unregisterHotKey(*hotKeyRef_);
    hotKeyRef_.reset();
  }
  if (eventHandlerRef_) {
    events_.removeEventHandler(*eventHandlerRef_);
    eventHandlerRef_.reset();
  }
  handler_ = nullptr;
}

// Runs on the platform's event thread: it only reads the identifier and posts. The handler is
// looked up when the posted call runs, so a press arriving after `unregister` does nothing and one
// arriving after a re-registration runs the newer handler.
HotKeyEventManager::EventHandler GlobalHotKeyManager::makeEventHandler() {
  auto callHandler = weakOwner_.guard([this] {
    if (handler_) {
      handler_();
    }
  });
  return [&scheduler = scheduler_,
          callHandler = std::move(callHandler)](std::optional<HotKeyIdentifier> identifier) {
    if (!identifier || *identifier != kIdentifier) {
      return HotKeyEventManager::kEventNotHandled;  // another hot key of this process
    }
    scheduler.post(callHandler);
    return HotKeyEventManager::kNoError;
  };
}

}  // namespace pellora
