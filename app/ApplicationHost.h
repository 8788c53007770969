#pragma once

#include <memory>
#include <string>

#include "app/PanelWindow.h"
#include "app/StatusItem.h"
#include "app/viewmodel/SettingsWindow.h"
#include "core/base/Point.h"
#include "core/base/Size.h"

namespace pellora {

class ControlCenterViewModel;
class PanelHoverState;

// What the application delegate needs of the toolkit's application object: its policy, the
// windows and the status item it makes, the pointer, and the end of the run.
//
// Threading: main queue only.
class ApplicationHost {
 public:
  virtual ~ApplicationHost() = default;

  // No taskbar entry, no main window; the run does not end when the last window closes.
  virtual void setAccessoryActivationPolicy() = 0;
  // Keeps the system from throttling the program while it waits for input; ended with the
  // returned token.
  virtual int beginActivity(const std::string& reason) = 0;
  virtual void endActivity(int token) = 0;

  // Nothing when no status area can ever show it on this desktop; one that is not shown yet when
  // a status area may still come (a tray that starts later).
  virtual std::unique_ptr<StatusItem> createStatusItem() = 0;
  // The panel's content shares the delegate's hover state.
  virtual std::unique_ptr<PanelWindow> createPanel(ControlCenterViewModel& viewModel,
                                                   PanelHoverState& hoverState, Size size) = 0;
  // Nothing where the program has no settings window.
  virtual std::unique_ptr<SettingsWindow> createSettingsWindow(
      ControlCenterViewModel& viewModel) = 0;

  // Gives the memory freed by a closed window back to the system.
  virtual void releaseUnusedMemory() = 0;

  // The pointer, bottom-left origin, y up.
  virtual Point mouseLocation() const = 0;
  // Ends the event loop after the current task; the delegate's teardown follows.
  virtual void terminate() = 0;
};

}  // namespace pellora
