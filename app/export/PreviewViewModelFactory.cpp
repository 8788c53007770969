/*
 * Builds the view models for the screenshot export. One heap-held Platform holds every service the
 * view models use and is created with the factory. Each `make` call gives the view model its own
 * layout store and visibility engine, and wires in references to the shared Platform members.
 * Because of those references, `platform_` must outlive every view model it made. Two view models
 * from one factory share the same scheduler, log and workspace.
 */
#include "app/export/PreviewViewModelFactory.h"

#include <QCoreApplication>

#include "bridge/VisibilityBridge.h"
#include "core/discovery/MenuBarAgentPlistReader.h"
#include "core/l10n/PreferredLanguages.h"
#include "core/layout/LayoutStore.h"
#include "core/runtime/MainQueueScheduler.h"
#include "core/visibility/TopBarVisibilityEngine.h"
#include "platform/accessibility/UnavailableAccessibilityService.h"
#include "platform/application/ProcessCurrentApplication.h"
#include "platform/files/LocalFileSystem.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/lifecycle/LocalApplicationLifecycle.h"
#include "platform/log/SyslogSystemLog.h"
#include "platform/qt/QtApplicationIconSource.h"
#include "platform/qt/QtScreenList.h"
#include "platform/signals/PosixTerminationSignals.h"
#include "platform/tools/StandInToolRunner.h"
#include "platform/trigger/UnavailableWindowServer.h"
#include "platform/workspace/FixedApplicationFolders.h"
#include "platform/workspace/LinuxWorkspace.h"
#include "platform/workspace/PlistBundleInfoReader.h"

namespace pellora {
namespace {

// The helper the program's bundle carries for opening bundles from scripts.
constexpr const char* kOpenProgram = "pellora-open";
// The export has no background work worth more threads.
constexpr std::size_t kWorkerCount = 2;

}  // namespace

// Members are built in declaration order. Each member that takes another one (workspace takes
// bundles and log, tools and currentApplication take executable, the signal and visibility members
// take scheduler) must therefore be declared after it. Reordering them would pass references to
// objects not yet built.
struct PreviewViewModelFactory::Platform {
  MainQueueScheduler scheduler{kWorkerCount};
  SyslogSystemLog log;
  PlistBundleInfoReader bundles;
  LinuxWorkspace workspace{bundles, log};
  FixedApplicationFolders folders;
  UnavailableAccessibilityService accessibility{log};
  UnavailableWindowServer windowServer;
  QtScreenList screens;
  CurlHttpClient http;
  LocalFileSystem files;
  // Read once, then used twice: `tools` runs the helper that sits next to the executable, so
  // "/a/bin/pellora" gives "/a/bin/pellora-open", and `currentApplication` takes the executable
  // itself.
  std::filesystem::path executable = ProcessCurrentApplication::runningExecutable();
  StandInToolRunner tools{executable.parent_path() / kOpenProgram};
  ProcessCurrentApplication currentApplication{[] { QCoreApplication::quit(); }, executable};
  LocalApplicationLifecycle lifecycle;
  PosixTerminationSignals terminationSignals{scheduler};
  VisibilityBridge visibility{scheduler, log};
  // The first lookup captures `this` to reach `workspace`, so it depends on this Platform staying
  // at one address. The second lookup always answers with no path.
  std::shared_ptr<QtApplicationIconSource> iconSource = std::make_shared<QtApplicationIconSource>(
      bundles,
      [this](const std::string& bundleID) { return workspace.urlForApplication(bundleID); },
      [](const std::string&) -> std::optional<std::filesystem::path> { return std::nullopt; });
};

// Platform lives behind a unique_ptr that is never reassigned, so its address stays fixed for the
// `this` captures inside it.
PreviewViewModelFactory::PreviewViewModelFactory() : platform_(std::make_unique<Platform>()) {}

// The destructor is defaulted here, where Platform is a complete type, because unique_ptr needs
// the full type to delete it.
PreviewViewModelFactory::~PreviewViewModelFactory() = default;

std::unique_ptr<ControlCenterViewModel> PreviewViewModelFactory::make(
    const std::filesystem::path& layoutFile) {
  Platform& p = *platform_;
  // Computed once and given to both the engine and `ownBundleIdentifier`, so the two always agree.
  const std::string ownBundleID = TopBarVisibilityEngine::defaultOwnBundleIdentifier(p.workspace);
  // A fresh engine is made on each call and moved into the view model, so no two view models share
  // one.
  auto engine = std::make_unique<TopBarVisibilityEngine>(
      ownBundleID, TopBarVisibilityEngine::defaultBundleURLProvider(p.workspace),
      TopBarVisibilityEngine::Ports{p.visibility, p.workspace, p.folders, p.lifecycle,
                                    p.terminationSignals, p.log});
  // Only the layout store and the engine are new on each call. Every other service is a reference
  // into the shared Platform.
  return std::make_unique<ControlCenterViewModel>(ControlCenterViewModel::Services{
      .scheduler = p.scheduler,
      .workspace = p.workspace,
      .accessibility = p.accessibility,
      .bundles = p.bundles,
      .applicationFolders = p.folders,
      .iconSource = p.iconSource,
      .windows = p.windowServer,
      .mouse = p.windowServer,
      .screens = p.screens,
      .http = p.http,
      .files = p.files,
      .tools = p.tools,
      .currentApplication = p.currentApplication,
      .layoutStore = std::make_unique<LayoutStore>(layoutFile, p.scheduler, p.log),
      .visibilityEngine = std::move(engine),
      .ownBundleIdentifier = ownBundleID,
      .menuBarAgentPlistURL = MenuBarAgentPlistReader::defaultPlistURL(),
      .preferredLanguages = [] { return PreferredLanguages::fromEnvironment(); }});
}

}  // namespace pellora
