/*
 * Relays the tray source's host changes to this object's observers, first logging a held but
 * unserved watcher name once per run; the destructor unhooks the source's callback so it never
 * calls into a destroyed object.
 */
#include "platform/tray/StatusNotifierHostPresence.h"

#include <utility>

#include "core/runtime/ObserverSubscription.h"

namespace pellora {

StatusNotifierHostPresence::StatusNotifierHostPresence(TrayItemSource& source) : source_(source) {
  source_.setHostsChanged([this] {
    // The exchange is evaluated last, so a squat seen before a log is set leaves the flag false
    // and is still reported on a later change.
    if (source_.watcherNameSquatted() && log_ && !std::exchange(squatterReported_, true)) {
      log_->log(
          "[Pellora] Another program holds org.kde.StatusNotifierWatcher without serving it: "
          "no tray shows the tray items");
    }
    observers_.notify();
  });
}

StatusNotifierHostPresence::~StatusNotifierHostPresence() {
  source_.setHostsChanged(nullptr);
}

std::unique_ptr<Subscription> StatusNotifierHostPresence::observe(std::function<void()> onChange) {
  return std::make_unique<ObserverSubscription>(observers_.add(std::move(onChange)));
}

}  // namespace pellora
