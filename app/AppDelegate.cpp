/*
 * Runs the program's launch, status item, floating panel, global shortcut and teardown, driven by
 * callbacks from the host, the panel, the status item, the hot-key manager and the view model.
 * `applicationDidFinishLaunching` creates the status item, settings window and panel, wires every
 * callback through `weakOwner_.guard`, and starts the first refresh and warm-up. The panel's size
 * comes from `computeFittingPanelSize`, which prefers the last card size reported to
 * `measuredCardSizeChanged`, then the panel's own fitting height, then a fixed initial height.
 * `showPanel` records the frontmost application and the opening time, which `dismissPanel` and
 * later resizes use.
 */
#include "app/AppDelegate.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/StatusMenu.h"
#include "core/icons/StatusIconRenderer.h"

namespace pellora {
namespace {

// Measured sizes at or below these are the view's first, empty layout passes.
constexpr double kMinimumMeasuredWidth = 100;
constexpr double kMinimumMeasuredHeight = 80;
// Changes this small are layout noise, not a new size.
constexpr double kMeasuredSizeTolerance = 0.5;
// A measured size belongs to the current density while its width is this close to the
// preferred width.
constexpr double kDensityWidthTolerance = 2;
// Resizes right after opening jump; later ones may animate.
constexpr double kAnimateAfterOpeningSeconds = 0.3;
// Room kept free above and below the panel on the screen.
constexpr double kFittingScreenAllowance = 28;
constexpr double kResizeScreenAllowance = 20;
// Bounds on the card's content height: at most 560 on a tall screen, and never below 240 even when
// the screen leaves less room.
constexpr double kMaximumContentHeight = 560;
constexpr double kMinimumContentHeight = 240;
// A fitting height below the chrome plus this is raised to it, so a barely laid out card still
// opens at a usable size.
constexpr double kMinimumFittingCardHeight = 160;

// Half-open test: rectangles that only touch at an edge do not intersect, and one with zero width
// or height never intersects anything.
bool intersects(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Left and bottom edges count as inside but right and top do not, so a point on the border between
// two adjacent screens belongs to exactly one of them.
bool contains(const Rect& rect, Point point) {
  return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y &&
         point.y < rect.y + rect.height;
}

}  // namespace

// `hotKeyManager_` is built from the member `dependencies_`, not the moved-from parameter; this
// works because `dependencies_` is declared first and so is initialised first.
AppDelegate::AppDelegate(Dependencies dependencies,
                         std::unique_ptr<ControlCenterViewModel> viewModel)
    : dependencies_(std::move(dependencies)),
      viewModel_(std::move(viewModel)),
      hotKeyManager_(dependencies_.hotKeys, dependencies_.scheduler, dependencies_.log) {
  // Keeps the view model's shortcut availability in step whenever the manager reports a change.
  hotKeyManager_.onAvailabilityChanged = weakOwner_.guard(
      [this] { viewModel_->isGlobalShortcutAvailable.setIfChanged(hotKeyManager_.isAvailable()); });
}

AppDelegate::~AppDelegate() = default;

// The order matters: the panel must exist before the hot key is registered and before bindings
// that toggle or dismiss it, since `togglePanel` and `dismissPanel` dereference `panel_` without
// checking.
void AppDelegate::applicationDidFinishLaunching() {
  auto& host = dependencies_.host;
  host.setAccessoryActivationPolicy();
  activityToken_ = host.beginActivity(kActivityReason);
  settingsWindowController_ = host.createSettingsWindow(*viewModel_);
  statusItem_ = host.createStatusItem();
  if (statusItem_) {
    setStatusImage(viewModel_->statusIconName());
    statusItem_->onClick =
        weakOwner_.guard([this](bool menuRequest) { handleStatusItemClick(menuRequest); });
    statusItem_->onShownChanged = weakOwner_.guard([this] { statusAreaChanged(); });
    statusItem_->setToolTip(viewModel_->L().statusTooltip());
  }
  // Runs even when there is no status item, so the view model learns the icon is hidden and the
  // log explains how to open the panel.
  statusAreaChanged();
  setupFloatingPanel();
  setupViewModelBindings();
  setupWorkspaceObservation();
  updateHotKeyRegistration();
  viewModel_->refreshAll(true);
  viewModel_->prewarmIconsInBackground(weakOwner_.guard([this] { prewarmAfterIcons(); }));
  viewModel_->scheduleAutomaticUpdateCheck();
}

// The first call always publishes and logs if hidden; later calls act only when visibility
// changes. With no tray at launch, `false` is published and logged; when a tray appears, `true`
// differs, so it is published and "A tray appeared" logged. Repeats with the same state return
// early.
void AppDelegate::statusAreaChanged() {
  const bool shown = statusItem_ && statusItem_->isShown();
  const bool atLaunch = !statusShownKnown_;
  statusShownKnown_ = true;
  if (!atLaunch && shown == viewModel_->isStatusItemShown()) {
    return;
  }
  viewModel_->isStatusItemShown.setIfChanged(shown);
  if (!shown) {
    dependencies_.log.log(
        "[Pellora] Nothing on this desktop shows the status icon (no tray, or Pellora is the only "
        "tray host): the panel opens with the shortcut, by starting Pellora again or with "
        "\"Pellora --toggle-panel\"");
  } else if (!atLaunch) {
    dependencies_.log.log("[Pellora] A tray appeared: the status icon is shown");
  }
}

// The returned size is dropped; only the work of computing it is wanted here.
void AppDelegate::prewarmAfterIcons() {
  computeFittingPanelSize();
  if (panel_) {
    panel_->prewarmGPU();
  }
  // The settings window is warmed a little later, and memory is then released after both warm-ups.
  dependencies_.scheduler.postAfter(kSettingsPrewarmDelay, weakOwner_.guard([this] {
    if (settingsWindowController_) {
      settingsWindowController_->prewarm();
    }
    releaseUnusedMemorySoon();
  }));
}

// `std::exchange` returns the old flag, so a second request while one is queued returns. The flag
// is cleared before releasing, so a request made during the release queues a new one.
void AppDelegate::releaseUnusedMemorySoon() {
  if (std::exchange(memoryReleasePending_, true)) {
    return;
  }
  dependencies_.scheduler.post(weakOwner_.guard([this] {
    memoryReleasePending_ = false;
    dependencies_.host.releaseUnusedMemory();
  }));
}

// Ends the activity, stops the shortcut and observer so no further refresh is scheduled, then
// saves the layout and releases the visibility assertion.
void AppDelegate::applicationWillTerminate() {
  if (terminated_) {
    return;
  }
  terminated_ = true;
  if (activityToken_) {
    dependencies_.host.endActivity(*activityToken_);
    activityToken_.reset();
  }
  hotKeyManager_.unregister();
  runningAppsObserver_.reset();
  viewModel_->layoutStore().flush();
  viewModel_->visibilityEngine().releaseAssertion();
}

void AppDelegate::setupWorkspaceObservation() {
  // The observer may call from any thread; the refresh is planned on the main queue.
  runningAppsObserver_ = dependencies_.runningApplications.observe(
      [&scheduler = dependencies_.scheduler, token = weakOwner_.token(),
       guarded = weakOwner_.guard([this] { scheduleDebouncedRefresh(); })]() mutable {
        // This check avoids posting work for a gone delegate; the guarded callable checks again on
        // the main queue.
        if (!token.expired()) {
          scheduler.post(guarded);
        }
      });
}

// Each call cancels the pending refresh and reschedules it. A burst of launches 0.1 s apart thus
// gives a single `refreshAll` 0.5 s after the last one.
void AppDelegate::scheduleDebouncedRefresh() {
  if (refreshDebounceWorkItem_) {
    refreshDebounceWorkItem_->cancel();
  }
  refreshDebounceWorkItem_ = dependencies_.scheduler.postAfter(
      kRefreshDebounceSeconds, weakOwner_.guard([this] { viewModel_->refreshAll(true); }));
}

void AppDelegate::setStatusImage(const std::string& iconName) {
  if (statusItem_) {
    statusItem_->setImage(StatusIconRenderer::image(iconName, kStatusIconPointSize,
                                                    kStatusIconScale, dependencies_.symbols));
  }
}

std::function<void()> AppDelegate::trayItemsChangedHandler() {
  return weakOwner_.guard([this] { viewModel_->refreshAll(true); });
}

std::function<void()> AppDelegate::trayItemTextsChangedHandler() {
  // A scan reads every running application; a label that ticks would run one on every tick
  // though nothing shows it. Closed, the panel scans when it next opens.
  return weakOwner_.guard([this] {
    const bool settingsVisible =
        settingsWindowController_ && settingsWindowController_->isVisible();
    // When neither window is visible, the data is only marked stale; `refreshIfStaleOnPanelOpen`
    // in `showPanel` catches up.
    if ((panel_ && panel_->isVisible()) || settingsVisible) {
      viewModel_->refreshLiveStatus();
    } else {
      viewModel_->markLiveStatusStale();
    }
  });
}

std::function<void(const std::vector<std::string>&)> AppDelegate::trayItemIconsChangedHandler() {
  return weakOwner_.guard(
      [this](const std::vector<std::string>& bundles) { viewModel_->refreshIcons(bundles); });
}

void AppDelegate::setupFloatingPanel() {
  panel_ = dependencies_.host.createPanel(
      *viewModel_, panelHoverState_,
      {viewModel_->preferredPanelWidth() + kPanelChrome, kPanelChrome + kInitialContentHeight});
  // An outside click leaves focus where the user clicked; Escape hands it back to the previously
  // frontmost application.
  panel_->onOutsideClick = weakOwner_.guard([this] { dismissPanel(false); });
  panel_->onEscapePressed = weakOwner_.guard([this] { dismissPanel(true); });
  panel_->onStatusItemClick =
      weakOwner_.guard([this](bool menuRequest) { handleStatusItemClick(menuRequest); });
  panel_->onShortcutPressed = weakOwner_.guard([this] {
    // The in-panel shortcut obeys the same setting that controls the global registration.
    if (viewModel_->hotKeyEnabled()) {
      togglePanel();
    }
  });
}

void AppDelegate::setupViewModelBindings() {
  auto& model = *viewModel_;
  model.onDismissPanel = weakOwner_.guard([this] { dismissPanel(false); });
  model.onOpenSettingsWindow = weakOwner_.guard([this](SettingsTab tab) {
    if (settingsWindowController_) {
      settingsWindowController_->show(tab);
    }
  });
  model.onCloseSettingsWindow = weakOwner_.guard([this] {
    if (settingsWindowController_) {
      settingsWindowController_->close();
    }
  });
  model.onStatusIconChanged =
      weakOwner_.guard([this](const std::string& name) { setStatusImage(name); });
  model.onLanguageChanged = weakOwner_.guard([this](const L10n& texts) {
    if (statusItem_) {
      statusItem_->setToolTip(texts.statusTooltip());
    }
  });
  model.onHotKeyEnabledChanged = weakOwner_.guard([this](bool) { updateHotKeyRegistration(); });
  // What a closed window drew with is freed; the program then idles for long stretches.
  windowClosedSubscription_ = model.changes.observe([this](ViewModelProperty property) {
    // Only a change of either property to false counts as a closed window; opening one releases
    // nothing.
    if ((property == ViewModelProperty::isPanelPresented && !viewModel_->isPanelPresented()) ||
        (property == ViewModelProperty::isSettingsWindowVisible &&
         !viewModel_->isSettingsWindowVisible())) {
      releaseUnusedMemorySoon();
    }
  });
  model.onMeasuredCardSizeChanged =
      weakOwner_.guard([this](Size size) { measuredCardSizeChanged(size); });
  model.onQuitRequested = weakOwner_.guard([this] { dependencies_.host.terminate(); });
}

void AppDelegate::updateHotKeyRegistration() {
  if (!viewModel_->hotKeyEnabled()) {
    hotKeyManager_.unregister();
    return;
  }
  // The manager runs the handler on the main queue already.
  hotKeyManager_.registerDefaultToggle(weakOwner_.guard([this] { togglePanel(); }));
  // Read after registering, since registration can change whether the shortcut is available.
  viewModel_->isGlobalShortcutAvailable.setIfChanged(hotKeyManager_.isAvailable());
}

void AppDelegate::togglePanel() {
  // A panel that is visible but not marked presented is shown again rather than hidden.
  if (panel_->isVisible() && viewModel_->isPanelPresented()) {
    dismissPanel(true);
  } else {
    showPanel();
  }
}

void AppDelegate::handleStatusItemClick(bool menuRequest) {
  if (!menuRequest) {
    // If the same press already reached the panel's own handler and acted there, the flag is taken
    // and the toggle is skipped, so one click is not applied twice.
    if (!panel_->takeStatusItemPress()) {
      togglePanel();
    }
    return;
  }
  const StatusMenu::State state{
      .isTopBarHidingEnabled = viewModel_->isTopBarHidingEnabled(),
      .isAccessibilityTrusted = viewModel_->isAccessibilityTrusted(),
  };
  // Menu rows are rebuilt on every request from the current top-bar and accessibility state.
  statusItem_->showMenu(StatusMenu::rows(state, viewModel_->L()),
                        weakOwner_.guard([this](StatusMenuAction action) { perform(action); }));
}

void AppDelegate::handle(InstanceRequest request) {
  switch (request) {
    // A plain activation from a second launch behaves like the toggle request.
    case InstanceRequest::activate:
    case InstanceRequest::togglePanel:
      togglePanel();
      break;
    case InstanceRequest::showSettings:
      // Showing settings reuses the menu's action, so it also closes the panel and opens the apps
      // tab.
      perform(StatusMenuAction::menuEditControls);
      break;
    case InstanceRequest::quit:
      dependencies_.host.terminate();
      break;
  }
}

void AppDelegate::perform(StatusMenuAction action) {
  auto& model = *viewModel_;
  const auto openSettings = [this](SettingsTab tab) {
    // The panel closes without refocusing the previous application, because the settings window is
    // about to take focus.
    dismissPanel(false);
    if (settingsWindowController_) {
      settingsWindowController_->show(tab);
    }
  };
  switch (action) {
    case StatusMenuAction::menuOpenPanel:
      showPanel();
      break;
    case StatusMenuAction::menuEditControls:
      openSettings(SettingsTab::apps);
      break;
    case StatusMenuAction::menuAppearanceSettings:
      openSettings(SettingsTab::appearance);
      break;
    case StatusMenuAction::menuToggleTopBarHiding:
      model.setTopBarHidingEnabled(!model.isTopBarHidingEnabled());
      break;
    case StatusMenuAction::menuRefresh:
      model.refreshAll(true);
      break;
    case StatusMenuAction::menuCheckForUpdates:
      openSettings(SettingsTab::appearance);
      model.checkForUpdates(false);
      break;
    case StatusMenuAction::menuCheckAX:
      model.requestAccessibilityPermission();
      break;
    case StatusMenuAction::menuQuit:
      dependencies_.host.terminate();
      break;
  }
}

void AppDelegate::rememberFrontmostApplication() {
  for (const auto& application : dependencies_.workspace.runningApplications()) {
    if (application->isActive()) {
      // With no own identifier set, the optional compares unequal to every bundle, so the active
      // application is always remembered. When the program itself is active, the earlier choice is
      // kept.
      if (application->bundleIdentifier() != dependencies_.ownBundleIdentifier) {
        previousFrontmostApp_ = application;
      }
      return;
    }
  }
}

void AppDelegate::showPanel(bool /*startInEditMode: the panel always opens outside edit mode*/) {
  rememberFrontmostApplication();
  // Read by `measuredCardSizeChanged` to decide whether resizes animate.
  panelOpenedTimestamp_ = dependencies_.scheduler.now();
  viewModel_->isEditing.setIfChanged(false);
  panelHoverState_.reset();
  viewModel_->refreshIfStaleOnPanelOpen();
  viewModel_->showLayoutNoticeOnce();
  // The size is computed before the panel is marked presented and shown, so it opens at its final
  // size.
  const Size size = computeFittingPanelSize();
  const auto [anchor, screen] = currentAnchorAndScreen();
  viewModel_->isPanelPresented.setIfChanged(true);
  panel_->showAnchored(size, anchor, screen.visibleFrame);
}

void AppDelegate::dismissPanel(bool restorePreviousApp) {
  viewModel_->isEditing.setIfChanged(false);
  panelHoverState_.reset();
  viewModel_->isPanelPresented.setIfChanged(false);
  panel_->hideImmediately();
  const bool settingsVisible = settingsWindowController_ && settingsWindowController_->isVisible();
  // Focus goes back only when asked and when no settings window is open to keep it; a terminated
  // application is skipped.
  if (restorePreviousApp && !settingsVisible) {
    if (auto previous = previousFrontmostApp_.lock(); previous && !previous->isTerminated()) {
      previous->activate();
    }
  }
}

// The screen is the first one that overlaps the status item, else the one under the pointer, else
// the first listed. With no screens, a default screen is returned.
std::pair<std::optional<Rect>, ScreenList::Screen> AppDelegate::currentAnchorAndScreen() const {
  std::optional<Rect> anchor = statusItem_ ? statusItem_->buttonWindowFrame() : std::nullopt;
  const auto screens = dependencies_.screens.screens();
  if (screens.empty()) {
    return {anchor, ScreenList::Screen{}};
  }
  if (anchor) {
    for (const auto& screen : screens) {
      if (intersects(screen.frame, *anchor)) {
        return {anchor, screen};
      }
    }
  }
  const Point mouse = dependencies_.host.mouseLocation();
  for (const auto& screen : screens) {
    if (contains(screen.frame, mouse)) {
      return {anchor, screen};
    }
  }
  // The primary screen comes first.
  return {anchor, screens.front()};
}

// A 900-high visible frame leaves 872, capped to 560; a 200-high one leaves 172, below 240, so 240
// is used. A measured card within 2 of the preferred width is used as is, with its height capped;
// otherwise the panel's fitting height applies.
Size AppDelegate::computeFittingPanelSize() {
  const auto screen = currentAnchorAndScreen().second;
  const double available = screen.visibleFrame.height - kFittingScreenAllowance;
  const double maxContent = available >= kMinimumContentHeight
                                ? std::min(available, kMaximumContentHeight)
                                : kMinimumContentHeight;
  const double preferredWidth = viewModel_->preferredPanelWidth();
  const Size measured = lastMeasuredCardSize_;
  if (measured.width > kMinimumMeasuredWidth &&
      std::abs(measured.width - preferredWidth) < kDensityWidthTolerance &&
      measured.height > kMinimumMeasuredHeight) {
    return {std::round(kPanelChrome + measured.width),
            std::round(kPanelChrome + std::min(maxContent, measured.height))};
  }
  // A panel without content yields no fitting height, and the fixed initial size is used
  // unrounded.
  const auto fitting = panel_ ? panel_->fittingHeight(kPanelChrome + preferredWidth) : std::nullopt;
  if (!fitting) {
    return {kPanelChrome + preferredWidth, kPanelChrome + kInitialContentHeight};
  }
  const double height = std::max(*fitting, kPanelChrome + kMinimumFittingCardHeight);
  return {std::round(kPanelChrome + preferredWidth),
          std::round(std::min(kPanelChrome + maxContent, height))};
}

// Drops sizes from the first empty layout passes and changes of half a point or less on both axes.
// The size is stored even while the panel is hidden, so the next opening uses it.
void AppDelegate::measuredCardSizeChanged(Size size) {
  if (size.width <= kMinimumMeasuredWidth || size.height <= kMinimumMeasuredHeight) {
    return;
  }
  if (std::abs(size.width - lastMeasuredCardSize_.width) <= kMeasuredSizeTolerance &&
      std::abs(size.height - lastMeasuredCardSize_.height) <= kMeasuredSizeTolerance) {
    return;
  }
  lastMeasuredCardSize_ = size;
  if (!panel_ || !panel_->isVisible()) {
    return;
  }
  const auto [anchor, screen] = currentAnchorAndScreen();
  // On an 800-high visible frame, the window's height is capped at the chrome plus 780.
  const double maxHeight = kPanelChrome + (screen.visibleFrame.height - kResizeScreenAllowance);
  const Size windowSize{std::round(size.width + kPanelChrome),
                        std::min(maxHeight, std::round(size.height + kPanelChrome))};
  // Resizes within 0.3 s of opening jump; later ones may animate.
  const bool animated =
      dependencies_.scheduler.now() - panelOpenedTimestamp_ > kAnimateAfterOpeningSeconds;
  panel_->resizeAndReanchor(windowSize, anchor, screen.visibleFrame, animated);
}

}  // namespace pellora
