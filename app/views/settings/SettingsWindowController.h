#pragma once

#include <memory>

#include "app/viewmodel/SettingsTab.h"
#include "app/viewmodel/SettingsWindow.h"
#include "core/runtime/Scheduler.h"
#include "core/runtime/WeakOwner.h"

namespace pellora {

class BorderlessSettingsWindow;
class ControlCenterViewModel;
class SettingsWindowView;

// Creates the settings window once, renders it in advance, shows it on a tab and hides it
// again; the window is never destroyed while the program runs. The application delegate calls
// `show` for the view model's open-settings callback and `close` for its close-settings
// callback; `isVisible` is what the delegate reports as the window's visibility.
//
// Main thread only. Delayed steps run through the scheduler and hold the controller weakly.
class SettingsWindowController final : public SettingsWindow {
 public:
  static constexpr int kWidth = 836;
  static constexpr int kHeight = 600;
  static constexpr double kPrewarmSeconds = 0.06;
  static constexpr double kRefreshDelaySeconds = 0.4;

  SettingsWindowController(ControlCenterViewModel& viewModel, Scheduler& scheduler);
  ~SettingsWindowController() override;
  SettingsWindowController(const SettingsWindowController&) = delete;
  SettingsWindowController& operator=(const SettingsWindowController&) = delete;

  BorderlessSettingsWindow* window() const { return window_.get(); }
  SettingsWindowView* view() const { return view_; }
  bool isClosing() const { return isClosing_; }
  bool isPrewarming() const { return isPrewarming_; }

  BorderlessSettingsWindow& createWindow();
  // Builds, lays out and draws the window without showing it, so that the first `show` is quick.
  void prewarm() override;
  bool isVisible() const override;
  void show(SettingsTab tab) override;
  void close() override;
  // What the platform's close button does: the steps of `close`, never destroying the window.
  bool windowShouldClose();

 private:
  void escapePressed();

  ControlCenterViewModel& viewModel_;
  Scheduler& scheduler_;
  std::unique_ptr<BorderlessSettingsWindow> window_;
  SettingsWindowView* view_ = nullptr;
  bool isClosing_ = false;
  bool isPrewarming_ = false;
  WeakOwner weakOwner_;
};

}  // namespace pellora
