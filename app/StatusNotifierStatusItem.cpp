/*
 * Publishes the item through the exporter and draws its tinted icon into it. It reports a possible
 * change of visibility whenever the exporter's registration or the tray hosts change, and passes
 * clicks on to onClick.
 */
#include "app/StatusNotifierStatusItem.h"

#include "app/StatusMenuPopup.h"
#include "core/icons/StatusIconRenderer.h"

namespace pellora {

// Members are built in declaration order, so exporter_ exists before icon_ gets a callback that
// writes into it.
StatusNotifierStatusItem::StatusNotifierStatusItem(QDBusConnection connection,
                                                   TrayHostPresence& hosts)
    : hosts_(hosts),
      exporter_(std::move(connection), QStringLiteral("com.quorlin.Pellora"),
                QStringLiteral("Pellora")),
      icon_([this](const QImage& image) { exporter_.setIcon(image); }),
      subscription_(hosts.observe([this] { shownMayHaveChanged(); })) {
  exporter_.onActivate = [this](bool menuRequest) {
    if (onClick) {
      onClick(menuRequest);
    }
  };
  exporter_.onRegisteredChanged = [this] { shownMayHaveChanged(); };
  // An icon is drawn at once, so the exporter has one before any setImage call.
  icon_.setMask(StatusIconRenderer::drawerIcon(36));
}

bool StatusNotifierStatusItem::isShown() const {
  // Both are needed: an item registered with the watcher but with no other host is shown nowhere.
  return exporter_.isRegistered() && hosts_.anotherHostShowsItems();
}

void StatusNotifierStatusItem::setImage(const IconBitmap& mask) {
  icon_.setMask(mask);
}

void StatusNotifierStatusItem::setToolTip(const std::string& text) {
  exporter_.setToolTip(QString::fromStdString(text));
}

void StatusNotifierStatusItem::showMenu(const std::vector<StatusMenuRow>& rows,
                                        std::function<void(StatusMenuAction)> onChoose) {
  StatusMenuPopup::show(rows, std::move(onChoose));
}

void StatusNotifierStatusItem::shownMayHaveChanged() {
  if (onShownChanged) {
    onShownChanged();
  }
}

}  // namespace pellora
