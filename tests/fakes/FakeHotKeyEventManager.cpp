/*
 * Keeps event handlers and hot keys in two maps keyed by references drawn from one counter, so a
 * handler and a hot key never share a reference. press finds the hot key for a combination and
 * hands its identifier to deliver, which copies the handlers under the state lock and then calls
 * them without it, while holding a separate delivery lock. removeEventHandler takes both locks, so
 * it waits for any delivery in progress; releasing an unknown reference is counted rather than
 * reported.
 */
#include "fakes/FakeHotKeyEventManager.h"

#include <utility>

namespace pellora {

HotKeyEventManager::Result FakeHotKeyEventManager::installEventHandler(EventHandler handler) {
  std::lock_guard lock(mutex_);
  // An injected status returns before a reference is drawn, so failed installs use up no counter
  // value.
  if (installStatus_ != kNoError) {
    return {installStatus_, std::nullopt};
  }
  const Reference reference = nextReference_++;
  handlers_.emplace(reference, std::move(handler));
  return {kNoError, reference};
}

void FakeHotKeyEventManager::removeEventHandler(Reference handler) {
  // scoped_lock takes both mutexes without deadlock; holding deliveryMutex_ is what makes removal
  // wait for a running delivery.
  std::scoped_lock lock(deliveryMutex_, mutex_);
  if (handlers_.erase(handler) == 0) {
    ++unknownReleases_;
  }
}

HotKeyEventManager::Result FakeHotKeyEventManager::registerHotKey(std::uint32_t keyCode,
                                                                  std::uint32_t modifiers,
                                                                  HotKeyIdentifier identifier) {
  std::lock_guard lock(mutex_);
  if (registerStatus_ != kNoError) {
    return {registerStatus_, std::nullopt};
  }
  // A keyCode and modifiers pair already held is refused as kHotKeyExists, whatever identifier is
  // asked for.
  for (const auto& [reference, hotKey] : hotKeys_) {
    if (hotKey.keyCode == keyCode && hotKey.modifiers == modifiers) {
      return {kHotKeyExists, std::nullopt};
    }
  }
  const Reference reference = nextReference_++;
  hotKeys_.emplace(reference, HotKey{keyCode, modifiers, identifier});
  return {kNoError, reference};
}

void FakeHotKeyEventManager::unregisterHotKey(Reference hotKey) {
  std::lock_guard lock(mutex_);
  if (hotKeys_.erase(hotKey) == 0) {
    ++unknownReleases_;
  }
}

void FakeHotKeyEventManager::setInstallStatus(Status status) {
  std::lock_guard lock(mutex_);
  installStatus_ = status;
}

void FakeHotKeyEventManager::setRegisterStatus(Status status) {
  std::lock_guard lock(mutex_);
  registerStatus_ = status;
}

std::optional<HotKeyEventManager::Status> FakeHotKeyEventManager::press(std::uint32_t keyCode,
                                                                        std::uint32_t modifiers) {
  std::optional<HotKeyIdentifier> identifier;
  {
    std::lock_guard lock(mutex_);
    // Without a break, the last match in reference order would win, but registerHotKey refuses
    // duplicates, so at most one entry matches.
    for (const auto& [reference, hotKey] : hotKeys_) {
      if (hotKey.keyCode == keyCode && hotKey.modifiers == modifiers) {
        identifier = hotKey.identifier;
      }
    }
  }
  if (!identifier) {
    return std::nullopt;
  }
  return deliver(identifier);
}

HotKeyEventManager::Status FakeHotKeyEventManager::deliver(
    std::optional<HotKeyIdentifier> identifier) {
  std::lock_guard delivery(deliveryMutex_);
  std::vector<EventHandler> newestFirst;
  {
    std::lock_guard lock(mutex_);
    // Reverse order of increasing references gives newest first: handlers installed as 1, 2, 3 are
    // tried as 3, 2, 1.
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
      newestFirst.push_back(it->second);
    }
  }
  // Handlers run on copies without mutex_, so a handler can install handlers or register hot keys;
  // the first status other than kEventNotHandled ends the loop.
  for (const EventHandler& handler : newestFirst) {
    const Status status = handler(identifier);
    if (status != kEventNotHandled) {
      return status;
    }
  }
  return kEventNotHandled;
}

std::vector<FakeHotKeyEventManager::HotKey> FakeHotKeyEventManager::registeredHotKeys() const {
  std::lock_guard lock(mutex_);
  std::vector<HotKey> result;
  for (const auto& [reference, hotKey] : hotKeys_) {
    result.push_back(hotKey);
  }
  return result;
}

std::size_t FakeHotKeyEventManager::installedHandlerCount() const {
  std::lock_guard lock(mutex_);
  return handlers_.size();
}

int FakeHotKeyEventManager::unknownReleaseCount() const {
  std::lock_guard lock(mutex_);
  return unknownReleases_;
}

}  // namespace pellora
