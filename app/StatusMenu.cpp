/*
 * Builds the status menu's rows in a fixed order, with titles from the localized texts. The state
 * picks one row's title and whether another row is there.
 */
#include "app/StatusMenu.h"

namespace pellora::StatusMenu {
namespace {

StatusMenuRow command(std::string title, StatusMenuAction action, std::string key = {}) {
  return {.title = std::move(title), .action = action, .keyEquivalent = std::move(key)};
}

StatusMenuRow separator() {
  return {.isSeparator = true};
}

}  // namespace

std::vector<StatusMenuRow> rows(const State& state, const L10n& texts) {
  using enum StatusMenuAction;
  // The toggle's title names the opposite of the current top-bar hiding setting.
  std::vector<StatusMenuRow> menu{
      command(texts.menuOpenPanel(), menuOpenPanel),
      command(texts.menuOpenKanban(), menuEditControls, kSettingsKey),
      command(texts.menuAppearanceSettings(), menuAppearanceSettings),
      separator(),
      command(state.isTopBarHidingEnabled ? texts.menuDisableTuck() : texts.menuEnableTuck(),
              menuToggleTopBarHiding),
      command(texts.menuRescan(), menuRefresh),
      command(texts.menuCheckUpdates(), menuCheckForUpdates),
  };
  // The accessibility check row appears only while access is not yet trusted, just before the
  // final separator and Quit.
  if (!state.isAccessibilityTrusted) {
    menu.push_back(command(texts.menuCheckAX(), menuCheckAX));
  }
  menu.push_back(separator());
  menu.push_back(command(texts.menuQuit(), menuQuit, kQuitKey));
  return menu;
}

}  // namespace pellora::StatusMenu
