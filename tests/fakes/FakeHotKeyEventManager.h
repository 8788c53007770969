#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ports/HotKeyEventManager.h"

namespace pellora {

// Hot keys in memory. A combination registered twice is refused as taken, like a combination
// held by another program. Events are delivered on the calling thread, with the handlers lock
// held, so removal waits for a delivery in progress as the port requires.
class FakeHotKeyEventManager final : public HotKeyEventManager {
 public:
  struct HotKey {
    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;
    HotKeyIdentifier identifier;

    bool operator==(const HotKey&) const = default;
  };

  Result installEventHandler(EventHandler handler) override;
  void removeEventHandler(Reference handler) override;
  Result registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                        HotKeyIdentifier identifier) override;
  void unregisterHotKey(Reference hotKey) override;
  void setSettledHandler(SettledHandler handler) override { settled_ = std::move(handler); }

  // A desktop service's late answer about the registration, as the port delivers it.
  void settle(bool bound, const std::string& detail) {
    if (settled_) {
      settled_(bound, detail);
    }
  }

  // Later installs and registrations fail with these statuses (kNoError: succeed).
  void setInstallStatus(Status status);
  void setRegisterStatus(Status status);

  // A press of a combination: nothing when no hot key is registered for it, else the status
  // the handlers returned.
  std::optional<Status> press(std::uint32_t keyCode, std::uint32_t modifiers);
  // An event carrying any identifier, or none; kEventNotHandled when no handler took it.
  Status deliver(std::optional<HotKeyIdentifier> identifier);

  std::vector<HotKey> registeredHotKeys() const;
  std::size_t installedHandlerCount() const;
  // Removals and unregistrations of references that were not (or no longer) there.
  int unknownReleaseCount() const;

 private:
  mutable std::mutex mutex_;
  std::mutex deliveryMutex_;
  Reference nextReference_ = 1;
  std::map<Reference, EventHandler> handlers_;
  std::map<Reference, HotKey> hotKeys_;
  Status installStatus_ = kNoError;
  Status registerStatus_ = kNoError;
  int unknownReleases_ = 0;
  SettledHandler settled_;
};

}  // namespace pellora
