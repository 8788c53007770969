/*
 * Supplies the localized labels for the status-item menu and the short notices tied to it. Each
 * method passes t either one set of strings keyed by language (Simplified and Traditional Chinese,
 * English, Korean, French, German) or two such sets. In the two-set calls the first set names
 * macOS-specific things such as /Applications or ⌥⌘B, and the second says the same thing in
 * generic terms. The methods are const, hold no state and may be called in any order. Any choice
 * of language or of set happens inside t.
 */
#include "core/l10n/L10n.h"

namespace pellora {

std::string L10n::toastNeedAX() const {
  return t({.zhHans = "请授予辅助功能权限以弹出原生菜单",
            .zhHant = "請授予輔助使用權限以彈出原生選單",
            .en = "Grant Accessibility to pop open native menus",
            .ko = "기본 메뉴를 열려면 손쉬운 사용 권한을 허용하세요",
            .fr = "Autorisez l'accessibilité pour ouvrir les menus natifs",
            .de = "Bedienungshilfen erlauben, um native Menüs zu öffnen"});
}

// The first set tells the user to move the app into /Applications and the second only to install
// it. Whichever set t returns, both must carry the same meaning in all six languages.
std::string L10n::toastNeedAppsFolder() const {
  return t({.zhHans = "请将 Pellora 移到 /Applications 以隐藏顶栏图标",
            .zhHant = "請將 Pellora 移到 /Applications 以隱藏頂欄圖示",
            .en = "Move Pellora to /Applications to hide top-bar icons",
            .ko = "상단 막대 아이콘을 숨기려면 Pellora를 /Applications로 옮기세요",
            .fr = "Déplacez Pellora vers /Applications pour masquer les icônes",
            .de = "Pellora nach /Applications verschieben, um Symbole auszublenden"},
           {.zhHans = "请安装 Pellora 以隐藏顶栏图标",
            .zhHant = "請安裝 Pellora 以隱藏頂欄圖示",
            .en = "Install Pellora to hide top-bar icons",
            .ko = "상단 막대 아이콘을 숨기려면 Pellora를 설치하세요",
            .fr = "Installez Pellora pour masquer les icônes",
            .de = "Pellora installieren, um Symbole auszublenden"});
}

// The message says layout edits survive only until quit because the layout file could not be read.
// If that behaviour changes, all six strings must change with it.
std::string L10n::toastLayoutUnreadable() const {
  return t({.zhHans = "无法读取布局文件，更改只保留到退出 Pellora",
            .zhHant = "無法讀取佈局檔案，變更只保留到結束 Pellora",
            .en = "Can't read the layout file; changes last until Pellora quits",
            .ko = "레이아웃 파일을 읽을 수 없어 변경 사항은 Pellora 종료 시까지만 유지됩니다",
            .fr = "Disposition illisible : les changements durent jusqu'à la fin de Pellora",
            .de = "Layoutdatei nicht lesbar; Änderungen gelten bis zum Beenden von Pellora"});
}

std::string L10n::menuAppearanceSettings() const {
  return t({.zhHans = "外观与菜单栏图标...",
            .zhHant = "外觀與選單列圖示...",
            .en = "Appearance & Menu Bar Icon...",
            .ko = "모양 및 메뉴 막대 아이콘...",
            .fr = "Apparence et icône de menu...",
            .de = "Darstellung & Menüleistensymbol..."});
}

// Follows the same split as toastNeedAppsFolder: the first set names /Applications and the second
// the generic applications folder.
std::string L10n::menuInstallApps() const {
  return t({.zhHans = "安装到 /Applications...",
            .zhHant = "安裝到 /Applications...",
            .en = "Install to /Applications...",
            .ko = "/Applications에 설치...",
            .fr = "Installer dans /Applications...",
            .de = "In /Applications installieren..."},
           {.zhHans = "安装到应用程序文件夹...",
            .zhHant = "安裝到應用程式資料夾...",
            .en = "Install to the Applications Folder...",
            .ko = "응용 프로그램 폴더에 설치...",
            .fr = "Installer dans le dossier des applications...",
            .de = "In den Programmordner installieren..."});
}

std::string L10n::menuCheckAX() const {
  return t({.zhHans = "检查辅助功能权限",
            .zhHant = "檢查輔助使用權限",
            .en = "Check Accessibility Permission",
            .ko = "손쉬운 사용 권한 확인",
            .fr = "Vérifier l'autorisation d'accessibilité",
            .de = "Bedienungshilfen-Berechtigung prüfen"});
}

std::string L10n::menuQuit() const {
  return t({.zhHans = "退出 Pellora",
            .zhHant = "結束 Pellora",
            .en = "Quit Pellora",
            .ko = "Pellora 종료",
            .fr = "Quitter Pellora",
            .de = "Pellora beenden"});
}

// The tooltip spells out the click split (left click for the panel, right click for this menu) in
// every language. If the click handling changes, all six strings go stale together.
std::string L10n::statusTooltip() const {
  return t({.zhHans = "Pellora（左键打开面板，右键快捷菜单）",
            .zhHant = "Pellora（左鍵開啟面板，右鍵快捷選單）",
            .en = "Pellora (Left-click for panel, Right-click for menu)",
            .ko = "Pellora (좌클릭: 패널 열기, 우클릭: 메뉴)",
            .fr = "Pellora (Clic gauche : panneau, Clic droit : menu)",
            .de = "Pellora (Linksklick: Panel, Rechtsklick: Menü)"});
}

// The shortcut is written literally inside each string: ⌥⌘B in the first set and Alt+Super+B in
// the second. It is not read from any binding, so changing the key means editing both sets here
// and in toggleHotKeyTitle.
std::string L10n::menuOpenPanel() const {
  return t({.zhHans = "打开 Pellora 面板 (⌥⌘B)",
            .zhHant = "開啟 Pellora 面板 (⌥⌘B)",
            .en = "Open Pellora Panel (⌥⌘B)",
            .ko = "Pellora 패널 열기 (⌥⌘B)",
            .fr = "Ouvrir Pellora (⌥⌘B)",
            .de = "Pellora öffnen (⌥⌘B)"},
           {.zhHans = "打开 Pellora 面板 (Alt+Super+B)",
            .zhHant = "開啟 Pellora 面板 (Alt+Super+B)",
            .en = "Open Pellora Panel (Alt+Super+B)",
            .ko = "Pellora 패널 열기 (Alt+Super+B)",
            .fr = "Ouvrir Pellora (Alt+Super+B)",
            .de = "Pellora öffnen (Alt+Super+B)"});
}

std::string L10n::menuOpenKanban() const {
  return t({.zhHans = "设置与图标看板...",
            .zhHant = "設定與圖示看板...",
            .en = "Settings & Icon Board...",
            .ko = "설정 및 아이콘 보드...",
            .fr = "Réglages et tableau d'icônes...",
            .de = "Einstellungen & Symboltafel..."});
}

// Names the opposite action to menuEnableTuck. The two are separate methods, so their wording can
// drift apart unless both are edited together.
std::string L10n::menuDisableTuck() const {
  return t({.zhHans = "展开全部菜单栏图标",
            .zhHant = "展開全部選單列圖示",
            .en = "Expand All Menu Bar Icons",
            .ko = "모든 메뉴 막대 아이콘 펼치기",
            .fr = "Afficher toutes les icônes de menu",
            .de = "Alle Menüleistensymbole anzeigen"});
}

std::string L10n::menuEnableTuck() const {
  return t({.zhHans = "收起菜单栏图标",
            .zhHant = "收起選單列圖示",
            .en = "Tuck Menu Bar Icons",
            .ko = "메뉴 막대 아이콘 정리",
            .fr = "Ranger les icônes de menu",
            .de = "Menüleistensymbole einklappen"});
}

std::string L10n::menuRescan() const {
  return t({.zhHans = "重新扫描菜单栏应用",
            .zhHant = "重新掃描選單列應用程式",
            .en = "Rescan Menu Bar Apps",
            .ko = "메뉴 막대 앱 다시 검색",
            .fr = "Réanalyser les apps du menu",
            .de = "Menüleisten-Apps neu suchen"});
}

// Ends with an ellipsis, while checkForUpdates in the settings strings does not. They are separate
// strings and are not interchangeable.
std::string L10n::menuCheckUpdates() const {
  return t({.zhHans = "检查更新...",
            .zhHant = "檢查更新...",
            .en = "Check for Updates...",
            .ko = "업데이트 확인...",
            .fr = "Rechercher des mises à jour...",
            .de = "Nach Updates suchen..."});
}

}  // namespace pellora
