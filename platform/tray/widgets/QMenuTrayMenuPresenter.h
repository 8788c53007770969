#pragma once

#include <QPointer>

#include "platform/tray/TrayMenuPresenter.h"

class QMenu;

namespace pellora {

// Shows exported menus as Qt menus. Submenus are filled when they are about to open, after the
// exporter was told; an entry's icon is its PNG data, else its theme icon name. One menu is open
// at a time: a new one closes the last. An open menu shows the exporter's changes as they come.
//
// Threading: the main thread, with a QApplication.
class QMenuTrayMenuPresenter final : public TrayMenuPresenter {
 public:
  ~QMenuTrayMenuPresenter() override;

  void popUp(DBusMenuClient& client, const DBusMenuItem& root, QPoint at) override;
  void update(DBusMenuClient& client, const DBusMenuItem& root) override;

  // Adds the entries of `item` to `menu`; their actions report to `client`.
  static void fill(QMenu& menu, const DBusMenuItem& item, DBusMenuClient& client);

 private:
  QPointer<QMenu> open_;
  // Whose menu `open_` shows.
  QPointer<DBusMenuClient> openClient_;
};

}  // namespace pellora
