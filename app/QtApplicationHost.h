#pragma once

#include <functional>

#include "app/ApplicationHost.h"
#include "core/ports/TrayHostPresence.h"

class QWidget;

namespace pellora {

// The application object of Qt Widgets: a tray icon for the status item, a pop-up window for
// the panel, the pointer from the cursor. The views inside the windows come from its owner.
class QtApplicationHost final : public ApplicationHost {
 public:
  struct Views {
    // The panel's content; the panel window takes ownership.
    std::function<QWidget*(ControlCenterViewModel&, PanelHoverState&)> makePanelContent;
    std::function<std::unique_ptr<SettingsWindow>(ControlCenterViewModel&)> makeSettingsWindow;
  };

  // `trayHosts`, when given, tells when a host of the tray shows the status item; it must outlive
  // this object.
  QtApplicationHost(Views views, TrayHostPresence* trayHosts)
      : views_(std::move(views)), trayHosts_(trayHosts) {}

  void setAccessoryActivationPolicy() override;
  int beginActivity(const std::string& reason) override;
  void endActivity(int token) override;
  std::unique_ptr<StatusItem> createStatusItem() override;
  std::unique_ptr<PanelWindow> createPanel(ControlCenterViewModel& viewModel,
                                           PanelHoverState& hoverState, Size size) override;
  std::unique_ptr<SettingsWindow> createSettingsWindow(ControlCenterViewModel& viewModel) override;
  void releaseUnusedMemory() override;
  Point mouseLocation() const override;
  void terminate() override;

 private:
  Views views_;
  TrayHostPresence* trayHosts_;
  int nextActivity_ = 1;
};

}  // namespace pellora
