/*
 * Builds, once per process, the list of named text lookups that the string-table tests walk. Each
 * entry pairs a name with a function that asks an L10n for one string, passing a fixed sample
 * argument where the member takes one. Plain members come from two macros. Enumeration-based
 * members get one entry per case, and status-icon titles get one entry per listed key, each named
 * with the case or key in parentheses. stringTableEntries() keeps the list in a function-local
 * static, so every caller shares the same vector.
 */
#include "StringTableEntries.h"

namespace pellora::testing {
namespace {

// The stringizing # makes the member name the entry's name, and the lambda calls that member with
// no argument. A member that no longer exists therefore stops this file from compiling instead of
// quietly leaving the table.
#define PELLORA_ENTRY(member)                         \
  {                                                   \
#member, [](const L10n& l) { return l.member(); } \
  }
// Like PELLORA_ENTRY, but it passes the literal sample. Any expected text in the tests for such an
// entry must embed this exact sample, for example "Clock" in "Quit Clock" or 42 in "(42%)".
#define PELLORA_ENTRY_WITH(member, sample)                  \
  {                                                         \
#member, [](const L10n& l) { return l.member(sample); } \
  }

std::vector<StringTableEntry> makeEntries() {
  // Names must stay unique. textsIn in the tests stores texts in a map by name, so a second entry
  // with the same name would overwrite the first and shrink the map that EnglishTextsAreExact
  // compares by size.
  std::vector<StringTableEntry> entries = {
      PELLORA_ENTRY(followSystem),
      PELLORA_ENTRY(appShortName),
      PELLORA_ENTRY(appWindowTitle),
      PELLORA_ENTRY(running),
      PELLORA_ENTRY(notRunning),
      PELLORA_ENTRY(tucked),
      PELLORA_ENTRY(tuckBar),
      PELLORA_ENTRY(tooltipTuckToggleOff),
      PELLORA_ENTRY(tooltipTuckToggleOn),
      PELLORA_ENTRY(searchPlaceholder),
      PELLORA_ENTRY(searchTooltip),
      PELLORA_ENTRY_WITH(switchLayoutTooltip, "Clock"),
      PELLORA_ENTRY(bannerInstallTitle),
      PELLORA_ENTRY(bannerInstallDesc),
      PELLORA_ENTRY(actionMoveIn),
      PELLORA_ENTRY(bannerAXTitle),
      PELLORA_ENTRY(bannerAXDesc),
      PELLORA_ENTRY(actionGrant),
      PELLORA_ENTRY(emptyTuckedApps),
      PELLORA_ENTRY(emptySearchApps),
      PELLORA_ENTRY(openSettingsManage),
      PELLORA_ENTRY(pinnedSectionTitle),
      PELLORA_ENTRY_WITH(inactiveDrawerTitle, 7),
      PELLORA_ENTRY(refreshListTooltip),
      PELLORA_ENTRY(toastNeedAX),
      PELLORA_ENTRY(toastNeedAppsFolder),
      PELLORA_ENTRY(toastLayoutUnreadable),
      PELLORA_ENTRY(menuAppearanceSettings),
      PELLORA_ENTRY(menuInstallApps),
      PELLORA_ENTRY(menuCheckAX),
      PELLORA_ENTRY(menuQuit),
      PELLORA_ENTRY(footerSettings),
      PELLORA_ENTRY(ctxLeftClick),
      PELLORA_ENTRY(ctxRightClick),
      PELLORA_ENTRY(ctxOpenMainWindow),
      PELLORA_ENTRY_WITH(ctxSetPlacement, "Clock"),
      PELLORA_ENTRY(ctxMoveToFront),
      PELLORA_ENTRY_WITH(ctxQuitApp, "Clock"),
      PELLORA_ENTRY(statusTooltip),
      PELLORA_ENTRY(menuOpenPanel),
      PELLORA_ENTRY(menuOpenKanban),
      PELLORA_ENTRY(menuDisableTuck),
      PELLORA_ENTRY(menuEnableTuck),
      PELLORA_ENTRY(menuRescan),
      PELLORA_ENTRY(tabKanban),
      PELLORA_ENTRY(tabAppearance),
      PELLORA_ENTRY(statusDisabled),
      PELLORA_ENTRY_WITH(statusActive, 7),
      PELLORA_ENTRY(statusExpanded),
      PELLORA_ENTRY(statusNeedApps),
      PELLORA_ENTRY(statusUnsupported),
      PELLORA_ENTRY(statusFailed),
      PELLORA_ENTRY(statusTrayShownElsewhere),
      PELLORA_ENTRY(statusTrayWatcherSquatted),
      PELLORA_ENTRY(sidebarAutoWatch),
      PELLORA_ENTRY(kanbanSubtitle),
      PELLORA_ENTRY(searchAppsShort),
      PELLORA_ENTRY(onlyRunning),
      PELLORA_ENTRY(livePreviewLabel),
      PELLORA_ENTRY(zonePinnedTitle),
      PELLORA_ENTRY(zonePinnedSubtitle),
      PELLORA_ENTRY(zonePinnedEmpty),
      PELLORA_ENTRY(zonePanelTitle),
      PELLORA_ENTRY(zonePanelSubtitle),
      PELLORA_ENTRY(zonePanelEmpty),
      PELLORA_ENTRY(zoneHiddenTitle),
      PELLORA_ENTRY(zoneHiddenSubtitle),
      PELLORA_ENTRY(zoneHiddenEmpty),
      PELLORA_ENTRY(renamePlaceholder),
      PELLORA_ENTRY(tipOutsideAppsWarning),
      PELLORA_ENTRY(tipUnstar),
      PELLORA_ENTRY(tipStar),
      PELLORA_ENTRY(tipRename),
      PELLORA_ENTRY(tipUnpin),
      PELLORA_ENTRY(tipPin),
      PELLORA_ENTRY(tipRestore),
      PELLORA_ENTRY(tipHide),
      PELLORA_ENTRY(appearanceSubtitle),
      PELLORA_ENTRY(groupMenuBarIconTitle),
      PELLORA_ENTRY(groupMenuBarIconDesc),
      PELLORA_ENTRY(groupPanelStyleTitle),
      PELLORA_ENTRY(groupPanelStyleDesc),
      PELLORA_ENTRY(groupLanguageTitle),
      PELLORA_ENTRY(groupLanguageDesc),
      PELLORA_ENTRY(groupShortcutsTitle),
      PELLORA_ENTRY(groupShortcutsDesc),
      PELLORA_ENTRY(toggleHotKeyTitle),
      PELLORA_ENTRY(toggleHotKeyDesc),
      PELLORA_ENTRY(toggleInactiveTitle),
      PELLORA_ENTRY(toggleInactiveDesc),
      PELLORA_ENTRY(permAXTitle),
      PELLORA_ENTRY(permAXGrantedDesc),
      PELLORA_ENTRY(permAXMissingDesc),
      PELLORA_ENTRY(permGrantedBadge),
      PELLORA_ENTRY(permGrantButton),
      PELLORA_ENTRY(groupUpdateTitle),
      PELLORA_ENTRY(groupUpdateDesc),
      PELLORA_ENTRY_WITH(currentVersionLabel, "2.1.0"),
      PELLORA_ENTRY(checkForUpdates),
      PELLORA_ENTRY(menuCheckUpdates),
      PELLORA_ENTRY(checkingUpdates),
      PELLORA_ENTRY(upToDateBadge),
      PELLORA_ENTRY(toggleAutoUpdateTitle),
      PELLORA_ENTRY(toggleAutoUpdateDesc),
      PELLORA_ENTRY(updateEndpointLabel),
      PELLORA_ENTRY(resetDefaultEndpoint),
      PELLORA_ENTRY_WITH(newVersionAvailable, "2.1.0"),
      PELLORA_ENTRY_WITH(sidebarUpdateBadge, "2.1.0"),
      PELLORA_ENTRY(updateNowButton),
      PELLORA_ENTRY_WITH(downloadingUpdate, 42),
      PELLORA_ENTRY(installingUpdate),
      PELLORA_ENTRY(updateThroughPackageManager),
      PELLORA_ENTRY(updateDownloadLink),
      PELLORA_ENTRY(toggleStartAtLoginTitle),
      PELLORA_ENTRY(toggleStartAtLoginDesc),
      PELLORA_ENTRY_WITH(startAtLoginWriteFailed, "/a: Permission denied"),
      PELLORA_ENTRY_WITH(startAtLoginRemoveFailed, "/a: Permission denied"),
  };
  // Each density mode yields three entries whose names end in the mode's raw value, for example
  // compact gives "densityShort(compact)", "densityCardTitle(compact)" and "densityDesc(compact)".
  for (PanelDensityMode mode : allCases<PanelDensityMode>()) {
    const std::string suffix = "(" + std::string(rawValue(mode)) + ")";
    // The lambda captures mode by value because it runs long after this loop has ended, when a
    // test calls entry.text.
    entries.push_back(
        {"densityShort" + suffix, [mode](const L10n& l) { return l.densityShort(mode); }});
    entries.push_back(
        {"densityCardTitle" + suffix, [mode](const L10n& l) { return l.densityCardTitle(mode); }});
    entries.push_back(
        {"densityDesc" + suffix, [mode](const L10n& l) { return l.densityDesc(mode); }});
  }
  // One entry per placement case, for example hidden gives "placementDisplay(hidden)".
  for (ItemPlacement placement : allCases<ItemPlacement>()) {
    entries.push_back({"placementDisplay(" + std::string(rawValue(placement)) + ")",
                       [placement](const L10n& l) { return l.placementDisplay(placement); }});
  }
  // key is a std::string, not a const char*, so "statusIconTitle(" + key concatenates and each
  // lambda captures its own copy. Only these five keys get entries; unknown keys are checked by a
  // separate test.
  for (std::string key : {"bento.drawer", "bento.capsule", "square.grid.2x2.fill", "tray.full.fill",
                          "sparkles.rectangle.stack.fill"}) {
    entries.push_back(
        {"statusIconTitle(" + key + ")", [key](const L10n& l) { return l.statusIconTitle(key); }});
  }
  return entries;
}

#undef PELLORA_ENTRY
#undef PELLORA_ENTRY_WITH

}  // namespace

// The function-local static is built on the first call, its initialisation is thread-safe by the
// language rules, and the returned reference stays valid for the rest of the process.
const std::vector<StringTableEntry>& stringTableEntries() {
  static const std::vector<StringTableEntry> entries = makeEntries();
  return entries;
}

}  // namespace pellora::testing
