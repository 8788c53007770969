/*
 * Supplies the localized text of the floating panel: header labels, search, install and permission
 * banners, empty states, section titles and the per-app context menu. Most methods pass t one
 * six-language set, and a few pass two sets that differ only in platform wording. Several build
 * text around a runtime value by passing a prefix set, the value, then a suffix set. Each
 * language's word order therefore comes from which side carries the words, as ctxQuitApp shows.
 * The methods are const and hold no state.
 */
#include <string>

#include "core/l10n/L10n.h"

namespace pellora {

// Only the Chinese sets translate here; English, Korean, French and German all use the bare word
// Pell. statusActive opens with the same words, so the two should change together.
std::string L10n::tucked() const {
  return t({.zhHans = "清爽中",
            .zhHant = "清爽中",
            .en = "Pell",
            .ko = "Pell",
            .fr = "Pell",
            .de = "Pell"});
}

std::string L10n::tuckBar() const {
  return t({.zhHans = "精简顶栏",
            .zhHant = "精簡頂欄",
            .en = "Go Pell",
            .ko = "Pell 켜기",
            .fr = "Mode Pell",
            .de = "Pell starten"});
}

// The off and on tooltips each describe what a click will do, not the current state. The wording
// pairs with tooltipTuckToggleOn below.
std::string L10n::tooltipTuckToggleOff() const {
  return t({.zhHans = "点击展开全部菜单栏图标",
            .zhHant = "點擊展開全部選單列圖示",
            .en = "Click to expand all menu bar icons",
            .ko = "클릭하여 모든 메뉴 막대 아이콘 펼치기",
            .fr = "Cliquer pour afficher toutes les icônes de la barre des menus",
            .de = "Klicken, um alle Menüleistensymbole anzuzeigen"});
}

std::string L10n::tooltipTuckToggleOn() const {
  return t({.zhHans = "点击收起未常驻的菜单栏图标",
            .zhHant = "點擊收起未常駐的選單列圖示",
            .en = "Click to tuck non-pinned menu bar icons",
            .ko = "클릭하여 고정되지 않은 메뉴 막대 아이콘 정리",
            .fr = "Cliquer pour ranger les icônes non épinglées",
            .de = "Klicken, um nicht fixierte Menüleistensymbole einzuklappen"});
}

// Longer placeholder wording; searchTooltip just below is the short form of the same idea.
std::string L10n::searchPlaceholder() const {
  return t({.zhHans = "搜索菜单栏应用...",
            .zhHant = "搜尋選單列應用程式...",
            .en = "Search menu bar apps...",
            .ko = "메뉴 막대 앱 검색...",
            .fr = "Rechercher des apps...",
            .de = "Menüleisten-Apps suchen..."});
}

std::string L10n::searchTooltip() const {
  return t({.zhHans = "搜索应用",
            .zhHant = "搜尋應用程式",
            .en = "Search apps",
            .ko = "앱 검색",
            .fr = "Rechercher des apps",
            .de = "Apps suchen"});
}

// Builds prefix, layout name, suffix. For example, a name of Grid gives "Switch layout (Current:
// Grid)" in English. The Chinese suffixes add a click-to-cycle hint after the name, while the
// English suffix only closes the bracket.
std::string L10n::switchLayoutTooltip(std::string_view name) const {
  return t({.zhHans = "切换布局（当前：",
            .zhHant = "切換佈局（目前：",
            .en = "Switch layout (Current: ",
            .ko = "레이아웃 전환 (현재: ",
            .fr = "Changer de vue (actuel : ",
            .de = "Layout wechseln (Aktuell: "},
           name, {.zhHans = "，点击切换下一档）", .zhHant = "，點擊切換下一檔）", .en = ")"});
}

// As with the other two-set methods, the first set names /Applications and the second the
// applications folder. bannerInstallDesc gives the matching explanation.
std::string L10n::bannerInstallTitle() const {
  return t({.zhHans = "移到 /Applications 以隐藏顶栏图标",
            .zhHant = "移到 /Applications 以隱藏頂欄圖示",
            .en = "Move to /Applications to hide top-bar icons",
            .ko = "상단 막대 아이콘을 숨기려면 /Applications로 이동",
            .fr = "Déplacer vers /Applications pour masquer les icônes",
            .de = "Nach /Applications verschieben, um Symbole auszublenden"},
           {.zhHans = "安装到应用程序文件夹以隐藏顶栏图标",
            .zhHant = "安裝到應用程式資料夾以隱藏頂欄圖示",
            .en = "Install to the applications folder to hide top-bar icons",
            .ko = "상단 막대 아이콘을 숨기려면 응용 프로그램 폴더에 설치",
            .fr = "Installer dans le dossier des applications pour masquer les icônes",
            .de = "In den Programmordner installieren, um Symbole auszublenden"});
}

// The first set ties the requirement to a specific macOS release and the second states it with no
// platform. Both need editing if the requirement moves.
std::string L10n::bannerInstallDesc() const {
  return t({.zhHans = "macOS 27 要求位于 /Applications 才能保留入口图标",
            .zhHant = "macOS 27 要求位於 /Applications 才能保留入口圖示",
            .en = "macOS 27 requires /Applications to keep the entry icon",
            .ko = "macOS 27에서 입구 아이콘을 유지하려면 /Applications에 있어야 합니다",
            .fr = "macOS 27 exige /Applications pour garder l'icône d'accès",
            .de = "macOS 27 verlangt /Applications, damit das Startsymbol bleibt"},
           {.zhHans = "Pellora 安装后才能保留入口图标",
            .zhHant = "Pellora 安裝後才能保留入口圖示",
            .en = "Pellora keeps its entry icon only when installed",
            .ko = "Pellora를 설치해야 입구 아이콘이 유지됩니다",
            .fr = "Pellora garde son icône d'accès seulement une fois installée",
            .de = "Das Startsymbol bleibt nur, wenn Pellora installiert ist"});
}

std::string L10n::actionMoveIn() const {
  return t({.zhHans = "移入",
            .zhHant = "移入",
            .en = "Move",
            .ko = "이동",
            .fr = "Déplacer",
            .de = "Verschieben"});
}

// Banner title whose claim about opening native menus matches toastNeedAX in the menu strings.
std::string L10n::bannerAXTitle() const {
  return t({.zhHans = "开启辅助功能以打开原生菜单",
            .zhHant = "開啟輔助使用以打開原生選單",
            .en = "Enable Accessibility to open native menus",
            .ko = "손쉬운 사용을 켜서 기본 메뉴 열기",
            .fr = "Activez l'accessibilité pour ouvrir les menus natifs",
            .de = "Bedienungshilfen aktivieren, um native Menüs zu öffnen"});
}

// Claims that no screen recording permission is needed and that clicks are forwarded directly.
// groupShortcutsDesc and permAXTitle repeat these claims, so keep them in step.
std::string L10n::bannerAXDesc() const {
  return t({.zhHans = "无需屏幕录制权限，直接转发点击",
            .zhHant = "無需螢幕錄製權限，直接轉送點擊",
            .en = "Zero Screen Recording needed; forwards clicks directly",
            .ko = "화면 기록 권한 불필요, 클릭을 직접 전달",
            .fr = "Aucun enregistrement d'écran requis ; clics transmis directement",
            .de = "Keine Bildschirmaufnahme nötig; Klicks werden direkt weitergeleitet"});
}

std::string L10n::actionGrant() const {
  return t({.zhHans = "授权",
            .zhHant = "授權",
            .en = "Grant",
            .ko = "허용",
            .fr = "Autoriser",
            .de = "Erlauben"});
}

// Empty state for an empty tucked list; emptySearchApps below covers a search with no matches.
std::string L10n::emptyTuckedApps() const {
  return t({.zhHans = "暂无运行中的收纳应用",
            .zhHant = "暫無執行中的收納應用程式",
            .en = "No active tucked apps",
            .ko = "정리된 실행 중 앱 없음",
            .fr = "Aucune app rangée active",
            .de = "Keine aktiven eingeklappten Apps"});
}

std::string L10n::emptySearchApps() const {
  return t({.zhHans = "没有匹配的应用",
            .zhHant = "沒有符合的應用程式",
            .en = "No matching apps",
            .ko = "일치하는 앱 없음",
            .fr = "Aucune app correspondante",
            .de = "Keine passenden Apps"});
}

std::string L10n::openSettingsManage() const {
  return t({.zhHans = "打开设置整理图标",
            .zhHant = "開啟設定整理圖示",
            .en = "Open Settings to organize icons",
            .ko = "설정을 열어 아이콘 정리",
            .fr = "Ouvrir les réglages pour organiser les icônes",
            .de = "Einstellungen öffnen, um Symbole zu ordnen"});
}

std::string L10n::pinnedSectionTitle() const {
  return t({.zhHans = "顶栏常驻",
            .zhHant = "頂欄常駐",
            .en = "Pinned in Menu Bar",
            .ko = "메뉴 막대에 고정됨",
            .fr = "Épinglées en haut",
            .de = "In Menüleiste fixiert"});
}

// Builds prefix, count, suffix, with the count converted by std::to_string. For example, 4 reads
// "Stopped (4)" in English. Zero and negative values print as given, and no language has a
// singular or plural branch.
std::string L10n::inactiveDrawerTitle(int count) const {
  return t({.zhHans = "未运行 (",
            .zhHant = "未執行 (",
            .en = "Stopped (",
            .ko = "실행 안 됨 (",
            .fr = "Inactives (",
            .de = "Inaktiv ("},
           std::to_string(count), {.zhHans = ")", .en = ")"});
}

std::string L10n::refreshListTooltip() const {
  return t({.zhHans = "刷新应用列表",
            .zhHant = "重新整理應用程式列表",
            .en = "Refresh apps",
            .ko = "앱 새로 고침",
            .fr = "Actualiser les apps",
            .de = "Apps aktualisieren"});
}

std::string L10n::footerSettings() const {
  return t({.zhHans = "设置",
            .zhHant = "設定",
            .en = "Settings",
            .ko = "설정",
            .fr = "Réglages",
            .de = "Einstellungen"});
}

std::string L10n::ctxLeftClick() const {
  return t({.zhHans = "点击菜单栏图标",
            .zhHant = "點擊選單列圖示",
            .en = "Click Menu Bar Icon",
            .ko = "메뉴 막대 아이콘 클릭",
            .fr = "Cliquer l'icône de menu",
            .de = "Menüleistensymbol klicken"});
}

std::string L10n::ctxRightClick() const {
  return t({.zhHans = "右键点击菜单栏图标",
            .zhHant = "右鍵點擊選單列圖示",
            .en = "Right-Click Menu Bar Icon",
            .ko = "메뉴 막대 아이콘 우클릭",
            .fr = "Clic droit sur l'icône de menu",
            .de = "Rechtsklick auf Menüleistensymbol"});
}

std::string L10n::ctxOpenMainWindow() const {
  return t({.zhHans = "打开应用窗口",
            .zhHant = "開啟應用程式視窗",
            .en = "Open App Window",
            .ko = "앱 윈도우 열기",
            .fr = "Ouvrir la fenêtre de l'app",
            .de = "App-Fenster öffnen"});
}

// Prefix, then the placement name, then an empty suffix set, so the name ends the text. For
// example, a name of Pinned in French gives "Déplacer vers : Pinned", with the space before the
// colon that French typography uses.
std::string L10n::ctxSetPlacement(std::string_view name) const {
  return t({.zhHans = "设为：",
            .zhHant = "設為：",
            .en = "Move to: ",
            .ko = "이동: ",
            .fr = "Déplacer vers : ",
            .de = "Verschieben nach: "},
           name, {});
}

std::string L10n::ctxMoveToFront() const {
  return t({.zhHans = "移到最前",
            .zhHant = "移到最前",
            .en = "Move to Front",
            .ko = "맨 앞으로 이동",
            .fr = "Placer en tête",
            .de = "Nach vorne verschieben"});
}

// Word order differs by language. English reads "Quit Foo", while German and Korean leave the
// prefix empty and put the verb in the suffix, giving "Foo beenden" and "Foo 종료".
std::string L10n::ctxQuitApp(std::string_view name) const {
  return t(
      {.zhHans = "退出 ", .zhHant = "結束 ", .en = "Quit ", .ko = "", .fr = "Quitter ", .de = ""},
      name, {.zhHans = "", .en = "", .ko = " 종료", .de = " beenden"});
}

}  // namespace pellora
