#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/ApplicationHost.h"
#include "app/PanelWindow.h"
#include "app/StatusItem.h"
#include "app/StatusMenuRow.h"
#include "app/viewmodel/ControlCenterViewModel.h"
#include "app/viewmodel/PanelHoverState.h"
#include "app/viewmodel/SettingsWindow.h"
#include "core/base/Size.h"
#include "core/hotkey/GlobalHotKeyManager.h"
#include "core/ports/ApplicationIconSource.h"
#include "core/ports/HotKeyEventManager.h"
#include "core/ports/RunningApplicationsObserver.h"
#include "core/ports/ScreenList.h"
#include "core/ports/SessionInstance.h"
#include "core/ports/SystemLog.h"
#include "core/ports/Workspace.h"
#include "core/runtime/Scheduler.h"
#include "core/runtime/Subscription.h"
#include "core/runtime/WeakOwner.h"

namespace pellora {

// The application's lifecycle and everything the user touches directly: the launch sequence,
// the debounced refresh after applications start or end, the status item and its menu, the
// floating panel's opening, closing and size, the global shortcut and the teardown.
//
// Threading: main queue only.
class AppDelegate {
 public:
  // The references must outlive the delegate.
  struct Dependencies {
    Scheduler& scheduler;
    ApplicationHost& host;
    Workspace& workspace;
    const ScreenList& screens;
    ApplicationIconSource& symbols;
    HotKeyEventManager& hotKeys;
    RunningApplicationsObserver& runningApplications;
    SystemLog& log;
    // The program's own bundle, never taken for the application to go back to.
    std::optional<std::string> ownBundleIdentifier;
  };

  static constexpr double kRefreshDebounceSeconds = 0.5;
  static constexpr double kSettingsPrewarmDelay = 0.2;
  static constexpr double kStatusIconPointSize = 14;
  // The status area shows its icon at twice the point size, sharp on a 2x display.
  static constexpr double kStatusIconScale = 2;
  static constexpr const char* kActivityReason = "Interactive menu bar control center";
  // Twice the transparent margin around the card.
  static constexpr double kPanelChrome = 2 * PanelWindow::outerShadowPadding;
  static constexpr double kInitialContentHeight = 300;

  // Takes the view model for the whole run; nothing is shown or observed until the launch.
  AppDelegate(Dependencies dependencies, std::unique_ptr<ControlCenterViewModel> viewModel);
  ~AppDelegate();
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  void applicationDidFinishLaunching();
  // Runs once; later calls do nothing.
  void applicationWillTerminate();
  void scheduleDebouncedRefresh();
  void setupWorkspaceObservation();

  void handleStatusItemClick(bool menuRequest);
  // A request of a later start of the program, handed over to this instance.
  void handle(InstanceRequest request);
  void perform(StatusMenuAction action);
  void showPanel(bool startInEditMode = false);
  void dismissPanel(bool restorePreviousApp);
  void updateHotKeyRegistration();

  // Where the panel goes: the status item's frame, if shown, and the screen to open on.
  std::pair<std::optional<Rect>, ScreenList::Screen> currentAnchorAndScreen() const;
  Size computeFittingPanelSize();
  // The panel view reports its card's measured content size.
  void measuredCardSizeChanged(Size size);

  // For the desktop's tray: its item list, an item's texts or some items' icons changed. Each
  // does nothing once the delegate is gone.
  std::function<void()> trayItemsChangedHandler();
  std::function<void()> trayItemTextsChangedHandler();
  std::function<void(const std::vector<std::string>&)> trayItemIconsChangedHandler();

  ControlCenterViewModel& viewModel() { return *viewModel_; }
  StatusItem* statusItem() const { return statusItem_.get(); }
  PanelWindow* panel() const { return panel_.get(); }

 private:
  void setupFloatingPanel();
  void setupViewModelBindings();
  void setStatusImage(const std::string& iconName);
  // Publishes whether the status icon is shown, and logs why not.
  void statusAreaChanged();
  void togglePanel();
  void rememberFrontmostApplication();
  void prewarmAfterIcons();
  // Once the current main-queue work is done; several requests fold into one.
  void releaseUnusedMemorySoon();

  Dependencies dependencies_;
  // Before the windows, which show them and so must go first.
  std::unique_ptr<ControlCenterViewModel> viewModel_;
  PanelHoverState panelHoverState_;
  std::unique_ptr<StatusItem> statusItem_;
  std::unique_ptr<PanelWindow> panel_;
  std::unique_ptr<SettingsWindow> settingsWindowController_;
  GlobalHotKeyManager hotKeyManager_;
  std::unique_ptr<Subscription> runningAppsObserver_;
  std::shared_ptr<TaskHandle> refreshDebounceWorkItem_;
  ChangeNotifier::Subscription windowClosedSubscription_;
  bool memoryReleasePending_ = false;
  Size lastMeasuredCardSize_;
  double panelOpenedTimestamp_ = 0;
  std::weak_ptr<RunningApplication> previousFrontmostApp_;
  std::optional<int> activityToken_;
  bool terminated_ = false;
  bool statusShownKnown_ = false;
  WeakOwner weakOwner_;
};

}  // namespace pellora
