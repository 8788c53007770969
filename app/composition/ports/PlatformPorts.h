#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "app/composition/items/ItemSources.h"
#include "app/composition/ports/OwnInstallFolders.h"
#include "core/ports/ApplicationIconSource.h"
#include "core/ports/ApplicationLifecycle.h"
#include "core/ports/CurrentApplication.h"
#include "core/ports/FileSystem.h"
#include "core/ports/HotKeyEventManager.h"
#include "core/ports/HttpClient.h"
#include "core/ports/MouseEvents.h"
#include "core/ports/RunningApplicationsObserver.h"
#include "core/ports/ScreenList.h"
#include "core/ports/StartAtLogin.h"
#include "core/ports/SystemLog.h"
#include "core/ports/TerminationSignals.h"
#include "core/ports/ToolRunner.h"
#include "core/ports/TrayHostPresence.h"
#include "core/ports/VisibilityService.h"
#include "core/ports/WindowList.h"
#include "core/runtime/Scheduler.h"
#include "platform/application/ProcessCurrentApplication.h"
#include "platform/autostart/XdgAutostartEntry.h"
#include "platform/files/LocalFileSystem.h"
#include "platform/lifecycle/LocalApplicationLifecycle.h"
#include "platform/log/SyslogSystemLog.h"
#include "platform/qt/QtScreenList.h"
#include "platform/tools/StandInToolRunner.h"
#include "platform/tray/TrayBus.h"
#include "platform/trigger/UnavailableWindowServer.h"
#include "platform/workspace/ProcessListMonitor.h"

namespace pellora {

// This platform's implementation of every port the program uses, picked once for a profile.
//
// Threading: construct and destroy on the main thread, after the Qt application object; each
// port follows its own contract.
class PlatformPorts {
 public:
  enum class Profile {
    // The running program: every stand-in of this platform, with the desktop's tray items
    // hosted on the session bus.
    production,
    // Drawing screens without running: nothing that reaches beyond the process by being made
    // or wired. No network client (requests fail at once), no signal handler, no visibility
    // library, no session bus, no display connection for shortcuts. Reading bundles, the
    // process list and files stays as in production.
    inert,
  };

  struct Options {
    // Shows the tray items' exported menus (production).
    TrayMenuPresenter* trayMenus = nullptr;
    // The bus that hosts the tray items (production); the session bus when absent.
    std::optional<TrayBus> bus;
  };

  // `scheduler` must outlive the ports.
  PlatformPorts(Profile profile, Scheduler& scheduler, Options options);
  PlatformPorts(Profile profile, Scheduler& scheduler) : PlatformPorts(profile, scheduler, {}) {}
  ~PlatformPorts();
  PlatformPorts(const PlatformPorts&) = delete;
  PlatformPorts& operator=(const PlatformPorts&) = delete;

  Profile profile() const { return profile_; }
  Scheduler& scheduler() { return scheduler_; }
  SystemLog& log() { return log_; }

  ItemSources& sources() { return sources_; }
  Workspace& workspace() { return sources_.workspace(); }
  AccessibilityService& accessibility() { return sources_.accessibility(); }
  const BundleInfoReader& bundles() const { return sources_.bundles(); }
  const ApplicationFolders& folders() const { return sources_.folders(); }
  // Where this program counts as installed, which the hiding asks for.
  const ApplicationFolders& installFolders() const { return installFolders_; }
  // The tray part and its other hosts; nothing in the inert profile.
  TrayAssembly* tray() { return sources_.tray(); }
  TrayHostPresence* trayHosts();

  // Must not outlive the ports.
  const std::shared_ptr<ApplicationIconSource>& iconSource() const { return iconSource_; }
  WindowList& windows() { return windowServer_; }
  MouseEvents& mouse() { return windowServer_; }
  const ScreenList& screens() const { return screens_; }
  HttpClient& http() { return *http_; }
  FileSystem& files() { return files_; }
  ToolRunner& tools() { return tools_; }
  CurrentApplication& currentApplication() { return currentApplication_; }
  // The entry tells it when the run ends.
  LocalApplicationLifecycle& lifecycle() { return lifecycle_; }
  TerminationSignals& terminationSignals() { return *terminationSignals_; }
  VisibilityService& visibility() { return *visibility_; }
  HotKeyEventManager& hotKeys() { return *hotKeys_; }
  RunningApplicationsObserver& runningApplications() { return processes_; }
  // The desktop's start-at-login record; nothing in the inert profile.
  StartAtLogin* startAtLogin() { return startAtLogin_.get(); }

 private:
  const Profile profile_;
  Scheduler& scheduler_;
  SyslogSystemLog log_;
  ItemSources sources_;
  UnavailableWindowServer windowServer_;
  QtScreenList screens_;
  LocalFileSystem files_;
  const std::filesystem::path executable_;
  StandInToolRunner tools_;
  ProcessCurrentApplication currentApplication_;
  OwnInstallFolders installFolders_;
  LocalApplicationLifecycle lifecycle_;
  ProcessListMonitor processes_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<TerminationSignals> terminationSignals_;
  std::unique_ptr<VisibilityService> visibility_;
  std::unique_ptr<HotKeyEventManager> hotKeys_;
  std::shared_ptr<ApplicationIconSource> iconSource_;
  std::unique_ptr<XdgAutostartEntry> startAtLogin_;
};

}  // namespace pellora
