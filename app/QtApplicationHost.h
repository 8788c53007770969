#pragma once

#include "app/ApplicationHost.h"
#include "core/runtime/Scheduler.h"

namespace pellora {

// The application object of Qt Widgets: a tray icon for the status item, a pop-up window for
// the panel, the pointer from the cursor.
class QtApplicationHost final : public ApplicationHost {
 public:
  // The settings window runs its delayed steps on `scheduler`, which must outlive the host.
  explicit QtApplicationHost(Scheduler& scheduler) : scheduler_(scheduler) {}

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
  Scheduler& scheduler_;
  int nextActivity_ = 1;
};

}  // namespace pellora
