#pragma once

#include <QKeyEvent>
#include <QMimeData>

#include <memory>
#include <string>

#include "app/views/settings/SettingsWindowController.h"
#include "tests/app/viewmodel/ViewModelFixture.h"

namespace pellora::testing {

// Four running menu bar applications (one pinned, two in the panel, one hidden) in a view model
// over fakes, and a settings window controller for it. Counts the layout file's replacements.
class SettingsViewFixture : public ViewModelFixture {
 protected:
  static constexpr const char* kA = "com.example.a";
  static constexpr const char* kB = "com.example.b";
  static constexpr const char* kC = "com.example.c";
  static constexpr const char* kD = "com.example.d";

  SettingsViewFixture();
  ~SettingsViewFixture() override;

  // The view model after its first refresh, with a controller whose window is created.
  ControlCenterViewModel& readyModel();
  SettingsWindowController& controller() { return *controller_; }
  SettingsWindowView& view() { return *controller_->view(); }

  // How many times the layout file was written (atomically replaced) since the last call.
  int takeLayoutWrites();
  // Key presses as the window's focused widget receives them.
  void pressKey(QWidget& target, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text);
  static std::vector<std::string> panelOrder(const ControlCenterViewModel& vm);

  UserLayoutConfig initialLayout;

 private:
  std::unique_ptr<SettingsWindowController> controller_;
  int inotify_ = -1;
};

}  // namespace pellora::testing
