#pragma once

#include <string>
#include <string_view>

#include "core/l10n/ResolvedLanguage.h"
#include "core/model/ItemPlacement.h"
#include "core/model/PanelDensityMode.h"

namespace pellora {

// The texts of one entry of the string table. zhHans and en are required; a missing zhHant
// falls back to zhHans, and a missing ko, fr or de to en.
struct LocalizedTexts {
  const char* zhHans = "";
  const char* zhHant = nullptr;
  const char* en = "";
  const char* ko = nullptr;
  const char* fr = nullptr;
  const char* de = nullptr;
};

// Access to the string table in one language. Copied freely. Every entry gives its text in
// `lang`; entries that take an argument build the text by plain concatenation, integers in
// decimal without grouping. The entries are defined per screen in L10n*.cpp.
class L10n {
 public:
  explicit L10n(ResolvedLanguage language) : lang(language) {}

  // The language for code with no view model at hand. Starts from the system's preferred
  // languages on first use; the view model sets it when the user changes the language.
  static L10n current();
  static void setCurrent(L10n value);

  std::string t(const LocalizedTexts& texts) const;

  // Shared vocabulary (L10nCommon.cpp).
  std::string followSystem() const;
  std::string appShortName() const;
  std::string appWindowTitle() const;
  std::string running() const;
  std::string notRunning() const;
  std::string densityShort(PanelDensityMode mode) const;
  std::string densityCardTitle(PanelDensityMode mode) const;
  std::string densityDesc(PanelDensityMode mode) const;
  std::string placementDisplay(ItemPlacement placement) const;
  // Any key other than the five drawn status icons is returned unchanged.
  std::string statusIconTitle(const std::string& iconKey) const;

  // Floating panel and its tiles (L10nPanel.cpp).
  std::string tucked() const;
  std::string tuckBar() const;
  std::string tooltipTuckToggleOff() const;
  std::string tooltipTuckToggleOn() const;
  std::string searchPlaceholder() const;
  std::string searchTooltip() const;
  std::string switchLayoutTooltip(std::string_view name) const;
  std::string bannerInstallTitle() const;
  std::string bannerInstallDesc() const;
  std::string actionMoveIn() const;
  std::string bannerAXTitle() const;
  std::string bannerAXDesc() const;
  std::string actionGrant() const;
  std::string emptyTuckedApps() const;
  std::string emptySearchApps() const;
  std::string openSettingsManage() const;
  std::string pinnedSectionTitle() const;
  std::string inactiveDrawerTitle(int count) const;
  std::string refreshListTooltip() const;
  std::string footerSettings() const;
  std::string ctxLeftClick() const;
  std::string ctxRightClick() const;
  std::string ctxOpenMainWindow() const;
  std::string ctxSetPlacement(std::string_view name) const;
  std::string ctxMoveToFront() const;
  std::string ctxQuitApp(std::string_view name) const;

  // Status item menu and toasts (L10nMenu.cpp).
  std::string toastNeedAX() const;
  std::string toastNeedAppsFolder() const;
  std::string toastLayoutUnreadable() const;
  std::string menuAppearanceSettings() const;
  std::string menuInstallApps() const;
  std::string menuCheckAX() const;
  std::string menuQuit() const;
  std::string statusTooltip() const;
  std::string menuOpenPanel() const;
  std::string menuOpenKanban() const;
  std::string menuDisableTuck() const;
  std::string menuEnableTuck() const;
  std::string menuRescan() const;
  std::string menuCheckUpdates() const;

  // Settings window: sidebar, appearance page and updates (L10nSettings.cpp).
  std::string tabKanban() const;
  std::string tabAppearance() const;
  std::string statusDisabled() const;
  std::string statusActive(int count) const;
  std::string statusExpanded() const;
  std::string statusNeedApps() const;
  std::string statusUnsupported() const;
  std::string statusFailed() const;
  // Tray items another host on the desktop shows stay there whatever their placement.
  std::string statusTrayShownElsewhere() const;
  std::string statusTrayWatcherSquatted() const;
  std::string sidebarAutoWatch() const;
  std::string appearanceSubtitle() const;
  std::string groupMenuBarIconTitle() const;
  std::string groupMenuBarIconDesc() const;
  std::string groupPanelStyleTitle() const;
  std::string groupPanelStyleDesc() const;
  std::string groupLanguageTitle() const;
  std::string groupLanguageDesc() const;
  std::string groupShortcutsTitle() const;
  std::string groupShortcutsDesc() const;
  std::string toggleHotKeyTitle() const;
  std::string toggleHotKeyDesc() const;
  std::string toggleInactiveTitle() const;
  std::string toggleInactiveDesc() const;
  std::string permAXTitle() const;
  std::string permAXGrantedDesc() const;
  std::string permAXMissingDesc() const;
  std::string permGrantedBadge() const;
  std::string permGrantButton() const;
  std::string groupUpdateTitle() const;
  std::string groupUpdateDesc() const;
  std::string currentVersionLabel(std::string_view version) const;
  std::string checkForUpdates() const;
  std::string checkingUpdates() const;
  std::string upToDateBadge() const;
  std::string toggleAutoUpdateTitle() const;
  std::string toggleAutoUpdateDesc() const;
  std::string updateEndpointLabel() const;
  std::string resetDefaultEndpoint() const;
  std::string newVersionAvailable(std::string_view version) const;
  std::string sidebarUpdateBadge(std::string_view version) const;
  std::string updateNowButton() const;
  std::string downloadingUpdate(int percent) const;
  std::string installingUpdate() const;
  // Installed by the package manager, the program announces updates and leaves them to it.
  std::string updateThroughPackageManager() const;
  std::string updateDownloadLink() const;
  std::string toggleStartAtLoginTitle() const;
  std::string toggleStartAtLoginDesc() const;
  // `detail`: the file and the system's reason.
  std::string startAtLoginWriteFailed(std::string_view detail) const;
  std::string startAtLoginRemoveFailed(std::string_view detail) const;

  // Icon board (L10nBoard.cpp).
  std::string kanbanSubtitle() const;
  std::string searchAppsShort() const;
  std::string onlyRunning() const;
  std::string livePreviewLabel() const;
  std::string zonePinnedTitle() const;
  std::string zonePinnedSubtitle() const;
  std::string zonePinnedEmpty() const;
  std::string zonePanelTitle() const;
  std::string zonePanelSubtitle() const;
  std::string zonePanelEmpty() const;
  std::string zoneHiddenTitle() const;
  std::string zoneHiddenSubtitle() const;
  std::string zoneHiddenEmpty() const;
  std::string renamePlaceholder() const;
  std::string tipOutsideAppsWarning() const;
  std::string tipUnstar() const;
  std::string tipStar() const;
  std::string tipRename() const;
  std::string tipUnpin() const;
  std::string tipPin() const;
  std::string tipRestore() const;
  std::string tipHide() const;

  ResolvedLanguage lang;

 private:
  // An entry built around one argument: the text before it, the argument, the text after it.
  std::string t(const LocalizedTexts& before, std::string_view argument,
                const LocalizedTexts& after) const;
};

}  // namespace pellora
