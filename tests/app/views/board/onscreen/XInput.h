#pragma once

#include <QPoint>

#include <string>

struct _XDisplay;

namespace pellora::testing {

// Pointer and key input through the X server (the XTest extension), as a person's would arrive:
// the program receives it through its own connection and event loop. Each call is flushed.
class XInput {
 public:
  // `display` is ":N"; `isOpen` tells whether the connection was made.
  explicit XInput(const std::string& display);
  ~XInput();
  XInput(const XInput&) = delete;
  XInput& operator=(const XInput&) = delete;

  bool isOpen() const { return display_ != nullptr; }
  void moveTo(QPoint global);
  void pressButton();
  void releaseButton();
  // Presses and releases one key, by its X keysym name ("Escape").
  void tapKey(const char* keysymName);

 private:
  _XDisplay* display_ = nullptr;
};

}  // namespace pellora::testing
