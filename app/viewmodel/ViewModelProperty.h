#pragma once

namespace pellora {

// What the view model and the panel's hover state announce as changed: one case per published
// property, named like it, and two for changes that no published property carries. Observers
// compare with these cases, so a property that does not exist fails to compile.
enum class ViewModelProperty {
  items,
  isEditing,
  searchText,
  isSearchVisible,
  settingsTab,
  settingsSearchText,
  editFilter,
  renamingBundleID,
  renameDraftText,
  draggingBundleID,
  targetedZoneID,
  settingsHoveredCardID,
  settingsOnlyRunning,
  showInactiveDrawer,
  visibilityStatus,
  isAccessibilityTrusted,
  isTrayShownElsewhere,
  isTrayWatcherSquatted,
  isTopBarHidingEnabled,
  showInactiveApps,
  statusIconName,
  hotKeyEnabled,
  densityMode,
  language,
  autoCheckUpdates,
  updateFeedURL,
  updateState,
  startsAtLogin,
  startAtLoginError,
  isPanelPresented,
  isSettingsWindowVisible,
  toastMessage,
  hoveredBundleID,
  hoveredControlID,
  // New icons were decoded; no published property holds them.
  icons,
  // The visibility engine's temporary expand was toggled; read `isTemporarilyExpanded` again.
  isTemporarilyExpanded,
  // The drag under way staged or dropped a move: read the board's zones again (the merged list
  // has not changed).
  kanbanZones,
};

}  // namespace pellora
