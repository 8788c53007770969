#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QObject>
#include <QPoint>

#include "core/ports/ScrollOrientation.h"
#include "platform/tray/DBusMenuClient.h"
#include "platform/tray/TrayItemSource.h"
#include "platform/tray/TrayMenuPresenter.h"

namespace pellora {

// Presses tray items the way a tray host does. Primary: `Activate(x, y)`, unless the item says it
// only offers a menu or is of the kind whose activation does nothing (served at an
// "/org/ayatana/NotificationItem/" path); then its menu. Secondary: the item's exported menu,
// shown by this program at the anchor, else `ContextMenu(x, y)` so the item shows its own (also
// for a primary press on an item that is only a menu but exports none). Middle:
// `SecondaryActivate(x, y)`. The wheel: `Scroll(delta, orientation)`. A menu shown here follows
// the exporter's changes while it is open.
//
// Threading: the main thread. `anchor` gives the screen position of the press (the tile that
// was clicked); without one the item gets (0, 0).
class TrayPresser final : public QObject {
  Q_OBJECT

 public:
  enum class Press { primary, secondary, middle };

  // `source` must outlive the presser; `presenter` may be null (then exported menus are never
  // shown here and the item is asked to show its own).
  TrayPresser(TrayItemSource& source, TrayMenuPresenter* presenter, QObject* parent = nullptr);

  void setAnchor(std::function<QPoint()> anchor) { anchor_ = std::move(anchor); }
  // False when no listed item has this address.
  bool press(const TrayItemAddress& address, Press kind);
  // `delta` in eighths of a degree, as the wheel reports it; false when no listed item has this
  // address.
  bool scroll(const TrayItemAddress& address, int delta, ScrollOrientation orientation);

  // Whether a primary press opens the item's menu instead of activating it.
  static bool opensMenuOnPrimary(const TrayItem& item);

 private:
  void showMenu(const TrayItem& item, QPoint at);
  // Reads the menu of client `key` again and shows it in the open menu.
  void followMenu(const QString& key);

  TrayItemSource& source_;
  TrayMenuPresenter* presenter_;
  std::function<QPoint()> anchor_;
  // One client per item menu, kept while the item is listed.
  std::map<QString, std::unique_ptr<DBusMenuClient>> menus_;
};

}  // namespace pellora
