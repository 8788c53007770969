/*
 * Texts of the icon board: its subtitle, the search and filter labels, a title, subtitle and empty
 * hint for each of the three zones, and the hover tooltips on cards. Each method passes literal
 * LocalizedTexts to t, so the result follows the instance's lang. Three entries pass two sets,
 * which t chooses by platform. Every entry here fills all six languages, so none relies on
 * fallback.
 */
#include "core/l10n/L10n.h"

namespace pellora {

// One set for all platforms, since the wording names no menu bar or shortcut.
std::string L10n::kanbanSubtitle() const {
  return t(
      {.zhHans = "拖动卡片排序或跨区移动，也可使用悬停快捷按钮",
       .zhHant = "拖曳卡片排序或跨區移動，也可使用懸停快捷按鈕",
       .en = "Drag cards to reorder or move across zones, or use quick hover buttons",
       .ko = "카드를 드래그해 순서를 바꾸거나 영역을 옮기고, 마우스 오버 버튼도 쓸 수 있습니다",
       .fr = "Glissez les cartes pour les réordonner ou changer de zone, ou utilisez les "
             "boutons au survol",
       .de = "Karten ziehen zum Sortieren oder Verschieben zwischen Zonen, oder die "
             "Schnelltasten beim Darüberfahren nutzen"});
}

// Every language ends in three full stops, not an ellipsis character.
std::string L10n::searchAppsShort() const {
  return t({.zhHans = "搜索应用...",
            .zhHant = "搜尋應用程式...",
            .en = "Search apps...",
            .ko = "앱 검색...",
            .fr = "Rechercher...",
            .de = "Apps suchen..."});
}

// The fr and de texts speak of "active" where en says running, in line with running() and
// notRunning() in L10nCommon.cpp ("Actif", "Aktiv").
std::string L10n::onlyRunning() const {
  return t({.zhHans = "仅运行中",
            .zhHant = "僅執行中",
            .en = "Running Only",
            .ko = "실행 중만",
            .fr = "Actives seulement",
            .de = "Nur aktive"});
}

std::string L10n::livePreviewLabel() const {
  return t({.zhHans = "顶栏实时预览",
            .zhHant = "頂欄即時預覽",
            .en = "Live Menu Bar Preview",
            .ko = "메뉴 막대 실시간 미리보기",
            .fr = "Aperçu en direct de la barre",
            .de = "Live-Vorschau der Menüleiste"});
}

// Shares its Chinese and French wording with placementDisplay(pinnedTopBar). Keep the two in step
// when renaming this zone.
std::string L10n::zonePinnedTitle() const {
  return t({.zhHans = "顶栏常驻",
            .zhHant = "頂欄常駐",
            .en = "Pinned in Menu Bar",
            .ko = "메뉴 막대에 고정됨",
            .fr = "Épinglées en haut",
            .de = "In Menüleiste fixiert"});
}

// The first set names the macOS menu bar and is chosen on macOS; the second names the desktop's
// top bar tray and is used everywhere else.
std::string L10n::zonePinnedSubtitle() const {
  return t({.zhHans = "始终显示在 macOS 顶部菜单栏",
            .zhHant = "始終顯示在 macOS 頂部選單列",
            .en = "Always visible in the top macOS menu bar",
            .ko = "macOS 상단 메뉴 막대에 항상 표시",
            .fr = "Toujours visibles dans la barre des menus de macOS",
            .de = "Immer sichtbar in der macOS-Menüleiste"},
           {.zhHans = "始终显示在桌面的顶栏托盘中",
            .zhHant = "始終顯示在桌面的頂欄系統匣中",
            .en = "Always visible in the desktop's top bar tray",
            .ko = "데스크톱 상단 막대 트레이에 항상 표시",
            .fr = "Toujours visibles dans le tray de la barre du bureau",
            .de = "Immer sichtbar im Tray der Desktop-Leiste"});
}

// The 📌 glyph and the en dash in "1–3" appear in every language, so editors must keep those
// characters intact.
std::string L10n::zonePinnedEmpty() const {
  return t({.zhHans = "拖入 1–3 个常用应用，或点击下方卡片上的 📌",
            .zhHant = "拖入 1–3 個常用應用程式，或點擊下方卡片上的 📌",
            .en = "Drag 1–3 favorite apps here, or click 📌 on any card below",
            .ko = "자주 쓰는 앱 1–3개를 여기로 드래그하거나 아래 카드의 📌을 클릭하세요",
            .fr = "Glissez 1 à 3 apps favorites ici, ou cliquez sur 📌 d'une carte ci-dessous",
            .de = "1–3 Lieblings-Apps hierher ziehen oder unten auf 📌 einer Karte klicken"});
}

// Same texts as placementDisplay(circleButton). The product name stays untranslated and only the
// word for panel changes.
std::string L10n::zonePanelTitle() const {
  return t({.zhHans = "Pellora 面板区",
            .zhHant = "Pellora 面板區",
            .en = "Pellora Panel",
            .ko = "Pellora 패널",
            .fr = "Panneau Pellora",
            .de = "Pellora-Panel"});
}

// The two sets differ only in the shortcut they name: ⌥⌘B on macOS, Alt+Super+B elsewhere. These
// are literal text, so a new hotkey means editing both sets in all six languages.
std::string L10n::zonePanelSubtitle() const {
  return t(
      {.zhHans = "从顶栏收起；点击 Pellora 图标或 ⌥⌘B 打开 · 拖动排序",
       .zhHant = "從頂欄收起；點擊 Pellora 圖示或 ⌥⌘B 開啟 · 拖曳排序",
       .en = "Tucked from top bar; open via Pellora icon or ⌥⌘B · Drag to reorder",
       .ko = "상단 막대에서 정리됨; Pellora 아이콘이나 ⌥⌘B로 열기 · 드래그로 순서 변경",
       .fr = "Rangées hors de la barre ; ouvrez via l'icône Pellora ou ⌥⌘B · Glissez pour "
             "réordonner",
       .de = "Aus der Menüleiste eingeklappt; öffnen über das Pellora-Symbol oder ⌥⌘B · "
             "Ziehen zum Sortieren"},
      {.zhHans = "从顶栏收起；点击 Pellora 图标或 Alt+Super+B 打开 · 拖动排序",
       .zhHant = "從頂欄收起；點擊 Pellora 圖示或 Alt+Super+B 開啟 · 拖曳排序",
       .en = "Tucked from top bar; open via Pellora icon or Alt+Super+B · Drag to reorder",
       .ko = "상단 막대에서 정리됨; Pellora 아이콘이나 Alt+Super+B로 열기 · 드래그로 순서 변경",
       .fr = "Rangées hors de la barre ; ouvrez via l'icône Pellora ou Alt+Super+B · Glissez "
             "pour réordonner",
       .de = "Aus der Menüleiste eingeklappt; öffnen über das Pellora-Symbol oder "
             "Alt+Super+B · Ziehen zum Sortieren"});
}

std::string L10n::zonePanelEmpty() const {
  return t({.zhHans = "将应用拖到这里，即可在浮动面板中显示",
            .zhHant = "將應用程式拖到這裡，即可在浮動面板中顯示",
            .en = "Drag apps here to show them in the floating panel",
            .ko = "앱을 여기로 드래그하면 플로팅 패널에 표시됩니다",
            .fr = "Glissez des apps ici pour les afficher dans le panneau flottant",
            .de = "Apps hierher ziehen, um sie im schwebenden Panel zu zeigen"});
}

// Its Chinese text is also used by tipHide and by placementDisplay(hidden).
std::string L10n::zoneHiddenTitle() const {
  return t({.zhHans = "彻底隐藏",
            .zhHant = "徹底隱藏",
            .en = "Always Hidden",
            .ko = "완전히 숨김",
            .fr = "Toujours masqué",
            .de = "Immer ausgeblendet"});
}

std::string L10n::zoneHiddenSubtitle() const {
  return t({.zhHans = "顶栏和弹出面板都不显示，可随时恢复",
            .zhHant = "頂欄和彈出面板都不顯示，可隨時恢復",
            .en = "Hidden from both menu bar and popup panel; restore anytime",
            .ko = "메뉴 막대와 팝업 패널 모두에서 숨김, 언제든 복원 가능",
            .fr = "Masquées de la barre et du panneau ; restaurables à tout moment",
            .de = "Weder in der Menüleiste noch im Panel; jederzeit wiederherstellbar"});
}

std::string L10n::zoneHiddenEmpty() const {
  return t({.zhHans = "将后台代理或不需要的图标拖到这里",
            .zhHant = "將背景代理或不需要的圖示拖到這裡",
            .en = "Drag background agents or unwanted icons here",
            .ko = "백그라운드 에이전트나 필요 없는 아이콘을 여기로 드래그",
            .fr = "Glissez ici les agents d'arrière-plan ou les icônes superflues",
            .de = "Hintergrunddienste oder unerwünschte Symbole hierher ziehen"});
}

std::string L10n::renamePlaceholder() const {
  return t({.zhHans = "简短名称",
            .zhHant = "簡短名稱",
            .en = "Short name",
            .ko = "짧은 이름",
            .fr = "Nom court",
            .de = "Kurzname"});
}

// The macOS set names /Applications and a macOS release outright. The other set speaks of
// applications folders in general and says only that the app may not stay pinned.
std::string L10n::tipOutsideAppsWarning() const {
  return t(
      {.zhHans = "应用不在 /Applications 中运行；隐藏开启时 macOS 27 无法让它常驻顶栏",
       .zhHant = "應用程式不在 /Applications 中執行；隱藏開啟時 macOS 27 無法讓它常駐頂欄",
       .en = "App runs outside /Applications; macOS 27 cannot keep it pinned while hiding",
       .ko = "앱이 /Applications 밖에서 실행 중이라 숨기는 동안 macOS 27이 고정을 유지할 수 "
             "없습니다",
       .fr = "L'app tourne hors de /Applications ; macOS 27 ne peut pas la garder épinglée "
             "pendant le masquage",
       .de = "App läuft außerhalb von /Applications; macOS 27 kann sie beim Ausblenden nicht "
             "fixiert halten"},
      {.zhHans = "应用不在应用程序文件夹中运行；隐藏开启时它可能无法常驻顶栏",
       .zhHant = "應用程式不在應用程式資料夾中執行；隱藏開啟時它可能無法常駐頂欄",
       .en = "App runs outside the applications folders; it may not stay pinned while hiding",
       .ko = "앱이 응용 프로그램 폴더 밖에서 실행 중이라 숨기는 동안 고정되지 않을 수 있습니다",
       .fr = "L'app tourne hors des dossiers d'applications ; elle peut ne pas rester épinglée "
             "pendant le masquage",
       .de = "App läuft außerhalb der Programmordner; beim Ausblenden bleibt sie möglicherweise "
             "nicht fixiert"});
}

// Opposite of tipStar. Both speak of the featured pill that placementDisplay(largeCard) names.
std::string L10n::tipUnstar() const {
  return t({.zhHans = "移出精选大卡",
            .zhHant = "移出精選大卡",
            .en = "Remove from Featured Pills",
            .ko = "즐겨찾기 카드에서 제거",
            .fr = "Retirer des cartes mises en avant",
            .de = "Aus Favoriten-Karten entfernen"});
}

std::string L10n::tipStar() const {
  return t({.zhHans = "设为精选大卡",
            .zhHant = "設為精選大卡",
            .en = "Mark as Featured Pill",
            .ko = "즐겨찾기 카드로 지정",
            .fr = "Mettre en avant",
            .de = "Als Favoriten-Karte markieren"});
}

std::string L10n::tipRename() const {
  return t({.zhHans = "重命名显示名称",
            .zhHant = "重新命名顯示名稱",
            .en = "Rename display label",
            .ko = "표시 이름 변경",
            .fr = "Renommer le libellé",
            .de = "Anzeigenamen ändern"});
}

// Opposite of tipPin. The Chinese is identical in both scripts but is still written out in zhHant.
std::string L10n::tipUnpin() const {
  return t({.zhHans = "移回面板",
            .zhHant = "移回面板",
            .en = "Move back to Panel",
            .ko = "패널로 되돌리기",
            .fr = "Remettre dans le panneau",
            .de = "Zurück ins Panel"});
}

std::string L10n::tipPin() const {
  return t({.zhHans = "常驻顶栏",
            .zhHant = "常駐頂欄",
            .en = "Pin to Menu Bar",
            .ko = "메뉴 막대에 고정",
            .fr = "Épingler en haut",
            .de = "In Menüleiste fixieren"});
}

// Its Chinese differs from tipUnpin's, so the two actions stay distinguishable.
std::string L10n::tipRestore() const {
  return t({.zhHans = "恢复到面板",
            .zhHant = "恢復到面板",
            .en = "Restore to Panel",
            .ko = "패널로 복원",
            .fr = "Restaurer dans le panneau",
            .de = "Im Panel wiederherstellen"});
}

// Shares its zhHans text with zoneHiddenTitle, while the other languages use a verb form instead
// of the zone name.
std::string L10n::tipHide() const {
  return t({.zhHans = "彻底隐藏",
            .zhHant = "徹底隱藏",
            .en = "Hide completely",
            .ko = "완전히 숨기기",
            .fr = "Masquer complètement",
            .de = "Vollständig ausblenden"});
}

}  // namespace pellora
