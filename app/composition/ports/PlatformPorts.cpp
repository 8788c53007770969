#include "app/composition/ports/PlatformPorts.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include "app/composition/ports/InertHotKeyEventManager.h"
#include "app/composition/ports/InertHttpClient.h"
#include "app/composition/ports/InertTerminationSignals.h"
#include "app/composition/ports/InertVisibilityService.h"
#include "bridge/VisibilityBridge.h"
#include "core/l10n/L10n.h"
#include "core/runtime/UserFolders.h"
#include "platform/hotkey/X11HotKeyEventManager.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/qt/QtApplicationIconSource.h"
#include "platform/session/PortalGlobalShortcuts.h"
#include "platform/signals/PosixTerminationSignals.h"

namespace pellora {
namespace {

// Scripts open bundles with this helper, which the bundle carries beside the program.
constexpr const char* kOpenProgram = "pellora-open";
// The package's link to the program in the system's program folder.
constexpr const char* kPackageProgram = "pellora";

ItemSources::Options sourceOptions(PlatformPorts::Profile profile,
                                   const PlatformPorts::Options& options) {
  if (profile == PlatformPorts::Profile::inert) {
    return {.tray = ItemSources::Tray::none};
  }
  return {.tray = ItemSources::Tray::host, .trayMenus = options.trayMenus, .bus = options.bus};
}

// Icons of applications from their bundles, found where the workspace says they are or run.
std::shared_ptr<ApplicationIconSource> bundleIcons(const BundleInfoReader& bundles,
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

// The X server's key grab where the program draws through one; elsewhere (Wayland) the desktop
// portal's global shortcuts, which say why when there are none.
std::unique_ptr<HotKeyEventManager> globalShortcuts(const PlatformPorts::Options& options) {
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    return std::make_unique<X11HotKeyEventManager>();
  }
  return std::make_unique<PortalGlobalShortcuts>(
      options.bus ? options.bus->connection : QDBusConnection::sessionBus(),
      QString::fromStdString(L10n::current().hotKeyPortalDescription()));
}

}  // namespace

PlatformPorts::PlatformPorts(Profile profile, Scheduler& scheduler, Options options)
    : profile_(profile),
      scheduler_(scheduler),
      sources_(log_, sourceOptions(profile, options)),
      executable_(ProcessCurrentApplication::runningExecutable()),
      tools_(executable_.parent_path() / kOpenProgram),
      currentApplication_([] { QCoreApplication::quit(); }, executable_),
      installFolders_(sources_.folders(), currentApplication_),
      processes_(scheduler) {
  if (profile == Profile::production) {
    http_ = std::make_unique<CurlHttpClient>();
    terminationSignals_ = std::make_unique<PosixTerminationSignals>(scheduler);
    visibility_ = std::make_unique<VisibilityBridge>(scheduler, log_);
    // Installed as a package the program is on the PATH under a name that outlives updates.
    startAtLogin_ = std::make_unique<XdgAutostartEntry>(
        UserFolders::configHome(),
        currentApplication_.isInstalledByPackageManager() ? kPackageProgram : executable_);
    hotKeys_ = globalShortcuts(options);
  } else {
    http_ = std::make_unique<InertHttpClient>(scheduler);
    terminationSignals_ = std::make_unique<InertTerminationSignals>();
    visibility_ = std::make_unique<InertVisibilityService>();
    hotKeys_ = std::make_unique<InertHotKeyEventManager>();
  }
  iconSource_ = bundleIcons(sources_.bundles(), sources_.workspace());
  if (TrayAssembly* tray = sources_.tray()) {
    // The pointer is on the tile when an item is pressed from the panel.
    tray->presser().setAnchor([] { return QCursor::pos(); });
    // Tray owners' icons come from their desktop entries and items, drawn off the main queue.
    iconSource_ = tray->iconSource(iconSource_, TrayAssembly::defaultIconTheme());
  }
}

PlatformPorts::~PlatformPorts() = default;

TrayHostPresence* PlatformPorts::trayHosts() {
  TrayAssembly* tray = sources_.tray();
  return tray ? &tray->hostPresence() : nullptr;
}

}  // namespace pellora
