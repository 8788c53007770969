/*
 * Builds Qt menus from exported menu trees and keeps at most one of them open. `popUp` makes a new
 * menu that deletes itself on close, fills it through `fill`, and keeps the menu and its client in
 * guarded pointers. `update` refills that same menu, but only for the client that opened it.
 * `fill` walks an item's children, sends submenu openings to the client's `prepare` and triggers
 * to its `clicked`, and calls the client only while it still exists. `showIcon` shows the theme
 * icon at once and may replace it later with a picture decoded off the main thread.
 */
#include "platform/tray/widgets/QMenuTrayMenuPresenter.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPixmap>
#include <QStyle>

#include <cmath>

#include "platform/tray/BoundedIconReader.h"
#include "platform/tray/DBusMenuDecoding.h"

namespace pellora {
namespace {

// "Control" + "S" -> Ctrl+S: the protocol's modifier names are the toolkit's portable ones
// but for Control and Super.
QKeySequence shortcutOf(const DBusMenuItem& item) {
  // An empty sequence clears any shortcut the action had.
  if (item.shortcuts.empty()) {
    return {};
  }
  // Only the first listed shortcut is used; any others are ignored.
  QStringList parts = item.shortcuts.front();
  for (QString& part : parts) {
    if (part == QLatin1String("Control")) {
      part = QStringLiteral("Ctrl");
    } else if (part == QLatin1String("Super")) {
      part = QStringLiteral("Meta");
    }
  }
  // For example, {"Control", "Shift", "S"} becomes "Ctrl+Shift+S".
  return QKeySequence::fromString(parts.join(QLatin1Char('+')), QKeySequence::PortableText);
}

}  // namespace

// When the open menu has closed, it has already deleted itself and the guarded pointer is null, so
// this deletes nothing.
QMenuTrayMenuPresenter::~QMenuTrayMenuPresenter() {
  delete open_;
}

void QMenuTrayMenuPresenter::fill(QMenu& menu, const DBusMenuItem& item, DBusMenuClient& client) {
  QPointer<DBusMenuClient> owner(&client);
  // The size is in device pixels and rounded up: a 16-pixel metric at ratio 1.25 gives 20, and at
  // ratio 1.33 gives 22.
  const int iconPixels = static_cast<int>(
      std::ceil(menu.style()->pixelMetric(QStyle::PM_SmallIconSize) * menu.devicePixelRatioF()));
  for (const DBusMenuItem& child : item.children) {
    // Hidden entries take no place at all, not even as a separator.
    if (!child.visible) {
      continue;
    }
    if (child.isSeparator) {
      menu.addSeparator();
      continue;
    }
    const QString text = DBusMenuDecoding::actionText(child.label);
    QAction* action = nullptr;
    if (child.hasSubmenu) {
      QMenu* submenu = menu.addMenu(text);
      action = submenu->menuAction();
      const int id = child.id;
      // The submenu goes before the presenter does: it is part of the open menu.
      QObject::connect(submenu, &QMenu::aboutToShow, submenu, [this, submenu, owner, id] {
        if (!owner) {
          return;
        }
        // The answer may come later, when the submenu or client may be gone, so both are checked
        // again inside.
        owner->prepare(id, [this, submenu = QPointer<QMenu>(submenu),
                            owner](std::optional<DBusMenuItem> layout) {
          // With no layout in the answer, the submenu keeps what it already shows.
          if (submenu && owner && layout) {
            // Clearing first keeps the entries from being added twice.
            submenu->clear();
            fill(*submenu, *layout, *owner);
          }
        });
      });
      // The submenu is filled right away from the child's own children, so it has entries before
      // `prepare` answers.
      fill(*submenu, child, client);
    } else {
      action = menu.addAction(text);
      action->setShortcut(shortcutOf(child));
      const int id = child.id;
      QObject::connect(action, &QAction::triggered, action, [owner, id] {
        if (owner) {
          owner->clicked(id);
        }
      });
    }
    showIcon(*action, child, iconPixels);
    action->setEnabled(child.enabled);
    if (child.toggle != DBusMenuItem::Toggle::none) {
      action->setCheckable(true);
      action->setChecked(child.isChecked());
      if (child.toggle == DBusMenuItem::Toggle::radio) {
        // Each radio entry gets its own group, owned by its action; its checked state still comes
        // from the exporter.
        auto* group = new QActionGroup(action);
        group->addAction(action);
      }
    }
  }
}

void QMenuTrayMenuPresenter::showIcon(QAction& action, const DBusMenuItem& item, int pixels) {
  if (!item.iconName.isEmpty()) {
    // The theme icon is shown first; a decoded picture, if any, replaces it later.
    action.setIcon(QIcon::fromTheme(item.iconName));
  }
  if (item.iconData.isEmpty()) {
    return;
  }
  // Decoding may take long and much memory (the data is the exporter's); the action may be gone
  // by the time the picture is ready.
  Scheduler* scheduler = &scheduler_;
  scheduler->postBackground(
      QualityOfService::userInitiated,
      [scheduler, target = QPointer<QAction>(&action), data = item.iconData, pixels]() mutable {
        QImage image = BoundedIconReader::fromBytes(data, pixels);
        // A null image leaves the theme icon in place.
        if (image.isNull()) {
          return;
        }
        // Only moved here: the pointer is read on the main queue alone.
        scheduler->post([target = std::move(target), image = std::move(image)] {
          if (target) {
            target->setIcon(QIcon(QPixmap::fromImage(image)));
          }
        });
      });
}

void QMenuTrayMenuPresenter::popUp(DBusMenuClient& client, const DBusMenuItem& root, QPoint at) {
  // The previous menu is deleted first, so only one menu is open at a time.
  delete open_;
  auto* menu = new QMenu;
  // Closing the menu deletes it, which also empties `open_`.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  fill(*menu, root, client);
  open_ = menu;
  // This records which client owns the menu, so `update` ignores changes from other clients.
  openClient_ = &client;
  menu->popup(at);
}

void QMenuTrayMenuPresenter::update(DBusMenuClient& client, const DBusMenuItem& root) {
  if (!open_ || openClient_ != &client) {
    return;
  }
  open_->clear();
  fill(*open_, root, client);
}

}  // namespace pellora
