#pragma once

#include <QPoint>

#include "platform/tray/DBusMenuClient.h"
#include "platform/tray/DBusMenuItem.h"

namespace pellora {

// Shows an item's exported menu at a screen position, as this program's own menu: labels with
// access keys, icons, check marks, separators and submenus. A chosen entry goes to
// `client.clicked`; a submenu about to open goes through `client.prepare` first.
//
// Threading: the main thread. Failure contract: a menu that cannot be shown is not shown.
class TrayMenuPresenter {
 public:
  virtual ~TrayMenuPresenter() = default;

  virtual void popUp(DBusMenuClient& client, const DBusMenuItem& root, QPoint at) = 0;
  // The exporter changed the menu of `client`: a menu of it still open shows `root` now.
  virtual void update(DBusMenuClient& client, const DBusMenuItem& root) = 0;
};

}  // namespace pellora
