#pragma once

#include <functional>
#include <memory>

#include "core/ports/SystemLog.h"
#include "core/ports/TrayHostPresence.h"
#include "core/runtime/ObserverList.h"
#include "platform/tray/TrayItemSource.h"

namespace pellora {

// Other hosts of the desktop's tray items as the tray source sees them: a watcher of another
// process (which comes with its host) or other hosts registered with this program's watcher.
//
// Threading: the main thread, whose Qt event loop delivers the bus traffic.
class StatusNotifierHostPresence final : public TrayHostPresence {
 public:
  // Takes over the source's host notification; `source` must outlive this object.
  explicit StatusNotifierHostPresence(TrayItemSource& source);
  ~StatusNotifierHostPresence() override;

  bool anotherHostShowsItems() const override { return source_.anotherHostShowsItems(); }
  bool watcherNameSquatted() const override { return source_.watcherNameSquatted(); }
  // Where a squatter on the watcher's name is reported, once per run; nowhere unless set.
  void setLog(SystemLog* log) { log_ = log; }
  std::unique_ptr<Subscription> observe(std::function<void()> onChange) override;

 private:
  TrayItemSource& source_;
  ObserverList<> observers_;
  SystemLog* log_ = nullptr;
  bool squatterReported_ = false;
};

}  // namespace pellora
