#include "platform/tray/TrayPresser.h"

namespace pellora {
namespace {

// Items served here implement activation as doing nothing; their menu is the whole interface.
const QString kMenuOnlyPathPrefix = QStringLiteral("/org/ayatana/NotificationItem/");

}  // namespace

TrayPresser::TrayPresser(TrayItemSource& source, TrayMenuPresenter* presenter, QObject* parent)
    : QObject(parent), source_(source), presenter_(presenter) {}

bool TrayPresser::opensMenuOnPrimary(const TrayItem& item) {
  return !item.properties.menuPath.isEmpty() &&
         (item.properties.itemIsMenu || item.address.path.startsWith(kMenuOnlyPathPrefix));
}

bool TrayPresser::press(const TrayItemAddress& address, Press kind) {
  const auto items = source_.snapshot();
  const auto item = std::find_if(items->begin(), items->end(),
                                 [&](const TrayItem& listed) { return listed.address == address; });
  if (item == items->end()) {
    return false;
  }
  const QPoint at = anchor_ ? anchor_() : QPoint();
  if (kind == Press::middle) {
    source_.secondaryActivate(address, at.x(), at.y());
    return true;
  }
  const bool hasMenu = presenter_ && !item->properties.menuPath.isEmpty();
  // An item that is only a menu has nothing to activate: without a menu to show here it is
  // asked to show its own.
  const bool onlyMenu = item->properties.itemIsMenu || opensMenuOnPrimary(*item);
  if (kind == Press::primary && !onlyMenu) {
    source_.activate(address, at.x(), at.y());
  } else if (hasMenu) {
    showMenu(*item, at);
  } else {
    source_.contextMenu(address, at.x(), at.y());
  }
  return true;
}

bool TrayPresser::scroll(const TrayItemAddress& address, int delta, ScrollOrientation orientation) {
  const auto items = source_.snapshot();
  if (std::none_of(items->begin(), items->end(),
                   [&](const TrayItem& listed) { return listed.address == address; })) {
    return false;
  }
  // The protocol gives the delta no unit. Sent as the wheel reports it, 120 a notch (the unit of
  // wheels on this desktop, and of the toolkits items are written with): an item that counts
  // notches divides by 120, one that looks at the sign alone works as well, and the finer steps
  // of a touchpad add up to the same turn.
  source_.scroll(address, delta,
                 orientation == ScrollOrientation::vertical ? QStringLiteral("vertical")
                                                            : QStringLiteral("horizontal"));
  return true;
}

void TrayPresser::showMenu(const TrayItem& item, QPoint at) {
  // Clients of items that are gone go first, so the map never grows beyond the listed items.
  const auto listed = source_.snapshot();
  std::erase_if(menus_, [&](const auto& entry) {
    return std::none_of(listed->begin(), listed->end(), [&](const TrayItem& current) {
      return current.address.service + current.properties.menuPath == entry.first;
    });
  });
  const QString key = item.address.service + item.properties.menuPath;
  auto& client = menus_[key];
  if (!client) {
    client = std::make_unique<DBusMenuClient>(source_.connection(), item.address.service,
                                              item.properties.menuPath, this);
  }
  DBusMenuClient* menu = client.get();
  menu->prepare(0, [this, key, at, address = item.address](std::optional<DBusMenuItem> root) {
    const auto found = menus_.find(key);
    if (found == menus_.end()) {
      return;
    }
    if (!root || root->children.empty()) {
      // A menu path that serves no menu: let the item show its own.
      source_.contextMenu(address, at.x(), at.y());
      return;
    }
    DBusMenuClient& shown = *found->second;
    presenter_->popUp(shown, *root, at);
    // The open menu follows what the exporter changes while it shows.
    shown.setLayoutChanged([this, key] { followMenu(key); });
  });
}

void TrayPresser::followMenu(const QString& key) {
  const auto client = menus_.find(key);
  if (client == menus_.end()) {
    return;
  }
  client->second->read(0, [this, key](std::optional<DBusMenuItem> root) {
    const auto current = menus_.find(key);
    if (root && current != menus_.end()) {
      presenter_->update(*current->second, *root);
    }
  });
}

}  // namespace pellora
