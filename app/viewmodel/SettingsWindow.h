#pragma once

#include "app/viewmodel/SettingsTab.h"

namespace pellora {

// The settings window as the application delegate drives it.
//
// Threading: main queue only.
class SettingsWindow {
 public:
  virtual ~SettingsWindow() = default;
  virtual void show(SettingsTab tab) = 0;
  virtual void close() = 0;
  virtual bool isVisible() const = 0;
  // Renders the window once out of sight so that its first showing is quick.
  virtual void prewarm() = 0;
};

}  // namespace pellora
