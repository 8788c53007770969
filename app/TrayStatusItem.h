#pragma once

#include <QSystemTrayIcon>
#include <memory>

#include "app/StatusItem.h"

namespace pellora {

// The status item as an icon in the desktop's system tray. A left click is a click, a right
// click or a left click with Control held asks for the menu.
class TrayStatusItem final : public StatusItem {
 public:
  TrayStatusItem();
  ~TrayStatusItem() override;

  void setImage(const IconBitmap& mask) override;
  void setToolTip(const std::string& text) override;
  bool isShown() const override;
  std::optional<Rect> buttonWindowFrame() const override;
  void showMenu(const std::vector<StatusMenuRow>& rows,
                std::function<void(StatusMenuAction)> onChoose) override;

 private:
  void followTheTray();

  std::unique_ptr<QSystemTrayIcon> tray_;
};

}  // namespace pellora
