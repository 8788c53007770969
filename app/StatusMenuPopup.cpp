/*
 * Builds a fresh QMenu from the rows on each call, wires each command to onChoose, and pops it up
 * at the pointer without blocking.
 */
#include "app/StatusMenuPopup.h"

#include <QCursor>
#include <QKeySequence>
#include <QMenu>

#include "app/PopupDeactivationGuard.h"

namespace pellora {

void StatusMenuPopup::show(const std::vector<StatusMenuRow>& rows,
                           std::function<void(StatusMenuAction)> onChoose) {
  auto* menu = new QMenu();
  // The menu deletes itself once closed, taking its guard and actions with it.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  new PopupDeactivationGuard(menu);
  for (const auto& row : rows) {
    if (row.isSeparator) {
      menu->addSeparator();
      continue;
    }
    // A single "&" would mark a mnemonic; the titles mean the character itself.
    QAction* action =
        menu->addAction(QString::fromStdString(row.title).replace('&', QStringLiteral("&&")));
    if (!row.keyEquivalent.empty()) {
      // A key of "q" becomes the shortcut Ctrl+Q.
      action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") +
                                       QString::fromStdString(row.keyEquivalent).toUpper()));
    }
    // Each action holds its own copy of onChoose, so it stays valid as long as the menu.
    QObject::connect(action, &QAction::triggered,
                     [onChoose, choice = row.action] { onChoose(choice); });
  }
  menu->popup(QCursor::pos());
}

}  // namespace pellora
