#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QDBusConnection>

#include "app/StatusItem.h"
#include "app/TintedStatusIcon.h"
#include "core/ports/TrayHostPresence.h"
#include "platform/tray/StatusNotifierItemExporter.h"

namespace pellora {

// The status item where the desktop's tray is a StatusNotifierItem host (every session but
// X11), published by this program itself. The toolkit's own tray icon would not do: it decides
// once, when it is made, whether a host exists and never looks again, so a desktop panel that
// starts later would never show it; and where this program serves the tray's watcher, the
// toolkit's icon blocks on a call to it. The item counts as shown while the watcher has it and
// another host shows the tray's items.
//
// Threading: main queue only, as the port.
class StatusNotifierStatusItem final : public StatusItem {
 public:
  // `connection` is the item's alone; `hosts` must outlive this object.
  StatusNotifierStatusItem(QDBusConnection connection, TrayHostPresence& hosts);

  bool isShown() const override;
  void setImage(const IconBitmap& mask) override;
  void setToolTip(const std::string& text) override;
  std::optional<Rect> buttonWindowFrame() const override { return std::nullopt; }
  void showMenu(const std::vector<StatusMenuRow>& rows,
                std::function<void(StatusMenuAction)> onChoose) override;

 private:
  void shownMayHaveChanged();

  TrayHostPresence& hosts_;
  StatusNotifierItemExporter exporter_;
  TintedStatusIcon icon_;
  // Last, so that it ends before what its handler uses.
  std::unique_ptr<Subscription> subscription_;
};

}  // namespace pellora
