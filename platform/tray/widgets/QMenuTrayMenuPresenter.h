#pragma once

#include <QPointer>

#include "core/runtime/Scheduler.h"
#include "platform/tray/TrayMenuPresenter.h"

class QAction;
class QMenu;

namespace pellora {

// Shows exported menus as Qt menus. Submenus are filled when they are about to open, after the
// exporter was told; an entry's icon is its theme icon name until its PNG data, decoded on the
// background pool at the menu's icon size and within BoundedIconReader's bounds, replaces it. One
// menu is open at a time: a new one closes the last. An open menu shows the exporter's changes
// as they come.
//
// Threading: the main thread, with a QApplication. `scheduler` outlives the presenter.
class QMenuTrayMenuPresenter final : public TrayMenuPresenter {
 public:
  explicit QMenuTrayMenuPresenter(Scheduler& scheduler) : scheduler_(scheduler) {}
  ~QMenuTrayMenuPresenter() override;

  void popUp(DBusMenuClient& client, const DBusMenuItem& root, QPoint at) override;
  void update(DBusMenuClient& client, const DBusMenuItem& root) override;

  // Adds the entries of `item` to `menu`; their actions report to `client`.
  void fill(QMenu& menu, const DBusMenuItem& item, DBusMenuClient& client);

 private:
  void showIcon(QAction& action, const DBusMenuItem& item, int pixels);

  Scheduler& scheduler_;
  QPointer<QMenu> open_;
  // Whose menu `open_` shows.
  QPointer<DBusMenuClient> openClient_;
};

}  // namespace pellora
