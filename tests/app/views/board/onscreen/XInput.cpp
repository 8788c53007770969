/*
 * Sends fake pointer and key events to the X server through XTest, on a connection of its own. It
 * flushes after each call so that the events leave at once instead of waiting in Xlib's buffer.
 */
#include "XInput.h"

// X11 after Qt: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace pellora::testing {

XInput::XInput(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

XInput::~XInput() {
  if (display_) {
    XCloseDisplay(display_);
  }
}

void XInput::moveTo(QPoint global) {
  // Screen -1 means the screen the pointer is on now. CurrentTime sends the event with no delay.
  XTestFakeMotionEvent(display_, -1, global.x(), global.y(), CurrentTime);
  XFlush(display_);
}

void XInput::pressButton() {
  // Button 1 is the primary button.
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XFlush(display_);
}

void XInput::releaseButton() {
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XFlush(display_);
}

// Looks up the keysym name, maps it to this server's keycode, then sends a press and a release, so
// the key is never left held down.
void XInput::tapKey(const char* keysymName) {
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysymName));
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XFlush(display_);
}

}  // namespace pellora::testing
