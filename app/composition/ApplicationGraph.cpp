/*
 * Builds the program's object graph in member order and hooks the delegate to tray changes and
 * termination; the destructor unhooks the same ones. The constructor makes the view model through
 * ViewModelFactory and hands it to the delegate. `launch` and `terminate` then drive the
 * delegate's lifecycle, followed by the tray's start or the lifecycle's last notice.
 * `settleInterruptedUpdates` reads only the ports.
 */
#include "app/composition/ApplicationGraph.h"

#include "app/composition/ViewModelFactory.h"
#include "app/views/panel/ControlCenterPanelView.h"
#include "app/views/settings/SettingsWindowController.h"
#include "core/layout/LayoutStore.h"
#include "core/update/UpdateStartupCleanup.h"

namespace pellora {
namespace {

// The settings factory captures the scheduler by reference, so the scheduler must outlive the
// host; it does, because it is declared first.
QtApplicationHost::Views applicationViews(Scheduler& scheduler) {
  return {.makePanelContent = [](ControlCenterViewModel& viewModel, PanelHoverState& hoverState)
              -> QWidget* { return new ControlCenterPanelView(viewModel, &hoverState); },
          .makeSettingsWindow =
              [&scheduler](ControlCenterViewModel& viewModel) -> std::unique_ptr<SettingsWindow> {
            return std::make_unique<SettingsWindowController>(viewModel, scheduler);
          }};
}

}  // namespace

ApplicationGraph::ApplicationGraph(Options options)
    : trayMenus_(scheduler_),
      ports_(PlatformPorts::Profile::production, scheduler_,
             {.trayMenus = &trayMenus_, .bus = options.bus}),
      terminationSignals_(ports_.terminationSignals()),
      host_(applicationViews(scheduler_), ports_.trayHosts()) {
  const std::filesystem::path layoutFile =
      options.layoutFile.value_or(LayoutStore::defaultFileURL());
  auto viewModel = ViewModelFactory(ports_, terminationSignals_).make(layoutFile);
  const std::optional<std::string> ownBundleID = ports_.sources().ownBundleIdentifier();
  delegate_ = std::make_unique<AppDelegate>(
      AppDelegate::Dependencies{scheduler_, host_, ports_.workspace(), ports_.screens(),
                                *ports_.iconSource(), ports_.hotKeys(),
                                ports_.runningApplications(), ports_.log(), ownBundleID},
      std::move(viewModel));
  // The termination signals reach the delegate through this hook, which captures `this`. The
  // destructor clears it so that a late signal cannot reach a destroyed delegate.
  terminationSignals_.teardown = [this] { delegate_->applicationWillTerminate(); };
  if (TrayAssembly* tray = ports_.tray()) {
    tray->setItemsChanged(delegate_->trayItemsChangedHandler());
    tray->setItemTextsChanged(delegate_->trayItemTextsChangedHandler());
    tray->setItemIconsChanged(delegate_->trayItemIconsChangedHandler());
  }
}

// Background work stops first. Then the tray callbacks and the teardown hook, which all point into
// `delegate_`, are cleared before the members themselves go.
ApplicationGraph::~ApplicationGraph() {
  scheduler_.stopBackgroundWork();
  if (TrayAssembly* tray = ports_.tray()) {
    tray->setItemsChanged(nullptr);
    tray->setItemTextsChanged(nullptr);
    tray->setItemIconsChanged(nullptr);
  }
  terminationSignals_.teardown = nullptr;
}

void ApplicationGraph::settleInterruptedUpdates() {
  UpdateStartupCleanup::run({.files = ports_.files(),
                             .bundles = ports_.bundles(),
                             .application = ports_.currentApplication(),
                             .tools = ports_.tools(),
                             .log = ports_.log()});
}

void ApplicationGraph::launch() {
  delegate_->applicationDidFinishLaunching();
  if (TrayAssembly* tray = ports_.tray()) {
    tray->start();
  }
}

void ApplicationGraph::terminate() {
  delegate_->applicationWillTerminate();
  ports_.lifecycle().notifyWillTerminate();
}

}  // namespace pellora
