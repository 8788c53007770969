#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "app/AppDelegate.h"
#include "app/QtApplicationHost.h"
#include "app/QtMainQueueScheduler.h"
#include "app/TeardownBeforeExit.h"
#include "app/composition/ports/PlatformPorts.h"
#include "platform/tray/TrayBus.h"
#include "platform/tray/widgets/QMenuTrayMenuPresenter.h"

namespace pellora {

// The running program, built once by the entry: the main queue and its background pool, this
// platform's ports with the desktop's tray items hosted on the session bus, the view model over
// them, the widget application's host with the panel and settings views, and the application
// delegate, wired to the tray's changes and to the termination signals. Its end stops the pool
// first: queued scans and icon decodes read the ports, which go before the scheduler does.
//
// Threading: the GUI thread, after the QApplication; destroy it before the QApplication.
class ApplicationGraph {
 public:
  struct Options {
    // The session bus when absent.
    std::optional<TrayBus> bus;
    // The layout store's default file when absent.
    std::optional<std::filesystem::path> layoutFile;
  };

  explicit ApplicationGraph(Options options = {});
  ~ApplicationGraph();
  ApplicationGraph(const ApplicationGraph&) = delete;
  ApplicationGraph& operator=(const ApplicationGraph&) = delete;

  // Puts right what an interrupted update or installation left behind. Blocks on files; call it
  // once, before the first launch of the run, so that no update of this run has begun.
  void settleInterruptedUpdates();
  // The delegate's launch sequence, then the tray: as early as the own status icon allows, since
  // tray applications look for a host once, when they make their icon.
  void launch();
  // The delegate's teardown, then the last notice to whoever waits for the end of the run.
  void terminate();

  Scheduler& scheduler() { return scheduler_; }
  AppDelegate& delegate() { return *delegate_; }
  PlatformPorts& ports() { return ports_; }

 private:
  // First, so that it outlives everything that posts to it.
  QtMainQueueScheduler scheduler_;
  QMenuTrayMenuPresenter trayMenus_;
  PlatformPorts ports_;
  TeardownBeforeExit terminationSignals_;
  QtApplicationHost host_;
  std::unique_ptr<AppDelegate> delegate_;
};

}  // namespace pellora
