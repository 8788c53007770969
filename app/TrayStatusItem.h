#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <memory>
#include <optional>

#include "app/StatusItem.h"
#include "app/TintedStatusIcon.h"

namespace pellora {

// The status item as an icon in the desktop's system tray. A left click is a click, a right
// click or a left click with Control held asks for the menu. On X11 the toolkit embeds it into the
// tray, also one that starts later (see QtApplicationHost for other sessions).
class TrayStatusItem final : public QObject, public StatusItem {
 public:
  TrayStatusItem();
  ~TrayStatusItem() override;

  void setImage(const IconBitmap& mask) override;
  void setToolTip(const std::string& text) override;
  bool isShown() const override;
  std::optional<Rect> buttonWindowFrame() const override;
  void showMenu(const std::vector<StatusMenuRow>& rows,
                std::function<void(StatusMenuAction)> onChoose) override;

  // What the tray shows now.
  QIcon icon() const { return tray_->icon(); }

 private:
  void followTheTray();
  std::optional<QColor> trayBackground() const;

  std::unique_ptr<QSystemTrayIcon> tray_;
  TintedStatusIcon icon_;
  // Looks at the tray's background once the tray has shown the icon.
  QTimer backgroundCheck_;
};

}  // namespace pellora
