#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <memory>
#include <optional>

#include "app/StatusItem.h"

namespace pellora {

// The status item as an icon in the desktop's system tray. A left click is a click, a right
// click or a left click with Control held asks for the menu. The mask is tinted in the colour of
// text on the desktop's panels, and again whenever the application's palette changes (the
// desktop's dark preference often arrives after the launch).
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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void followTheTray();
  void showTinted();

  std::unique_ptr<QSystemTrayIcon> tray_;
  std::optional<IconBitmap> mask_;
};

}  // namespace pellora
