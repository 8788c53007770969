#pragma once

#include <functional>
#include <optional>

#include "core/base/Rect.h"
#include "core/base/Size.h"

namespace pellora {

// The floating panel's window, as the application delegate drives it. Sizes include the
// transparent margin around the visible card; geometry has its origin at the bottom left.
//
// Threading: main queue only; the callbacks run on the main queue.
class PanelWindow {
 public:
  static constexpr double outerShadowPadding = 44;

  virtual ~PanelWindow() = default;

  // Escape while the panel has the keyboard.
  std::function<void()> onEscapePressed;
  // A click outside the visible card (the transparent margin counts as outside), or another
  // window becoming active.
  std::function<void()> onOutsideClick;
  // While open the panel may hold the pointer and the keyboard: a press on the status item and
  // the global shortcut then reach the panel, which hands them on here.
  std::function<void(bool menuRequest)> onStatusItemClick;
  std::function<void()> onShortcutPressed;

  virtual void showAnchored(Size size, std::optional<Rect> anchorRect, Rect visibleFrame) = 0;
  // Does nothing when both sides are within half a point of the size last applied.
  virtual void resizeAndReanchor(Size size, std::optional<Rect> anchorRect, Rect visibleFrame,
                                 bool animated = true) = 0;
  virtual void hideImmediately() = 0;
  virtual bool isVisible() const = 0;
  // Draws the panel once, out of sight, so the first real opening paints at once.
  virtual void prewarmGPU() = 0;
  // True once after the window system closed the panel because of a press on the status item
  // (before the panel held the pointer): that press has closed the panel already and must not
  // open it again.
  virtual bool takeStatusItemPress() = 0;
  // The content's height when laid out `width` wide; nothing while the panel has no content.
  virtual std::optional<double> fittingHeight(double width) = 0;
};

}  // namespace pellora
