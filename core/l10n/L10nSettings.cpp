/*
 * Supplies the localized text of the settings window: tab names, tuck status lines, appearance and
 * permission groups, the update section, start-at-login and shortcut notes. One-set methods give
 * one string per language. Two-set methods carry macOS wording first and generic desktop wording
 * (applications folder, Alt+Super+B, tray) second. Three-part methods wrap a count, version,
 * percent or error detail between a prefix set and a suffix set. No method keeps state, so each
 * call builds its string afresh through t.
 */
#include <string>

#include "core/l10n/L10n.h"

namespace pellora {

// Same words as the board half of menuOpenKanban, so renaming the tab means editing both.
std::string L10n::tabKanban() const {
  return t({.zhHans = "图标看板",
            .zhHant = "圖示看板",
            .en = "Icon Board",
            .ko = "아이콘 보드",
            .fr = "Tableau d'icônes",
            .de = "Symboltafel"});
}

std::string L10n::tabAppearance() const {
  return t({.zhHans = "外观",
            .zhHant = "外觀",
            .en = "Appearance",
            .ko = "모양",
            .fr = "Apparence",
            .de = "Darstellung"});
}

// One of several standalone status lines that share no prefix, so each one's wording is
// independent.
std::string L10n::statusDisabled() const {
  return t({.zhHans = "顶栏收纳已关闭",
            .zhHant = "頂欄收納已關閉",
            .en = "Top-bar tucking off",
            .ko = "상단 막대 정리 꺼짐",
            .fr = "Rangement désactivé",
            .de = "Einklappen aus"});
}

// Builds prefix, count, suffix. For a count of 5, English gives "Pell · 5 tucked" and Korean gives
// "Pell · 5개 정리됨", where the counter attaches with no space. Simplified Chinese gives "清爽中 · 已收 5
// 项". The count is printed as given, with no singular or plural branch.
std::string L10n::statusActive(int count) const {
  return t({.zhHans = "清爽中 · 已收 ",
            .zhHant = "清爽中 · 已收 ",
            .en = "Pell · ",
            .ko = "Pell · ",
            .fr = "Pell · ",
            .de = "Pell · "},
           std::to_string(count),
           {.zhHans = " 项",
            .zhHant = " 項",
            .en = " tucked",
            .ko = "개 정리됨",
            .fr = " rangées",
            .de = " eingeklappt"});
}

// Worded as the state of the bar, while statusDisabled is worded as the tucking feature being off.
std::string L10n::statusExpanded() const {
  return t({.zhHans = "顶栏已展开",
            .zhHant = "頂欄已展開",
            .en = "Top bar expanded",
            .ko = "상단 막대 펼쳐짐",
            .fr = "Barre déployée",
            .de = "Menüleiste ausgeklappt"});
}

// Two sets, /Applications first and the generic folder second, matching the install banner and
// toast wording.
std::string L10n::statusNeedApps() const {
  return t({.zhHans = "请移到 /Applications",
            .zhHant = "請移到 /Applications",
            .en = "Move to /Applications",
            .ko = "/Applications로 이동 필요",
            .fr = "Déplacer vers /Applications",
            .de = "Nach /Applications verschieben"},
           {.zhHans = "请安装到应用程序文件夹",
            .zhHant = "請安裝到應用程式資料夾",
            .en = "Install to the applications folder",
            .ko = "응용 프로그램 폴더에 설치 필요",
            .fr = "Installer dans le dossier des applications",
            .de = "In den Programmordner installieren"});
}

std::string L10n::statusUnsupported() const {
  return t({.zhHans = "无法隐藏",
            .zhHant = "無法隱藏",
            .en = "Hiding unavailable",
            .ko = "숨기기 사용 불가",
            .fr = "Masquage indisponible",
            .de = "Ausblenden nicht verfügbar"});
}

std::string L10n::statusFailed() const {
  return t({.zhHans = "收纳未生效",
            .zhHant = "收納未生效",
            .en = "Tucking inactive",
            .ko = "정리 비활성",
            .fr = "Rangement inactif",
            .de = "Einklappen inaktiv"});
}

// Describes hiding failing because another tray shows the icons. statusTrayWatcherSquatted below
// covers a tray name held by a program that shows none.
std::string L10n::statusTrayShownElsewhere() const {
  return t({.zhHans = "无法隐藏其他托盘显示的图标",
            .zhHant = "無法隱藏其他系統匣顯示的圖示",
            .en = "Can't hide icons another tray shows",
            .ko = "다른 트레이의 아이콘은 숨길 수 없음",
            .fr = "Icônes d'un autre tray non masquables",
            .de = "Icons anderer Tray-Leisten nicht ausblendbar"});
}

std::string L10n::statusTrayWatcherSquatted() const {
  return t({.zhHans = "托盘名称被一个不显示图标的程序占用",
            .zhHant = "系統匣名稱被一個不顯示圖示的程式占用",
            .en = "Tray name held by a program showing no icons",
            .ko = "아이콘을 표시하지 않는 프로그램이 트레이 이름을 점유함",
            .fr = "Nom du tray pris par un programme sans icônes",
            .de = "Tray-Name von einem Programm ohne Icons belegt"});
}

// Present-tense statement of behaviour, not an action, so it carries no ellipsis or verb prompt.
std::string L10n::sidebarAutoWatch() const {
  return t({.zhHans = "自动检测新应用",
            .zhHant = "自動偵測新應用程式",
            .en = "Auto-detects new apps",
            .ko = "새 앱 자동 감지",
            .fr = "Détecte les nouvelles apps",
            .de = "Erkennt neue Apps automatisch"});
}

// Lists the topics of the appearance tab in the order icon, panel layout, language, permissions.
// Keep it aligned with the group titles below if groups are added or removed.
std::string L10n::appearanceSubtitle() const {
  return t(
      {.zhHans = "自定义菜单栏图标、面板布局、语言与权限",
       .zhHant = "自訂選單列圖示、面板佈局、語言與權限",
       .en = "Customize menu bar icon, panel layout, language, and permissions",
       .ko = "메뉴 막대 아이콘, 패널 레이아웃, 언어 및 권한 설정",
       .fr = "Personnalisez l'icône, la disposition du panneau, la langue et les autorisations",
       .de = "Menüleistensymbol, Panel-Layout, Sprache und Berechtigungen anpassen"});
}

std::string L10n::groupMenuBarIconTitle() const {
  return t({.zhHans = "菜单栏图标",
            .zhHant = "選單列圖示",
            .en = "Menu Bar Icon",
            .ko = "메뉴 막대 아이콘",
            .fr = "Icône de la barre des menus",
            .de = "Menüleistensymbol"});
}

// The first set contrasts the icon with the macOS Control Center and the second with the desktop's
// other tray icons.
std::string L10n::groupMenuBarIconDesc() const {
  return t({.zhHans = "与 macOS 控制中心图标清晰区分",
            .zhHant = "與 macOS 控制中心圖示清楚區分",
            .en = "Visually distinct from macOS Control Center",
            .ko = "macOS 제어 센터와 시각적으로 구분",
            .fr = "Bien distincte du Centre de contrôle de macOS",
            .de = "Deutlich vom macOS-Kontrollzentrum unterscheidbar"},
           {.zhHans = "与桌面的其他托盘图标清晰区分",
            .zhHant = "與桌面的其他系統匣圖示清楚區分",
            .en = "Visually distinct from the desktop's other tray icons",
            .ko = "데스크톱의 다른 트레이 아이콘과 시각적으로 구분",
            .fr = "Bien distincte des autres icônes du tray du bureau",
            .de = "Deutlich von den anderen Tray-Symbolen des Desktops unterscheidbar"});
}

std::string L10n::groupPanelStyleTitle() const {
  return t({.zhHans = "浮动面板样式",
            .zhHant = "浮動面板樣式",
            .en = "Floating Panel Style",
            .ko = "플로팅 패널 스타일",
            .fr = "Style du panneau flottant",
            .de = "Stil des schwebenden Panels"});
}

// The first set names a specific macOS material and release, while the second describes the same
// panel as translucent glass.
std::string L10n::groupPanelStyleDesc() const {
  return t({.zhHans = "原生 macOS 27 液态玻璃面板，纯净图标",
            .zhHant = "原生 macOS 27 液態玻璃面板，純淨圖示",
            .en = "Native macOS 27 Liquid Glass sheet with pure icons",
            .ko = "순수 아이콘을 담은 macOS 27 기본 Liquid Glass 시트",
            .fr = "Feuille Liquid Glass native de macOS 27 avec icônes pures",
            .de = "Native Liquid-Glass-Fläche von macOS 27 mit reinen Symbolen"},
           {.zhHans = "半透明玻璃面板，纯净图标",
            .zhHant = "半透明玻璃面板，純淨圖示",
            .en = "Translucent glass sheet with pure icons",
            .ko = "순수 아이콘을 담은 반투명 유리 시트",
            .fr = "Feuille de verre translucide avec icônes pures",
            .de = "Durchscheinende Glasfläche mit reinen Symbolen"});
}

std::string L10n::groupLanguageTitle() const {
  return t({.zhHans = "语言",
            .zhHant = "語言",
            .en = "Language",
            .ko = "언어",
            .fr = "Langue",
            .de = "Sprache"});
}

// The first set names macOS as the source of the default language and the second says only the
// system.
std::string L10n::groupLanguageDesc() const {
  return t({.zhHans = "默认自动跟随 macOS 系统语言",
            .zhHant = "預設自動跟隨 macOS 系統語言",
            .en = "Automatically follows macOS system language by default",
            .ko = "기본적으로 macOS 시스템 언어를 자동으로 따름",
            .fr = "Suit par défaut la langue du système macOS",
            .de = "Folgt standardmäßig der macOS-Systemsprache"},
           {.zhHans = "默认自动跟随系统语言",
            .zhHant = "預設自動跟隨系統語言",
            .en = "Automatically follows the system language by default",
            .ko = "기본적으로 시스템 언어를 자동으로 따름",
            .fr = "Suit par défaut la langue du système",
            .de = "Folgt standardmäßig der Systemsprache"});
}

std::string L10n::groupShortcutsTitle() const {
  return t({.zhHans = "快捷键与权限",
            .zhHant = "快速鍵與權限",
            .en = "Shortcuts & Permissions",
            .ko = "단축키 및 권한",
            .fr = "Raccourcis et autorisations",
            .de = "Kurzbefehle & Berechtigungen"});
}

// Repeats the no-screen-recording claim made in bannerAXDesc.
std::string L10n::groupShortcutsDesc() const {
  return t({.zhHans = "无需屏幕录制权限",
            .zhHant = "無需螢幕錄製權限",
            .en = "Zero Screen Recording permission required",
            .ko = "화면 기록 권한 필요 없음",
            .fr = "Aucune autorisation d'enregistrement d'écran requise",
            .de = "Keine Bildschirmaufnahme-Berechtigung nötig"});
}

// The shortcut is spelled literally as in menuOpenPanel, with ⌥⌘B first and Alt+Super+B second. A
// new binding needs both places edited.
std::string L10n::toggleHotKeyTitle() const {
  return t({.zhHans = "全局快捷键开关面板 (⌥⌘B)",
            .zhHant = "全域快速鍵開關面板 (⌥⌘B)",
            .en = "Global shortcut to toggle panel (⌥⌘B)",
            .ko = "패널 전환 전역 단축키 (⌥⌘B)",
            .fr = "Raccourci global pour le panneau (⌥⌘B)",
            .de = "Globaler Kurzbefehl für das Panel (⌥⌘B)"},
           {.zhHans = "全局快捷键开关面板 (Alt+Super+B)",
            .zhHant = "全域快速鍵開關面板 (Alt+Super+B)",
            .en = "Global shortcut to toggle panel (Alt+Super+B)",
            .ko = "패널 전환 전역 단축키 (Alt+Super+B)",
            .fr = "Raccourci global pour le panneau (Alt+Super+B)",
            .de = "Globaler Kurzbefehl für das Panel (Alt+Super+B)"});
}

std::string L10n::toggleHotKeyDesc() const {
  return t({.zhHans = "在任意桌面空间或全屏应用中呼出 Pellora",
            .zhHant = "在任何桌面空間或全螢幕應用程式中叫出 Pellora",
            .en = "Toggle Pellora from any space or full-screen app",
            .ko = "모든 스페이스나 전체 화면 앱에서 Pellora 전환",
            .fr = "Affichez Pellora depuis n'importe quel espace ou app en plein écran",
            .de = "Pellora aus jedem Space und jeder Vollbild-App aufrufen"});
}

std::string L10n::toggleInactiveTitle() const {
  return t({.zhHans = "在面板中直接显示未运行的菜单栏应用",
            .zhHant = "在面板中直接顯示未執行的選單列應用程式",
            .en = "Show stopped menu bar apps directly in panel",
            .ko = "실행 안 된 메뉴 막대 앱을 패널에 바로 표시",
            .fr = "Afficher les apps inactives directement dans le panneau",
            .de = "Inaktive Menüleisten-Apps direkt im Panel zeigen"});
}

// Describes the off state of toggleInactiveTitle's option: stopped apps move to a bottom drawer,
// whose header text is inactiveDrawerTitle.
std::string L10n::toggleInactiveDesc() const {
  return t({.zhHans = "关闭时，未运行的应用收进底部抽屉",
            .zhHant = "關閉時，未執行的應用程式收進底部抽屜",
            .en = "When off, stopped apps are collapsed in a bottom drawer",
            .ko = "끄면 실행 안 된 앱은 하단 서랍에 접힙니다",
            .fr = "Désactivé, les apps inactives sont regroupées dans un tiroir en bas",
            .de = "Wenn aus, landen inaktive Apps in einer Schublade unten"});
}

std::string L10n::permAXTitle() const {
  return t({.zhHans = "辅助功能权限（转发菜单点击）",
            .zhHant = "輔助使用權限（轉送選單點擊）",
            .en = "Accessibility Permission (Forward Menu Clicks)",
            .ko = "손쉬운 사용 권한 (메뉴 클릭 전달)",
            .fr = "Autorisation d'accessibilité (transmission des clics)",
            .de = "Bedienungshilfen-Berechtigung (Menüklicks weiterleiten)"});
}

// Granted counterpart of permAXMissingDesc. The two are separate strings, so both must be updated
// if the forwarded behaviours change.
std::string L10n::permAXGrantedDesc() const {
  return t({.zhHans = "已授权 · 实时状态检测与菜单点击转发已启用",
            .zhHant = "已授權 · 即時狀態偵測與選單點擊轉送已啟用",
            .en = "Granted · Live status detection & menu click forwarding active",
            .ko = "허용됨 · 실시간 상태 감지 및 메뉴 클릭 전달 활성",
            .fr = "Autorisé · Détection d'état en direct et transmission des clics actives",
            .de = "Erlaubt · Live-Statuserkennung & Weiterleitung von Menüklicks aktiv"});
}

// The German string is split across two adjacent literals that the compiler joins. The trailing
// space in "von " is what keeps "von selbst" apart.
std::string L10n::permAXMissingDesc() const {
  return t({.zhHans = "未授权 · 在系统设置中开启后此处会自动更新",
            .zhHant = "未授權 · 在系統設定中開啟後此處會自動更新",
            .en = "Not granted · Enable in System Settings and this updates automatically",
            .ko = "허용 안 됨 · 시스템 설정에서 켜면 자동으로 갱신됩니다",
            .fr = "Non autorisé · Activez-la dans Réglages Système, l'état se met à jour seul",
            .de = "Nicht erlaubt · In den Systemeinstellungen aktivieren, die Anzeige folgt von "
                  "selbst"});
}

// Short badge form; permGrantButton below is the action offered instead when permission is
// missing.
std::string L10n::permGrantedBadge() const {
  return t({.zhHans = "已授权",
            .zhHant = "已授權",
            .en = "Granted",
            .ko = "허용됨",
            .fr = "Autorisé",
            .de = "Erlaubt"});
}

std::string L10n::permGrantButton() const {
  return t({.zhHans = "打开系统设置",
            .zhHant = "開啟系統設定",
            .en = "Open System Settings",
            .ko = "시스템 설정 열기",
            .fr = "Ouvrir Réglages Système",
            .de = "Systemeinstellungen öffnen"});
}

std::string L10n::groupUpdateTitle() const {
  return t({.zhHans = "软件更新",
            .zhHant = "軟體更新",
            .en = "Software Update",
            .ko = "소프트웨어 업데이트",
            .fr = "Mise à jour logicielle",
            .de = "Softwareupdate"});
}

// Names the delivery route and the SHA-256 check. installingUpdate also says the update is
// verified, so keep both in step.
std::string L10n::groupUpdateDesc() const {
  return t({.zhHans = "通过 GitHub Releases 与 Cloudflare Worker 分发，并进行 SHA-256 校验",
            .zhHant = "透過 GitHub Releases 與 Cloudflare Worker 發佈，並進行 SHA-256 驗證",
            .en = "Delivered via GitHub Releases & Cloudflare Worker with SHA-256 verification",
            .ko = "GitHub Releases 및 Cloudflare Worker로 배포, SHA-256으로 검증",
            .fr = "Distribuée via GitHub Releases et Cloudflare Worker, vérifiée par SHA-256",
            .de = "Über GitHub Releases & Cloudflare Worker verteilt, mit SHA-256-Prüfung"});
}

// The prefix ends in "v", then the version, then an empty suffix. Version 1.4.2 reads "Current
// version v1.4.2", and a version that already starts with v would print "vv".
std::string L10n::currentVersionLabel(std::string_view version) const {
  return t({.zhHans = "当前版本 v",
            .zhHant = "目前版本 v",
            .en = "Current version v",
            .ko = "현재 버전 v",
            .fr = "Version actuelle v",
            .de = "Aktuelle Version v"},
           version, {});
}

// No ellipsis, unlike menuCheckUpdates, and checkingUpdates below is the in-progress text.
std::string L10n::checkForUpdates() const {
  return t({.zhHans = "检查更新",
            .zhHant = "檢查更新",
            .en = "Check for Updates",
            .ko = "업데이트 확인",
            .fr = "Rechercher des mises à jour",
            .de = "Nach Updates suchen"});
}

std::string L10n::checkingUpdates() const {
  return t({.zhHans = "正在检查...",
            .zhHant = "正在檢查...",
            .en = "Checking...",
            .ko = "확인 중...",
            .fr = "Vérification...",
            .de = "Wird geprüft..."});
}

std::string L10n::upToDateBadge() const {
  return t({.zhHans = "已是最新",
            .zhHant = "已是最新",
            .en = "Up to date",
            .ko = "최신 버전",
            .fr = "À jour",
            .de = "Aktuell"});
}

// Toggle title whose behaviour is spelled out in toggleAutoUpdateDesc: a silent background check
// at launch.
std::string L10n::toggleAutoUpdateTitle() const {
  return t({.zhHans = "自动检查更新",
            .zhHant = "自動檢查更新",
            .en = "Check for updates automatically",
            .ko = "자동으로 업데이트 확인",
            .fr = "Rechercher les mises à jour automatiquement",
            .de = "Automatisch nach Updates suchen"});
}

std::string L10n::toggleAutoUpdateDesc() const {
  return t({.zhHans = "启动时在后台静默检查新版本",
            .zhHant = "啟動時在背景靜默檢查新版本",
            .en = "Silently checks for new releases in the background on launch",
            .ko = "실행 시 백그라운드에서 새 버전을 조용히 확인",
            .fr = "Vérifie discrètement les nouvelles versions au lancement",
            .de = "Prüft beim Start still im Hintergrund auf neue Versionen"});
}

// The label names the endpoint kind in parentheses; resetDefaultEndpoint below is the short
// companion action.
std::string L10n::updateEndpointLabel() const {
  return t({.zhHans = "更新服务地址 (Cloudflare Worker)",
            .zhHant = "更新服務位址 (Cloudflare Worker)",
            .en = "Update Endpoint (Cloudflare Worker)",
            .ko = "업데이트 엔드포인트 (Cloudflare Worker)",
            .fr = "Point de mise à jour (Cloudflare Worker)",
            .de = "Update-Endpunkt (Cloudflare Worker)"});
}

std::string L10n::resetDefaultEndpoint() const {
  return t({.zhHans = "恢复默认",
            .zhHant = "恢復預設",
            .en = "Reset",
            .ko = "초기화",
            .fr = "Réinitialiser",
            .de = "Zurücksetzen"});
}

// Prefix, version, suffix. In English, 2.0.0 gives "New Version v2.0.0 Available". The Simplified
// Chinese suffix is empty, so the version ends the text there.
std::string L10n::newVersionAvailable(std::string_view version) const {
  return t({.zhHans = "发现新版本 v",
            .zhHant = "發現新版本 v",
            .en = "New Version v",
            .ko = "새 버전 v",
            .fr = "Nouvelle version v",
            .de = "Neue Version v"},
           version,
           {.zhHans = "",
            .en = " Available",
            .ko = " 사용 가능",
            .fr = " disponible",
            .de = " verfügbar"});
}

// Shorter badge form of newVersionAvailable with an empty suffix, so 2.0.0 reads "Update v2.0.0".
std::string L10n::sidebarUpdateBadge(std::string_view version) const {
  return t({.zhHans = "可更新 v",
            .zhHant = "可更新 v",
            .en = "Update v",
            .ko = "업데이트 v",
            .fr = "MàJ v",
            .de = "Update v"},
           version, {});
}

// States download then relaunch, matching installingUpdate, which names verify, install and
// relaunch as the following steps.
std::string L10n::updateNowButton() const {
  return t({.zhHans = "下载并重启",
            .zhHant = "下載並重新啟動",
            .en = "Download & Relaunch",
            .ko = "다운로드 후 재실행",
            .fr = "Télécharger et relancer",
            .de = "Laden & neu starten"});
}

// Prefix, percent, suffix. 42 gives "Downloading update (42%)..." in English and "Téléchargement
// (42 %)..." in French, and German also puts a space before the percent sign. The int is printed
// as given, with no clamping to 0–100 here.
std::string L10n::downloadingUpdate(int percent) const {
  return t({.zhHans = "正在下载更新 (",
            .zhHant = "正在下載更新 (",
            .en = "Downloading update (",
            .ko = "업데이트 다운로드 중 (",
            .fr = "Téléchargement (",
            .de = "Update wird geladen ("},
           std::to_string(percent),
           {.zhHans = "%)...", .en = "%)...", .fr = " %)...", .de = " %)..."});
}

std::string L10n::installingUpdate() const {
  return t({.zhHans = "正在校验并安装更新，即将重启...",
            .zhHant = "正在驗證並安裝更新，即將重新啟動...",
            .en = "Verifying & installing update, relaunching...",
            .ko = "업데이트 확인 및 설치 중, 곧 재실행...",
            .fr = "Vérification et installation, relance...",
            .de = "Update wird geprüft & installiert, Neustart..."});
}

// Message for a package-manager install that points the user there instead of updateNowButton. The
// French and German strings are split across adjacent literals, with trailing spaces carrying the
// word breaks.
std::string L10n::updateThroughPackageManager() const {
  return t({.zhHans = "Pellora 由软件包管理器安装，请用它安装新版本。",
            .zhHant = "Pellora 由套件管理員安裝，請用它安裝新版本。",
            .en = "Pellora was installed by the package manager: install the new version with it.",
            .ko = "Pellora는 패키지 관리자로 설치되었습니다. 새 버전도 패키지 관리자로 설치하세요.",
            .fr = "Pellora a été installé par le gestionnaire de paquets : installez la nouvelle "
                  "version avec lui.",
            .de = "Pellora wurde mit der Paketverwaltung installiert: Installieren Sie die neue "
                  "Version damit."});
}

std::string L10n::updateDownloadLink() const {
  return t({.zhHans = "下载",
            .zhHant = "下載",
            .en = "Download",
            .ko = "다운로드",
            .fr = "Télécharger",
            .de = "Herunterladen"});
}

// Toggle title; toggleStartAtLoginDesc gives its explanation and the two failure texts below
// report errors when it is switched.
std::string L10n::toggleStartAtLoginTitle() const {
  return t({.zhHans = "登录时启动",
            .zhHant = "登入時啟動",
            .en = "Start at login",
            .ko = "로그인 시 시작",
            .fr = "Lancer à l'ouverture de session",
            .de = "Beim Anmelden starten"});
}

std::string L10n::toggleStartAtLoginDesc() const {
  return t({.zhHans = "登录桌面时自动启动 Pellora",
            .zhHant = "登入桌面時自動啟動 Pellora",
            .en = "Starts Pellora when you log in to the desktop",
            .ko = "데스크톱에 로그인하면 Pellora를 시작합니다",
            .fr = "Lance Pellora à l'ouverture de votre session",
            .de = "Startet Pellora, wenn Sie sich am Desktop anmelden"});
}

// Prefix, then the caller's detail, then an empty suffix, so the detail is appended exactly as
// given. "permission denied" reads "Could not turn on start at login: permission denied".
std::string L10n::startAtLoginWriteFailed(std::string_view detail) const {
  return t({.zhHans = "无法开启登录时启动：",
            .zhHant = "無法開啟登入時啟動：",
            .en = "Could not turn on start at login: ",
            .ko = "로그인 시 시작을 켤 수 없습니다: ",
            .fr = "Impossible d'activer le lancement à l'ouverture de session : ",
            .de = "Start beim Anmelden konnte nicht eingeschaltet werden: "},
           detail, {});
}

// Same shape as startAtLoginWriteFailed, with the verb changed from turning on to turning off.
std::string L10n::startAtLoginRemoveFailed(std::string_view detail) const {
  return t({.zhHans = "无法关闭登录时启动：",
            .zhHant = "無法關閉登入時啟動：",
            .en = "Could not turn off start at login: ",
            .ko = "로그인 시 시작을 끌 수 없습니다: ",
            .fr = "Impossible de désactiver le lancement à l'ouverture de session : ",
            .de = "Start beim Anmelden konnte nicht ausgeschaltet werden: "},
           detail, {});
}

// Short status line; statusItemHiddenReason gives the longer explanation and the workaround of
// starting the app again.
std::string L10n::statusItemHidden() const {
  return t({.zhHans = "状态图标未显示：没有托盘",
            .zhHant = "狀態圖示未顯示：沒有系統匣",
            .en = "Status icon not shown: no tray",
            .ko = "상태 아이콘 표시 안 됨: 트레이 없음",
            .fr = "Icône d'état masquée : aucun tray",
            .de = "Statussymbol nicht sichtbar: kein Tray"});
}

// Long sentences are split across adjacent literals. A space at the end of each piece, or the
// full-width Chinese punctuation, keeps the words apart once the compiler joins them.
std::string L10n::statusItemHiddenReason() const {
  return t({.zhHans =
                "此桌面没有显示托盘图标的面板，因此 Pellora 的状态图标不会显示。再次启动 Pellora "
                "即可打开面板。",
            .zhHant = "此桌面沒有顯示系統匣圖示的面板，因此 Pellora 的狀態圖示不會顯示。再次啟動 "
                      "Pellora 即可開啟面板。",
            .en = "No panel on this desktop shows tray icons, so Pellora's status icon is not "
                  "shown. Start Pellora again to open the panel.",
            .ko = "이 데스크톱에는 트레이 아이콘을 표시하는 패널이 없어 Pellora 상태 아이콘이 "
                  "보이지 않습니다. Pellora를 다시 실행하면 패널이 열립니다.",
            .fr = "Aucun panneau de ce bureau n'affiche les icônes du tray : l'icône d'état de "
                  "Pellora n'est pas visible. Relancez Pellora pour ouvrir le panneau.",
            .de = "Keine Leiste dieses Desktops zeigt Tray-Symbole, daher ist das Statussymbol von "
                  "Pellora nicht sichtbar. Starten Sie Pellora erneut, um das Panel zu öffnen."});
}

std::string L10n::hotKeyUnavailableDesc() const {
  return t(
      {.zhHans = "此桌面不提供全局快捷键：请在桌面的键盘设置中为命令“Pellora --toggle-panel”"
                 "绑定按键",
       .zhHant = "此桌面不提供全域快速鍵：請在桌面的鍵盤設定中為指令「Pellora --toggle-panel」"
                 "綁定按鍵",
       .en = "This desktop gives Pellora no global shortcut: bind a key to the command "
             "\u201cPellora --toggle-panel\u201d in its keyboard settings",
       .ko = "이 데스크톱은 전역 단축키를 제공하지 않습니다. 키보드 설정에서 "
             "\u201cPellora --toggle-panel\u201d 명령에 키를 지정하세요",
       .fr = "Ce bureau n'offre pas de raccourci global : associez une touche à la commande "
             "\u00ab Pellora --toggle-panel \u00bb dans ses réglages du clavier",
       .de = "Dieser Desktop bietet keinen globalen Kurzbefehl: Weisen Sie in seinen "
             "Tastatureinstellungen dem Befehl \u201ePellora --toggle-panel\u201c eine Taste zu"});
}

// Plain action wording with no shortcut spelled in it, unlike toggleHotKeyTitle, which embeds the
// key combination.
std::string L10n::hotKeyPortalDescription() const {
  return t({.zhHans = "打开或关闭 Pellora 面板",
            .zhHant = "開啟或關閉 Pellora 面板",
            .en = "Open or close the Pellora panel",
            .ko = "Pellora 패널 열기 또는 닫기",
            .fr = "Ouvrir ou fermer le panneau Pellora",
            .de = "Pellora-Panel öffnen oder schließen"});
}

}  // namespace pellora
