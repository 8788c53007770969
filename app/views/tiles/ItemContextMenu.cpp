/*
 * Builds the item context menu in two steps. rows() turns an item and its callbacks into a plain
 * list of entries, wrapping each callback so an unset one does nothing. itemContextMenu() turns
 * that list into a QMenu whose actions post their entry's callback to the event loop. Because the
 * rows are kept apart from Qt, their order, texts and checks can be built and read without a menu.
 * tooltip() picks a tile's tooltip from the same item.
 */
#include "app/views/tiles/ItemContextMenu.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMenu>

#include "app/views/kit/Appearance.h"
#include "platform/qt/MaterialSymbols.h"

namespace pellora {
namespace {

// With the device pixel ratio of 2 set in symbolIcon, these 32 pixels measure 16 logical points in
// the menu.
constexpr int kMenuSymbolPixels = 32;
// The placement entries in menu order; the row whose placement equals the item's is checked.
constexpr ItemPlacement kPlacements[] = {ItemPlacement::pinnedTopBar, ItemPlacement::largeCard,
                                         ItemPlacement::circleButton, ItemPlacement::hidden};

// Calling an empty std::function throws std::bad_function_call, so each entry gets a wrapper that
// tests the callback first.
std::function<void()> call(const std::function<void()>& callback) {
  return [callback] {
    if (callback) {
      callback();
    }
  };
}

QIcon symbolIcon(std::string_view name, const QColor& colour) {
  QImage image = MaterialSymbols::image(name, kMenuSymbolPixels, colour);
  image.setDevicePixelRatio(2);
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

std::vector<ItemContextMenu::Row> ItemContextMenu::rows(const MenuBarAppItem& item,
                                                        const ItemTileCallbacks& callbacks,
                                                        const L10n& texts) {
  std::vector<Row> result;
  result.push_back({.text = texts.ctxLeftClick(), .action = call(callbacks.onPrimaryTap)});
  // A stopped item gets 8 rows (tap, open, divider, four placements, front); a running one adds
  // right click, a second divider and quit, for 11.
  if (item.isRunning) {
    result.push_back({.text = texts.ctxRightClick(), .action = call(callbacks.onSecondaryTap)});
  }
  result.push_back({.text = texts.ctxOpenMainWindow(), .action = call(callbacks.onOpenMainWindow)});
  result.push_back({.isDivider = true});
  for (const ItemPlacement placement : kPlacements) {
    result.push_back({.text = texts.ctxSetPlacement(texts.placementDisplay(placement)),
                      .isChecked = placement == item.placement,
                      .action = [change = callbacks.onChangePlacement, placement] {
                        if (change) {
                          change(placement);
                        }
                      }});
  }
  result.push_back({.text = texts.ctxMoveToFront(), .action = call(callbacks.onMoveToFront)});
  if (item.isRunning) {
    result.push_back({.isDivider = true});
    result.push_back({.text = texts.ctxQuitApp(item.effectiveTitle()),
                      .isDestructive = true,
                      .action = call(callbacks.onTerminate)});
  }
  return result;
}

QMenu* ItemContextMenu::itemContextMenu(const MenuBarAppItem& item,
                                        const ItemTileCallbacks& callbacks, QWidget* parent) {
  auto* menu = new QMenu(parent);
  // The menu deletes itself once closed, so a caller that only pops it up need not free it.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (Row& row : rows(item, callbacks, L10n::current())) {
    if (row.isDivider) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString::fromStdString(row.text));
    if (row.isChecked) {
      action->setIcon(symbolIcon("checkmark", Appearance::primary()));
    }
    if (row.isDestructive) {
      // A menu entry cannot be coloured on its own here; a red mark beside it says the same.
      action->setIcon(symbolIcon("xmark", Appearance::color(SystemColor::red)));
    }
    // The row's flags stay readable by name on the QAction.
    action->setProperty("isDestructive", row.isDestructive);
    action->setProperty("isChecked", row.isChecked);
    // Queued, so that the callback runs once the menu is gone even if it closes the panel.
    QObject::connect(action, &QAction::triggered, menu, [run = std::move(row.action)] {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [run] { run(); }, Qt::QueuedConnection);
    });
  }
  return menu;
}

std::string ItemContextMenu::tooltip(const MenuBarAppItem& item) {
  if (item.toolTip) {
    return *item.toolTip;
  }
  std::string text = item.effectiveTitle();
  // For example, title "Mail" with live status "3" gives "Mail · 3".
  if (const auto live = item.cleanLiveStatus()) {
    text += " · " + *live;
  }
  return text;
}

}  // namespace pellora
