#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/views/tiles/ItemTileCallbacks.h"
#include "core/l10n/L10n.h"
#include "core/model/MenuBarAppItem.h"

class QMenu;
class QWidget;

namespace pellora {

// The menu every item tile opens on a secondary click, shared by the panel's tiles and any other
// view that shows items: press, right-press or open the application, move it to another
// placement (the current one checked), move it to the front and, while it runs, quit it.
class ItemContextMenu {
 public:
  struct Row {
    bool isDivider = false;
    std::string text;
    bool isChecked = false;
    bool isDestructive = false;
    std::function<void()> action;
  };

  // The entries top to bottom, texts in `texts`' language.
  static std::vector<Row> rows(const MenuBarAppItem& item, const ItemTileCallbacks& callbacks,
                               const L10n& texts);

  // The rows as a menu owned by `parent`, texts in the current language. Choosing an entry calls
  // its callback after the menu has closed.
  static QMenu* itemContextMenu(const MenuBarAppItem& item, const ItemTileCallbacks& callbacks,
                                QWidget* parent);

  // The tooltip of every tile: the item's own when it gives one, else the title, with the live
  // status after a middle dot when it has one.
  static std::string tooltip(const MenuBarAppItem& item);
};

}  // namespace pellora
