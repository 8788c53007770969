#pragma once

#include <vector>

#include "core/base/Rect.h"

namespace pellora {

// The displays attached now, in the platform's screen coordinates: origin at the bottom-left
// corner of the primary screen, y growing upwards.
//
// Threading: main queue only. The list is a snapshot; nothing throws.
class ScreenList {
 public:
  struct Screen {
    Rect frame;         // the whole display
    Rect visibleFrame;  // without the menu bar and the Dock

    bool operator==(const Screen&) const = default;
  };

  virtual ~ScreenList() = default;

  // The primary screen (the one with the menu bar) first; empty when no display is attached.
  virtual std::vector<Screen> screens() const = 0;
};

}  // namespace pellora
