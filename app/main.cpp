// Pellora: the one place that picks this platform's stand-ins and starts the application.
#include <QApplication>
#include <QCursor>
#include <filesystem>
#include <memory>

#include "app/AppDelegate.h"
#include "app/QtApplicationHost.h"
#include "app/QtMainQueueScheduler.h"
#include "app/TeardownBeforeExit.h"
#include "app/export/ScreenshotExportCommand.h"
#include "app/views/ControlCenterPanelView.h"
#include "app/views/SettingsWindowView.h"
#include "bridge/VisibilityBridge.h"
#include "core/discovery/MenuBarAgentPlistReader.h"
#include "core/l10n/PreferredLanguages.h"
#include "core/layout/LayoutStore.h"
#include "core/update/UpdateStartupCleanup.h"
#include "core/visibility/TopBarVisibilityEngine.h"
#include "platform/accessibility/UnavailableAccessibilityService.h"
#include "platform/application/ProcessCurrentApplication.h"
#include "platform/files/LocalFileSystem.h"
#include "platform/hotkey/X11HotKeyEventManager.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/lifecycle/LocalApplicationLifecycle.h"
#include "platform/log/SyslogSystemLog.h"
#include "platform/process/ProcessHeap.h"
#include "platform/qt/DesktopColorScheme.h"
#include "platform/qt/QtApplicationIconSource.h"
#include "platform/qt/QtScreenList.h"
#include "platform/signals/PosixTerminationSignals.h"
#include "platform/tools/StandInToolRunner.h"
#include "platform/tray/TrayAssembly.h"
#include "platform/tray/widgets/QMenuTrayMenuPresenter.h"
#include "platform/trigger/UnavailableWindowServer.h"
#include "platform/workspace/FixedApplicationFolders.h"
#include "platform/workspace/LinuxWorkspace.h"
#include "platform/workspace/PlistBundleInfoReader.h"
#include "platform/workspace/ProcessListMonitor.h"

using namespace pellora;

namespace {

// Scripts open bundles with this helper, which the bundle carries beside the program.
constexpr const char* kOpenProgram = "pellora-open";

std::shared_ptr<QtApplicationIconSource> makeIconSource(const BundleInfoReader& bundles,
                                                        const Workspace& workspace) {
  return std::make_shared<QtApplicationIconSource>(
      bundles,
      [&workspace](const std::string& bundleID) { return workspace.urlForApplication(bundleID); },
      [&workspace](const std::string& bundleID) -> std::optional<std::filesystem::path> {
        for (const auto& application :
             workspace.runningApplicationsWithBundleIdentifier(bundleID)) {
          if (!application->isTerminated()) {
            return application->bundleURL();
          }
        }
        return std::nullopt;
      });
}

// The real views, drawn with the sample items when the command line asks for screenshots.
ScreenshotExporter::Content exportedViews() {
  return {.makePanelView = [](ControlCenterViewModel& viewModel) -> QWidget* {
            return new ControlCenterPanelView(viewModel, nullptr, true);
          },
          .makeSettingsView = [](ControlCenterViewModel& viewModel) -> QWidget* {
            return new SettingsWindowView(viewModel);
          }};
}

}  // namespace

int main(int argc, char** argv) {
  ProcessHeap::configureForLongRun();
  if (const auto status = ScreenshotExportCommand::runIfRequested(argc, argv, exportedViews)) {
    return *status;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Pellora"));
  // The toolkit of this system does not follow the desktop's dark preference by itself.
  DesktopColorScheme colorScheme(QDBusConnection::sessionBus());
  colorScheme.start();

  QtMainQueueScheduler scheduler;
  SyslogSystemLog log;
  PlistBundleInfoReader bundles;
  LinuxWorkspace linuxWorkspace(bundles, log);
  FixedApplicationFolders folders;
  UnavailableAccessibilityService unavailableAccessibility(log);
  // The desktop's tray items: their owners count as running applications and their items as
  // those applications' menu bar extras.
  QMenuTrayMenuPresenter trayMenus;
  TrayAssembly tray(linuxWorkspace, unavailableAccessibility, &trayMenus);
  // The pointer is on the tile when an item is pressed from the panel.
  tray.presser().setAnchor([] { return QCursor::pos(); });
  Workspace& workspace = tray.workspace();
  AccessibilityService& accessibility = tray.accessibility();
  UnavailableWindowServer windowServer;
  QtScreenList screens;
  CurlHttpClient http;
  LocalFileSystem files;
  const auto executable = ProcessCurrentApplication::runningExecutable();
  StandInToolRunner tools(executable.parent_path() / kOpenProgram);
  ProcessCurrentApplication currentApplication([] { QCoreApplication::quit(); }, executable);
  // Before any update of this run: what an interrupted one left behind is put right.
  UpdateStartupCleanup::run({files, bundles, currentApplication, tools, log});
  LocalApplicationLifecycle lifecycle;
  PosixTerminationSignals posixSignals(scheduler);
  TeardownBeforeExit terminationSignals(posixSignals);
  VisibilityBridge visibility(scheduler, log);
  X11HotKeyEventManager hotKeys;
  ProcessListMonitor processes(scheduler);
  QtApplicationHost host(scheduler);
  // Tray owners' icons come from their desktop entries and items, drawn off the main queue.
  const std::shared_ptr<ApplicationIconSource> iconSource =
      tray.iconSource(makeIconSource(bundles, workspace), TrayAssembly::defaultIconTheme());

  const std::string ownBundleID = TopBarVisibilityEngine::defaultOwnBundleIdentifier(workspace);
  auto engine = std::make_unique<TopBarVisibilityEngine>(
      ownBundleID, TopBarVisibilityEngine::defaultBundleURLProvider(workspace),
      TopBarVisibilityEngine::Ports{visibility, workspace, folders, lifecycle, terminationSignals,
                                    log});
  AppDelegate delegate(
      {scheduler, host, workspace, screens, *iconSource, hotKeys, processes, log},
      {.scheduler = scheduler,
       .workspace = workspace,
       .accessibility = accessibility,
       .bundles = bundles,
       .applicationFolders = folders,
       .iconSource = iconSource,
       .windows = windowServer,
       .mouse = windowServer,
       .screens = screens,
       .http = http,
       .files = files,
       .tools = tools,
       .currentApplication = currentApplication,
       .layoutStore = std::make_unique<LayoutStore>(LayoutStore::defaultFileURL(), scheduler, log),
       .visibilityEngine = std::move(engine),
       .ownBundleIdentifier = ownBundleID,
       .menuBarAgentPlistURL = MenuBarAgentPlistReader::defaultPlistURL(),
       .preferredLanguages = [] { return PreferredLanguages::fromEnvironment(); },
       .trayHosts = &tray.hostPresence()});
  terminationSignals.teardown = [&delegate] { delegate.applicationWillTerminate(); };
  tray.setItemsChanged([&delegate] { delegate.viewModel().refreshAll(true); });
  tray.setItemTextsChanged([&delegate] { delegate.viewModel().refreshLiveStatus(); });

  scheduler.post([&delegate, &tray] {
    delegate.applicationDidFinishLaunching();
    // As early as the own status icon allows: tray applications look for a host once, when
    // they make their icon.
    tray.start();
  });
  const int status = QApplication::exec();
  delegate.applicationWillTerminate();
  lifecycle.notifyWillTerminate();
  return status;
}
