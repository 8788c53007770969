#include "platform/tray/widgets/QMenuTrayMenuPresenter.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPixmap>

#include "platform/tray/DBusMenuDecoding.h"

namespace pellora {
namespace {

QIcon iconOf(const DBusMenuItem& item) {
  if (!item.iconData.isEmpty()) {
    QPixmap pixmap;
    if (pixmap.loadFromData(item.iconData, "PNG")) {
      return QIcon(pixmap);
    }
  }
  return item.iconName.isEmpty() ? QIcon() : QIcon::fromTheme(item.iconName);
}

// "Control" + "S" -> Ctrl+S: the protocol's modifier names are the toolkit's portable ones
// but for Control and Super.
QKeySequence shortcutOf(const DBusMenuItem& item) {
  if (item.shortcuts.empty()) {
    return {};
  }
  QStringList parts = item.shortcuts.front();
  for (QString& part : parts) {
    if (part == QLatin1String("Control")) {
      part = QStringLiteral("Ctrl");
    } else if (part == QLatin1String("Super")) {
      part = QStringLiteral("Meta");
    }
  }
  return QKeySequence::fromString(parts.join(QLatin1Char('+')), QKeySequence::PortableText);
}

}  // namespace

QMenuTrayMenuPresenter::~QMenuTrayMenuPresenter() {
  delete open_;
}

void QMenuTrayMenuPresenter::fill(QMenu& menu, const DBusMenuItem& item, DBusMenuClient& client) {
  QPointer<DBusMenuClient> owner(&client);
  for (const DBusMenuItem& child : item.children) {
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
      QMenu* submenu = menu.addMenu(iconOf(child), text);
      action = submenu->menuAction();
      const int id = child.id;
      QObject::connect(submenu, &QMenu::aboutToShow, submenu, [submenu, owner, id] {
        if (!owner) {
          return;
        }
        owner->prepare(
            id, [submenu = QPointer<QMenu>(submenu), owner](std::optional<DBusMenuItem> layout) {
              if (submenu && owner && layout) {
                submenu->clear();
                fill(*submenu, *layout, *owner);
              }
            });
      });
      fill(*submenu, child, client);
    } else {
      action = menu.addAction(iconOf(child), text);
      action->setShortcut(shortcutOf(child));
      const int id = child.id;
      QObject::connect(action, &QAction::triggered, action, [owner, id] {
        if (owner) {
          owner->clicked(id);
        }
      });
    }
    action->setEnabled(child.enabled);
    if (child.toggle != DBusMenuItem::Toggle::none) {
      action->setCheckable(true);
      action->setChecked(child.isChecked());
      if (child.toggle == DBusMenuItem::Toggle::radio) {
        auto* group = new QActionGroup(action);
        group->addAction(action);
      }
    }
  }
}

void QMenuTrayMenuPresenter::popUp(DBusMenuClient& client, const DBusMenuItem& root, QPoint at) {
  delete open_;
  auto* menu = new QMenu;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  fill(*menu, root, client);
  open_ = menu;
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
