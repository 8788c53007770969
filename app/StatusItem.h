#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/StatusMenuRow.h"
#include "core/base/IconBitmap.h"
#include "core/base/Rect.h"

namespace pellora {

// The program's own item in the system's status area.
//
// Threading: main queue only; `onClick` and the menu's handler run on the main queue.
class StatusItem {
 public:
  virtual ~StatusItem() = default;

  // `menuRequest`: a right click, or a left click with Control held.
  std::function<void(bool menuRequest)> onClick;
  // The desktop started or stopped showing the item (a tray came or went).
  std::function<void()> onShownChanged;

  // Whether some part of the desktop shows the item now.
  virtual bool isShown() const = 0;

  // A mask image, tinted for the status area's background.
  virtual void setImage(const IconBitmap& mask) = 0;
  virtual void setToolTip(const std::string& text) = 0;
  // The item's frame on screen (bottom-left origin, y up), when the status area shows it.
  virtual std::optional<Rect> buttonWindowFrame() const = 0;
  // Shows a menu of these rows at the item, built now and dropped once it closes.
  virtual void showMenu(const std::vector<StatusMenuRow>& rows,
                        std::function<void(StatusMenuAction)> onChoose) = 0;
};

}  // namespace pellora
