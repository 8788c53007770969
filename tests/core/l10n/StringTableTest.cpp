/*
 * Checks the localized string table through the shared entry list. Every entry must give non-empty
 * text in each language on both platforms. The English macOS texts must match a complete expected
 * map, and chosen entries must match a table in all six languages. Product names, paths and
 * shortcuts that appear in English must survive translation. Other tests cover where arguments
 * land in each language, the fallback for unknown status-icon keys, and native language names. The
 * native-name test depends on the process-wide current L10n and restores it with a guard. textsIn
 * turns the entry list into a name-to-text map for one language and platform.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "StringTableEntries.h"
#include "core/l10n/AppLanguage.h"
#include "core/l10n/L10n.h"

namespace pellora {
namespace {

using testing::stringTableEntries;

// The product's own texts are those for macOS; this platform's words are checked on their own.
std::map<std::string, std::string> textsIn(ResolvedLanguage language,
                                           TextPlatform platform = TextPlatform::macOS) {
  // Keyed by entry name, so the map's size equals the number of distinct names and a duplicated
  // name keeps only its last text.
  std::map<std::string, std::string> texts;
  for (const auto& entry : stringTableEntries()) {
    // A new L10n is built for each entry with exactly the requested language and platform, so the
    // result does not depend on the process-wide current language.
    texts[entry.name] = entry.text(L10n(language, platform));
  }
  return texts;
}

// Restores the process-wide language after a test changes it.
class CurrentLanguageGuard {
 public:
  // Running in the destructor restores the saved language on every way out of the test, including
  // an ASSERT that returns early.
  ~CurrentLanguageGuard() { L10n::setCurrent(saved_); }

 private:
  // Captured when the guard is constructed, so the guard must be declared before the test first
  // calls setCurrent.
  L10n saved_ = L10n::current();
};

// This loops over two platforms × every language × every entry. The message names the entry and
// the language, so a missing translation shows exactly where it is.
TEST(StringTableTest, EveryEntryHasTextInEveryLanguage) {
  for (TextPlatform platform : {TextPlatform::macOS, TextPlatform::freedesktop}) {
    for (ResolvedLanguage language : allCases<ResolvedLanguage>()) {
      for (const auto& entry : stringTableEntries()) {
        EXPECT_FALSE(entry.text(L10n(language, platform)).empty())
            << entry.name << " " << rawValue(language);
      }
    }
  }
}

TEST(StringTableTest, ThisPlatformsTextsNameNothingOnlyMacOSHas) {
  // L10n built without a platform uses freedesktop, while textsIn defaults to macOS. Tests below
  // that construct L10n(language) directly therefore see freedesktop texts.
  EXPECT_EQ(L10n(ResolvedLanguage::en).platform, TextPlatform::freedesktop) << "the default here";
  for (ResolvedLanguage language : allCases<ResolvedLanguage>()) {
    for (const auto& [name, text] : textsIn(language, TextPlatform::freedesktop)) {
      // The symbols are matched as UTF-8 byte substrings. std::string::find works on bytes, so the
      // multibyte ⌥ and ⌘ are found as whole sequences.
      for (const char* macOnly : {"⌥", "⌘", "macOS", "/Applications"}) {
        EXPECT_EQ(text.find(macOnly), std::string::npos)
            << name << " " << rawValue(language) << ": " << text;
      }
    }
  }
  // These spot checks show the freedesktop texts put Alt+Super+B where the macOS English texts
  // have ⌥⌘B, for example "Open Pellora Panel (⌥⌘B)" becomes "Open Pellora Panel (Alt+Super+B)".
  const auto english = textsIn(ResolvedLanguage::en, TextPlatform::freedesktop);
  EXPECT_EQ(english.at("menuOpenPanel"), "Open Pellora Panel (Alt+Super+B)");
  EXPECT_EQ(english.at("toggleHotKeyTitle"), "Global shortcut to toggle panel (Alt+Super+B)");
  EXPECT_EQ(english.at("zonePanelSubtitle"),
            "Tucked from top bar; open via Pellora icon or Alt+Super+B · Drag to reorder");
  // The substitution also holds inside a translated text, not only in English.
  EXPECT_EQ(textsIn(ResolvedLanguage::zhHans, TextPlatform::freedesktop).at("toggleHotKeyTitle"),
            "全局快捷键开关面板 (Alt+Super+B)");
}

// Equal sizes together with every expected name being present mean the entry list and this map
// name exactly the same entries.
TEST(StringTableTest, EnglishTextsAreExact) {
  const std::map<std::string, std::string> expected = {
      {"followSystem", "System"},
      {"appShortName", "Pellora"},
      {"appWindowTitle", "Pellora"},
      {"running", "Running"},
      {"notRunning", "Not Running"},
      {"densityShort(miniIcons)", "Icons"},
      {"densityShort(compact)", "Labeled"},
      {"densityShort(standard)", "Bento"},
      {"densityCardTitle(miniIcons)", "Icons Only"},
      {"densityCardTitle(compact)", "Icon + Label"},
      {"densityCardTitle(standard)", "Bento Mix"},
      {"densityDesc(miniIcons)", "6-column pure icons, hover title in header"},
      {"densityDesc(compact)", "5-column pure icons with crisp captions"},
      {"densityDesc(standard)", "Featured pills above a 5-column icon grid"},
      {"placementDisplay(pinnedTopBar)", "Pin in Menu Bar"},
      {"placementDisplay(largeCard)", "Featured Pill"},
      {"placementDisplay(circleButton)", "Pellora Panel"},
      {"placementDisplay(hidden)", "Always Hidden"},
      {"statusIconTitle(bento.drawer)", "Pellora Drawer"},
      {"statusIconTitle(bento.capsule)", "Capsule Pod"},
      {"statusIconTitle(square.grid.2x2.fill)", "2×2 Grid"},
      {"statusIconTitle(tray.full.fill)", "Tray"},
      {"statusIconTitle(sparkles.rectangle.stack.fill)", "Card Stack"},
      {"tucked", "Pell"},
      {"tuckBar", "Go Pell"},
      {"tooltipTuckToggleOff", "Click to expand all menu bar icons"},
      {"tooltipTuckToggleOn", "Click to tuck non-pinned menu bar icons"},
      {"searchPlaceholder", "Search menu bar apps..."},
      {"searchTooltip", "Search apps"},
      {"switchLayoutTooltip", "Switch layout (Current: Clock)"},
      {"bannerInstallTitle", "Move to /Applications to hide top-bar icons"},
      {"bannerInstallDesc", "macOS 27 requires /Applications to keep the entry icon"},
      {"actionMoveIn", "Move"},
      {"bannerAXTitle", "Enable Accessibility to open native menus"},
      {"bannerAXDesc", "Zero Screen Recording needed; forwards clicks directly"},
      {"actionGrant", "Grant"},
      {"emptyTuckedApps", "No active tucked apps"},
      {"emptySearchApps", "No matching apps"},
      {"openSettingsManage", "Open Settings to organize icons"},
      {"pinnedSectionTitle", "Pinned in Menu Bar"},
      {"inactiveDrawerTitle", "Stopped (7)"},
      {"refreshListTooltip", "Refresh apps"},
      {"toastNeedAX", "Grant Accessibility to pop open native menus"},
      {"toastNeedAppsFolder", "Move Pellora to /Applications to hide top-bar icons"},
      {"toastLayoutUnreadable", "Can't read the layout file; changes last until Pellora quits"},
      {"menuAppearanceSettings", "Appearance & Menu Bar Icon..."},
      {"menuInstallApps", "Install to /Applications..."},
      {"menuCheckAX", "Check Accessibility Permission"},
      {"menuQuit", "Quit Pellora"},
      {"footerSettings", "Settings"},
      {"ctxLeftClick", "Click Menu Bar Icon"},
      {"ctxRightClick", "Right-Click Menu Bar Icon"},
      {"ctxOpenMainWindow", "Open App Window"},
      {"ctxSetPlacement", "Move to: Clock"},
      {"ctxMoveToFront", "Move to Front"},
      {"ctxQuitApp", "Quit Clock"},
      {"statusTooltip", "Pellora (Left-click for panel, Right-click for menu)"},
      {"menuOpenPanel", "Open Pellora Panel (⌥⌘B)"},
      {"menuOpenKanban", "Settings & Icon Board..."},
      {"menuDisableTuck", "Expand All Menu Bar Icons"},
      {"menuEnableTuck", "Tuck Menu Bar Icons"},
      {"menuRescan", "Rescan Menu Bar Apps"},
      {"tabKanban", "Icon Board"},
      {"tabAppearance", "Appearance"},
      {"statusDisabled", "Top-bar tucking off"},
      {"statusActive", "Pell · 7 tucked"},
      {"statusExpanded", "Top bar expanded"},
      {"statusNeedApps", "Move to /Applications"},
      {"statusUnsupported", "Hiding unavailable"},
      {"statusFailed", "Tucking inactive"},
      {"statusTrayShownElsewhere", "Can't hide icons another tray shows"},
      {"statusTrayWatcherSquatted", "Tray name held by a program showing no icons"},
      {"sidebarAutoWatch", "Auto-detects new apps"},
      {"kanbanSubtitle", "Drag cards to reorder or move across zones, or use quick hover buttons"},
      {"searchAppsShort", "Search apps..."},
      {"onlyRunning", "Running Only"},
      {"livePreviewLabel", "Live Menu Bar Preview"},
      {"zonePinnedTitle", "Pinned in Menu Bar"},
      {"zonePinnedSubtitle", "Always visible in the top macOS menu bar"},
      {"zonePinnedEmpty", "Drag 1–3 favorite apps here, or click 📌 on any card below"},
      {"zonePanelTitle", "Pellora Panel"},
      {"zonePanelSubtitle", "Tucked from top bar; open via Pellora icon or ⌥⌘B · Drag to reorder"},
      {"zonePanelEmpty", "Drag apps here to show them in the floating panel"},
      {"zoneHiddenTitle", "Always Hidden"},
      {"zoneHiddenSubtitle", "Hidden from both menu bar and popup panel; restore anytime"},
      {"zoneHiddenEmpty", "Drag background agents or unwanted icons here"},
      {"renamePlaceholder", "Short name"},
      {"tipOutsideAppsWarning",
       "App runs outside /Applications; macOS 27 cannot keep it pinned while hiding"},
      {"tipUnstar", "Remove from Featured Pills"},
      {"tipStar", "Mark as Featured Pill"},
      {"tipRename", "Rename display label"},
      {"tipUnpin", "Move back to Panel"},
      {"tipPin", "Pin to Menu Bar"},
      {"tipRestore", "Restore to Panel"},
      {"tipHide", "Hide completely"},
      {"appearanceSubtitle", "Customize menu bar icon, panel layout, language, and permissions"},
      {"groupMenuBarIconTitle", "Menu Bar Icon"},
      {"groupMenuBarIconDesc", "Visually distinct from macOS Control Center"},
      {"groupPanelStyleTitle", "Floating Panel Style"},
      {"groupPanelStyleDesc", "Native macOS 27 Liquid Glass sheet with pure icons"},
      {"groupLanguageTitle", "Language"},
      {"groupLanguageDesc", "Automatically follows macOS system language by default"},
      {"groupShortcutsTitle", "Shortcuts & Permissions"},
      {"groupShortcutsDesc", "Zero Screen Recording permission required"},
      {"toggleHotKeyTitle", "Global shortcut to toggle panel (⌥⌘B)"},
      {"toggleHotKeyDesc", "Toggle Pellora from any space or full-screen app"},
      {"toggleInactiveTitle", "Show stopped menu bar apps directly in panel"},
      {"toggleInactiveDesc", "When off, stopped apps are collapsed in a bottom drawer"},
      {"permAXTitle", "Accessibility Permission (Forward Menu Clicks)"},
      {"permAXGrantedDesc", "Granted · Live status detection & menu click forwarding active"},
      {"permAXMissingDesc",
       "Not granted · Enable in System Settings and this updates automatically"},
      {"permGrantedBadge", "Granted"},
      {"permGrantButton", "Open System Settings"},
      {"groupUpdateTitle", "Software Update"},
      {"groupUpdateDesc",
       "Delivered via GitHub Releases & Cloudflare Worker with SHA-256 verification"},
      {"currentVersionLabel", "Current version v2.1.0"},
      {"checkForUpdates", "Check for Updates"},
      {"menuCheckUpdates", "Check for Updates..."},
      {"checkingUpdates", "Checking..."},
      {"upToDateBadge", "Up to date"},
      {"toggleAutoUpdateTitle", "Check for updates automatically"},
      {"toggleAutoUpdateDesc", "Silently checks for new releases in the background on launch"},
      {"updateEndpointLabel", "Update Endpoint (Cloudflare Worker)"},
      {"resetDefaultEndpoint", "Reset"},
      {"newVersionAvailable", "New Version v2.1.0 Available"},
      {"sidebarUpdateBadge", "Update v2.1.0"},
      {"updateNowButton", "Download & Relaunch"},
      {"downloadingUpdate", "Downloading update (42%)..."},
      {"installingUpdate", "Verifying & installing update, relaunching..."},
      {"updateThroughPackageManager",
       "Pellora was installed by the package manager: install the new version with it."},
      {"updateDownloadLink", "Download"},
      {"toggleStartAtLoginTitle", "Start at login"},
      {"toggleStartAtLoginDesc", "Starts Pellora when you log in to the desktop"},
      {"startAtLoginWriteFailed", "Could not turn on start at login: /a: Permission denied"},
      {"startAtLoginRemoveFailed", "Could not turn off start at login: /a: Permission denied"},
      {"statusItemHidden", "Status icon not shown: no tray"},
      {"statusItemHiddenReason",
       "No panel on this desktop shows tray icons, so Pellora's status icon is not shown. Start "
       "Pellora again to open the panel."},
      {"hotKeyUnavailableDesc",
       "This desktop gives Pellora no global shortcut: bind a key to the command \u201cPellora "
       "--toggle-panel\u201d in its keyboard settings"},
      {"hotKeyPortalDescription", "Open or close the Pellora panel"},
  };
  // These are the macOS texts, because textsIn defaults to that platform; that is why ⌥⌘B and
  // /Applications appear in the expected values.
  const auto english = textsIn(ResolvedLanguage::en);
  // ASSERT stops here when the counts differ, so the per-name loop never runs against a mismatched
  // list.
  ASSERT_EQ(english.size(), expected.size());
  for (const auto& [name, text] : expected) {
    // Checking count first turns a missing name into a named failure instead of letting at() throw
    // std::out_of_range.
    ASSERT_TRUE(english.count(name)) << name;
    EXPECT_EQ(english.at(name), text) << name;
  }
}

TEST(StringTableTest, FixedTextsMatchInAllSixLanguages) {
  struct Row {
    std::string name;
    // Column index matches the position in allCases<ResolvedLanguage>(). As the rows show, the
    // third column is English and the last is German.
    std::array<std::string, 6> texts;  // in the order of ResolvedLanguage
  };
  const std::vector<Row> rows = {
      {"densityShort(miniIcons)", {"纯图标", "純圖示", "Icons", "아이콘", "Icônes", "Symbole"}},
      {"densityShort(compact)",
       {"带名称", "帶名稱", "Labeled", "이름 표시", "Étiquettes", "Mit Namen"}},
      {"densityShort(standard)", {"混排卡", "混排卡", "Bento", "벤토 카드", "Bento", "Bento"}},
      {"densityCardTitle(miniIcons)",
       {"纯图标模式", "純圖示模式", "Icons Only", "아이콘 전용", "Icônes seules", "Nur Symbole"}},
      {"densityCardTitle(compact)",
       {"带名称模式", "帶名稱模式", "Icon + Label", "아이콘 + 이름", "Icône + Nom",
        "Symbol + Name"}},
      {"densityCardTitle(standard)",
       {"混排卡模式", "混排卡模式", "Bento Mix", "벤토 혼합", "Grille Bento", "Bento-Mix"}},
      {"densityDesc(miniIcons)",
       {"6列纯净裸图标，悬停顶部显示名称", "6欄純淨裸圖示，懸停頂部顯示名稱",
        "6-column pure icons, hover title in header",
        "6열 깔끔한 아이콘, 마우스 오버 시 상단에 이름 표시",
        "Grille 6 colonnes d'icônes pures, nom au survol",
        "6-spaltige reine Symbole, Name beim Darüberfahren"}},
      {"densityDesc(compact)",
       {"5列纯净裸图标 + 底部单行名称", "5欄純淨裸圖示 + 底部單行名稱",
        "5-column pure icons with crisp captions", "5열 아이콘과 하단 한 줄 이름 표시",
        "Icônes sur 5 colonnes avec libellés courts",
        "5-spaltige Symbole mit kompakter Beschriftung"}},
      {"densityDesc(standard)",
       {"精选轻胶囊条 + 5列裸图标混排", "精選輕膠囊條 + 5欄裸圖示混排",
        "Featured pills above a 5-column icon grid", "상단 즐겨찾기 카드 + 5열 아이콘 그리드",
        "Capsules favorites au-dessus de la grille 5 colonnes",
        "Favoriten-Kapseln über 5-spaltigem Symbolraster"}},
      {"placementDisplay(pinnedTopBar)",
       {"顶栏常驻", "頂欄常駐", "Pin in Menu Bar", "메뉴 막대에 고정", "Épingler en haut",
        "In Menüleiste fixieren"}},
      {"placementDisplay(largeCard)",
       {"精选大卡", "精選大卡", "Featured Pill", "즐겨찾기 카드", "Carte mise en avant",
        "Favoriten-Karte"}},
      {"placementDisplay(circleButton)",
       {"Pellora 面板", "Pellora 面板", "Pellora Panel", "Pellora 패널", "Panneau Pellora",
        "Pellora-Panel"}},
      {"placementDisplay(hidden)",
       {"彻底隐藏", "徹底隱藏", "Always Hidden", "완전히 숨김", "Toujours masqué",
        "Immer ausblenden"}},
      {"statusIconTitle(bento.drawer)",
       {"Pellora 收纳盒", "Pellora 收納盒", "Pellora Drawer", "수납 서랍", "Tiroir Pellora",
        "Pellora-Fach"}},
      {"statusIconTitle(bento.capsule)",
       {"胶囊收纳舱", "膠囊收納艙", "Capsule Pod", "캡슐 포드", "Capsule", "Kapsel"}},
      {"statusIconTitle(square.grid.2x2.fill)",
       {"四宫格", "四宮格", "2×2 Grid", "2×2 그리드", "Grille 2×2", "2×2 Raster"}},
      {"statusIconTitle(tray.full.fill)",
       {"收纳托盘", "收納托盤", "Tray", "트레이", "Bac", "Ablage"}},
      {"statusIconTitle(sparkles.rectangle.stack.fill)",
       {"层叠卡片", "層疊卡片", "Card Stack", "카드 스택", "Pile de cartes", "Kartenstapel"}},
      {"followSystem", {"跟随系统", "跟隨系統", "System", "시스템 설정", "Système", "System"}},
      {"running", {"运行中", "執行中", "Running", "실행 중", "Actif", "Aktiv"}},
      {"notRunning", {"未运行", "未執行", "Not Running", "실행 안 됨", "Inactif", "Inaktiv"}},
      {"tucked", {"清爽中", "清爽中", "Pell", "Pell", "Pell", "Pell"}},
      {"tuckBar", {"精简顶栏", "精簡頂欄", "Go Pell", "Pell 켜기", "Mode Pell", "Pell starten"}},
      {"statusTooltip",
       {"Pellora（左键打开面板，右键快捷菜单）", "Pellora（左鍵開啟面板，右鍵快捷選單）",
        "Pellora (Left-click for panel, Right-click for menu)",
        "Pellora (좌클릭: 패널 열기, 우클릭: 메뉴)",
        "Pellora (Clic gauche : panneau, Clic droit : menu)",
        "Pellora (Linksklick: Panel, Rechtsklick: Menü)"}},
      {"menuOpenPanel",
       {"打开 Pellora 面板 (⌥⌘B)", "開啟 Pellora 面板 (⌥⌘B)", "Open Pellora Panel (⌥⌘B)",
        "Pellora 패널 열기 (⌥⌘B)", "Ouvrir Pellora (⌥⌘B)", "Pellora öffnen (⌥⌘B)"}},
      {"menuQuit",
       {"退出 Pellora", "結束 Pellora", "Quit Pellora", "Pellora 종료", "Quitter Pellora",
        "Pellora beenden"}},
      {"zonePanelTitle",
       {"Pellora 面板区", "Pellora 面板區", "Pellora Panel", "Pellora 패널", "Panneau Pellora",
        "Pellora-Panel"}},
      {"switchLayoutTooltip",
       {"切换布局（当前：Clock，点击切换下一档）", "切換佈局（目前：Clock，點擊切換下一檔）",
        "Switch layout (Current: Clock)", "레이아웃 전환 (현재: Clock)",
        "Changer de vue (actuel : Clock)", "Layout wechseln (Aktuell: Clock)"}},
      {"inactiveDrawerTitle",
       {"未运行 (7)", "未執行 (7)", "Stopped (7)", "실행 안 됨 (7)", "Inactives (7)",
        "Inaktiv (7)"}},
      {"ctxSetPlacement",
       {"设为：Clock", "設為：Clock", "Move to: Clock", "이동: Clock", "Déplacer vers : Clock",
        "Verschieben nach: Clock"}},
      {"ctxQuitApp",
       {"退出 Clock", "結束 Clock", "Quit Clock", "Clock 종료", "Quitter Clock", "Clock beenden"}},
      {"statusActive",
       {"清爽中 · 已收 7 项", "清爽中 · 已收 7 項", "Pell · 7 tucked", "Pell · 7개 정리됨",
        "Pell · 7 rangées", "Pell · 7 eingeklappt"}},
      {"currentVersionLabel",
       {"当前版本 v2.1.0", "目前版本 v2.1.0", "Current version v2.1.0", "현재 버전 v2.1.0",
        "Version actuelle v2.1.0", "Aktuelle Version v2.1.0"}},
      {"newVersionAvailable",
       {"发现新版本 v2.1.0", "發現新版本 v2.1.0", "New Version v2.1.0 Available",
        "새 버전 v2.1.0 사용 가능", "Nouvelle version v2.1.0 disponible",
        "Neue Version v2.1.0 verfügbar"}},
      {"sidebarUpdateBadge",
       {"可更新 v2.1.0", "可更新 v2.1.0", "Update v2.1.0", "업데이트 v2.1.0", "MàJ v2.1.0",
        "Update v2.1.0"}},
      {"downloadingUpdate",
       {"正在下载更新 (42%)...", "正在下載更新 (42%)...", "Downloading update (42%)...",
        "업데이트 다운로드 중 (42%)...", "Téléchargement (42 %)...",
        "Update wird geladen (42 %)..."}},
  };
  // textsIn is called without a platform, so these rows hold macOS wording, for example "(⌥⌘B)" in
  // every language of menuOpenPanel.
  const auto languages = allCases<ResolvedLanguage>();
  for (std::size_t index = 0; index < languages.size(); ++index) {
    // Built once per language and reused for every row.
    const auto texts = textsIn(languages[index]);
    for (const auto& row : rows) {
      // A missing name aborts the test, because row.texts[index] would otherwise be compared
      // against nothing.
      ASSERT_TRUE(texts.count(row.name)) << row.name;
      EXPECT_EQ(texts.at(row.name), row.texts[index])
          << row.name << " " << rawValue(languages[index]);
    }
  }
}

// For every English text that contains a fixed term, the same entry in each language must contain
// that term too. A term absent from the English text puts no requirement on the translations.
TEST(StringTableTest, ProductNamesPathsAndKeysStayUntranslated) {
  // Matching is by plain substring, so "Pellora --toggle-panel" requires the whole command text,
  // and "Pellora" also matches inside it.
  const std::vector<std::string> fixedTerms = {"Pellora",
                                               "/Applications",
                                               "macOS 27",
                                               "⌥⌘B",
                                               "Alt+Super+B",
                                               "GitHub Releases",
                                               "Cloudflare Worker",
                                               "SHA-256",
                                               "Pellora --toggle-panel"};
  // Both platforms are checked, because the freedesktop texts carry terms such as Alt+Super+B and
  // "Pellora --toggle-panel" that the macOS texts may not.
  for (TextPlatform platform : {TextPlatform::macOS, TextPlatform::freedesktop}) {
    const auto english = textsIn(ResolvedLanguage::en, platform);
    for (ResolvedLanguage language : allCases<ResolvedLanguage>()) {
      // English itself is included in the language loop, which trivially passes.
      const auto texts = textsIn(language, platform);
      for (const auto& [name, englishText] : english) {
        // The Korean name of the drawer icon is given without the product name.
        if (language == ResolvedLanguage::ko && name == "statusIconTitle(bento.drawer)") {
          continue;
        }
        for (const auto& term : fixedTerms) {
          // For example, groupUpdateDesc in English contains "GitHub Releases", "Cloudflare
          // Worker" and "SHA-256", so every translation of it must contain all three.
          if (englishText.find(term) != std::string::npos) {
            // at() cannot throw here, because every language's map is built from the same entry
            // list and so has the same names.
            EXPECT_NE(texts.at(name).find(term), std::string::npos)
                << name << " " << rawValue(language) << " lacks " << term;
          }
        }
      }
    }
  }
}

// fr and en are built without a platform, so they use freedesktop texts. These checks show that
// each language places the argument itself: French puts a space before %, while Korean and German
// put the app name before the verb.
TEST(StringTableTest, ArgumentsAreJoinedInEachLanguagesOrder) {
  const L10n fr(ResolvedLanguage::fr);
  const L10n en(ResolvedLanguage::en);
  EXPECT_EQ(fr.downloadingUpdate(42), "Téléchargement (42 %)...");
  EXPECT_EQ(en.downloadingUpdate(42), "Downloading update (42%)...");
  // A three-digit percent is inserted unchanged, with no padding or clamping.
  EXPECT_EQ(en.downloadingUpdate(100), "Downloading update (100%)...");

  EXPECT_EQ(L10n(ResolvedLanguage::ko).ctxQuitApp("메모"), "메모 종료");
  EXPECT_EQ(L10n(ResolvedLanguage::de).ctxQuitApp("Notizen"), "Notizen beenden");
  EXPECT_EQ(fr.ctxQuitApp("Notes"), "Quitter Notes");
  EXPECT_EQ(L10n(ResolvedLanguage::zhHant).ctxQuitApp("備忘錄"), "結束 備忘錄");

  // Integers are plain decimal, without grouping, whatever the language.
  EXPECT_EQ(en.statusActive(12345), "Pell · 12345 tucked");
  // Even in German, 1000 is written "1000" rather than with a thousands separator.
  EXPECT_EQ(L10n(ResolvedLanguage::de).inactiveDrawerTitle(1000), "Inaktiv (1000)");
  // A zero count gets no special wording and still shows "(0)".
  EXPECT_EQ(en.inactiveDrawerTitle(0), "Stopped (0)");
  // An empty argument still gives the fixed pieces.
  EXPECT_EQ(en.ctxSetPlacement(""), "Move to: ");
}

// A key with no translation comes back unchanged, in every language.
TEST(StringTableTest, AnUnknownStatusIconKeyIsReturnedUnchangedInEveryLanguage) {
  for (ResolvedLanguage language : allCases<ResolvedLanguage>()) {
    const L10n l(language);
    EXPECT_EQ(l.statusIconTitle("custom.glyph"), "custom.glyph");
    // An empty key gives an empty title.
    EXPECT_EQ(l.statusIconTitle(""), "");
    // Keys compare exactly: no trimming, no case folding.
    EXPECT_EQ(l.statusIconTitle("Bento.Drawer"), "Bento.Drawer");
    EXPECT_EQ(l.statusIconTitle("bento.drawer "), "bento.drawer ");
  }
}

TEST(StringTableTest, NativeDisplayNamesAreFixedExceptSystemWhichFollowsTheCurrentLanguage) {
  // Declared first, so it saves the current language before the loop changes it and puts it back
  // when the test ends.
  CurrentLanguageGuard guard;
  const std::map<AppLanguage, std::string> fixed = {
      {AppLanguage::zhHans, "简体中文"}, {AppLanguage::zhHant, "繁體中文"},
      {AppLanguage::en, "English"},      {AppLanguage::ko, "한국어"},
      {AppLanguage::fr, "Français"},     {AppLanguage::de, "Deutsch"},
  };
  // For each current language, only the system entry changes, and it must equal that language's
  // followSystem text. The six named languages always show their own native names.
  for (ResolvedLanguage current : allCases<ResolvedLanguage>()) {
    L10n::setCurrent(L10n(current));
    EXPECT_EQ(nativeDisplayName(AppLanguage::system), L10n(current).followSystem());
    for (const auto& [language, name] : fixed) {
      EXPECT_EQ(nativeDisplayName(language), name);
    }
  }
  // Literal spot checks that do not rely on followSystem, for example Korean gives "시스템 설정".
  L10n::setCurrent(L10n(ResolvedLanguage::ko));
  EXPECT_EQ(nativeDisplayName(AppLanguage::system), "시스템 설정");
  L10n::setCurrent(L10n(ResolvedLanguage::fr));
  EXPECT_EQ(nativeDisplayName(AppLanguage::system), "Système");
}

}  // namespace
}  // namespace pellora
