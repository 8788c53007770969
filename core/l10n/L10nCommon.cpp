/*
 * Shared vocabulary used across screens: the follow-system label, the program name, running-state
 * words, the names of density modes and placements, and titles for the drawn status icons. The
 * switch-based methods name each enum case and return an empty string only for a value outside the
 * enum. statusIconTitle looks its key up in a fixed table of five entries.
 */
#include <array>
#include <utility>

#include "core/l10n/L10n.h"

namespace pellora {

// nativeDisplayName(AppLanguage::system) also shows this text, in the current language.
std::string L10n::followSystem() const {
  return t({.zhHans = "跟随系统",
            .zhHant = "跟隨系統",
            .en = "System",
            .ko = "시스템 설정",
            .fr = "Système",
            .de = "System"});
}

// Only zhHans and en are set. zhHant falls back to zhHans and ko, fr and de fall back to en, so
// every language yields "Pellora".
std::string L10n::appShortName() const {
  return t({.zhHans = "Pellora", .en = "Pellora"});
}

// Same texts as appShortName but kept separate, so the window title and the short name can change
// independently.
std::string L10n::appWindowTitle() const {
  return t({.zhHans = "Pellora", .en = "Pellora"});
}

std::string L10n::running() const {
  return t({.zhHans = "运行中",
            .zhHant = "執行中",
            .en = "Running",
            .ko = "실행 중",
            .fr = "Actif",
            .de = "Aktiv"});
}

std::string L10n::notRunning() const {
  return t({.zhHans = "未运行",
            .zhHant = "未執行",
            .en = "Not Running",
            .ko = "실행 안 됨",
            .fr = "Inactif",
            .de = "Inaktiv"});
}

// densityShort, densityCardTitle and densityDesc each name the same three modes at different
// lengths. Adding a mode means adding a case to all three.
std::string L10n::densityShort(PanelDensityMode mode) const {
  switch (mode) {
    case PanelDensityMode::miniIcons:
      return t({.zhHans = "纯图标",
                .zhHant = "純圖示",
                .en = "Icons",
                .ko = "아이콘",
                .fr = "Icônes",
                .de = "Symbole"});
    case PanelDensityMode::compact:
      return t({.zhHans = "带名称",
                .zhHant = "帶名稱",
                .en = "Labeled",
                .ko = "이름 표시",
                .fr = "Étiquettes",
                .de = "Mit Namen"});
    case PanelDensityMode::standard:
      return t({.zhHans = "混排卡",
                .zhHant = "混排卡",
                .en = "Bento",
                .ko = "벤토 카드",
                .fr = "Bento",
                .de = "Bento"});
  }
  return {};
}

std::string L10n::densityCardTitle(PanelDensityMode mode) const {
  switch (mode) {
    case PanelDensityMode::miniIcons:
      return t({.zhHans = "纯图标模式",
                .zhHant = "純圖示模式",
                .en = "Icons Only",
                .ko = "아이콘 전용",
                .fr = "Icônes seules",
                .de = "Nur Symbole"});
    case PanelDensityMode::compact:
      return t({.zhHans = "带名称模式",
                .zhHant = "帶名稱模式",
                .en = "Icon + Label",
                .ko = "아이콘 + 이름",
                .fr = "Icône + Nom",
                .de = "Symbol + Name"});
    case PanelDensityMode::standard:
      return t({.zhHans = "混排卡模式",
                .zhHant = "混排卡模式",
                .en = "Bento Mix",
                .ko = "벤토 혼합",
                .fr = "Grille Bento",
                .de = "Bento-Mix"});
  }
  return {};
}

std::string L10n::densityDesc(PanelDensityMode mode) const {
  switch (mode) {
    case PanelDensityMode::miniIcons:
      // The column counts in these descriptions (6 for miniIcons, 5 for compact and standard) are
      // literal text. They must be edited by hand if a grid changes.
      return t({.zhHans = "6列纯净裸图标，悬停顶部显示名称",
                .zhHant = "6欄純淨裸圖示，懸停頂部顯示名稱",
                .en = "6-column pure icons, hover title in header",
                .ko = "6열 깔끔한 아이콘, 마우스 오버 시 상단에 이름 표시",
                .fr = "Grille 6 colonnes d'icônes pures, nom au survol",
                .de = "6-spaltige reine Symbole, Name beim Darüberfahren"});
    case PanelDensityMode::compact:
      return t({.zhHans = "5列纯净裸图标 + 底部单行名称",
                .zhHant = "5欄純淨裸圖示 + 底部單行名稱",
                .en = "5-column pure icons with crisp captions",
                .ko = "5열 아이콘과 하단 한 줄 이름 표시",
                .fr = "Icônes sur 5 colonnes avec libellés courts",
                .de = "5-spaltige Symbole mit kompakter Beschriftung"});
    case PanelDensityMode::standard:
      return t({.zhHans = "精选轻胶囊条 + 5列裸图标混排",
                .zhHant = "精選輕膠囊條 + 5欄裸圖示混排",
                .en = "Featured pills above a 5-column icon grid",
                .ko = "상단 즐겨찾기 카드 + 5열 아이콘 그리드",
                .fr = "Capsules favorites au-dessus de la grille 5 colonnes",
                .de = "Favoriten-Kapseln über 5-spaltigem Symbolraster"});
  }
  return {};
}

// These texts overlap with the board's zone names: pinnedTopBar shares its Chinese with
// zonePinnedTitle, and circleButton matches zonePanelTitle.
std::string L10n::placementDisplay(ItemPlacement placement) const {
  switch (placement) {
    case ItemPlacement::pinnedTopBar:
      return t({.zhHans = "顶栏常驻",
                .zhHant = "頂欄常駐",
                .en = "Pin in Menu Bar",
                .ko = "메뉴 막대에 고정",
                .fr = "Épingler en haut",
                .de = "In Menüleiste fixieren"});
    case ItemPlacement::largeCard:
      return t({.zhHans = "精选大卡",
                .zhHant = "精選大卡",
                .en = "Featured Pill",
                .ko = "즐겨찾기 카드",
                .fr = "Carte mise en avant",
                .de = "Favoriten-Karte"});
    case ItemPlacement::circleButton:
      return t({.zhHans = "Pellora 面板",
                .zhHant = "Pellora 面板",
                .en = "Pellora Panel",
                .ko = "Pellora 패널",
                .fr = "Panneau Pellora",
                .de = "Pellora-Panel"});
    case ItemPlacement::hidden:
      return t({.zhHans = "彻底隐藏",
                .zhHant = "徹底隱藏",
                .en = "Always Hidden",
                .ko = "완전히 숨김",
                .fr = "Toujours masqué",
                .de = "Immer ausblenden"});
  }
  return {};
}

std::string L10n::statusIconTitle(const std::string& iconKey) const {
  // A constexpr table built once and searched linearly. Adding an icon means adding an entry and
  // raising the array size from 5.
  static constexpr std::array<std::pair<std::string_view, LocalizedTexts>, 5> titles{{
      {"bento.drawer",
       {.zhHans = "Pellora 收纳盒",
        .zhHant = "Pellora 收納盒",
        .en = "Pellora Drawer",
        .ko = "수납 서랍",
        .fr = "Tiroir Pellora",
        .de = "Pellora-Fach"}},
      {"bento.capsule",
       {.zhHans = "胶囊收纳舱",
        .zhHant = "膠囊收納艙",
        .en = "Capsule Pod",
        .ko = "캡슐 포드",
        .fr = "Capsule",
        .de = "Kapsel"}},
      {"square.grid.2x2.fill",
       {.zhHans = "四宫格",
        .zhHant = "四宮格",
        .en = "2×2 Grid",
        .ko = "2×2 그리드",
        .fr = "Grille 2×2",
        .de = "2×2 Raster"}},
      {"tray.full.fill",
       {.zhHans = "收纳托盘",
        .zhHant = "收納托盤",
        .en = "Tray",
        .ko = "트레이",
        .fr = "Bac",
        .de = "Ablage"}},
      {"sparkles.rectangle.stack.fill",
       {.zhHans = "层叠卡片",
        .zhHant = "層疊卡片",
        .en = "Card Stack",
        .ko = "카드 스택",
        .fr = "Pile de cartes",
        .de = "Kartenstapel"}},
  }};
  // Keys are compared exactly, including case. For example, "tray.full.fill" gives "Tray" in en,
  // while "tray.full" matches nothing and is returned as it is.
  for (const auto& [key, texts] : titles) {
    if (key == iconKey) {
      return t(texts);
    }
  }
  return iconKey;
}

}  // namespace pellora
