#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/PanelWindow.h"

class QRect;
class QTimer;

namespace pellora {

// The borderless panel that drops down under the status item. The window is the card plus a
// transparent margin of `outerShadowPadding` on every side, in which the content draws the card's
// shadow. It is a pop-up window: it holds the pointer and the keyboard while open, so a click
// anywhere else, the transparent margin included, reaches it and closes it, and the first click
// on a control acts at once.
//
// Transparency needs a compositing manager. Without one (nobody owns the screen's
// "_NET_WM_CM_S0" selection) the margin would show black, so the window is clipped to the card
// with a shape mask instead; the check runs at every opening, following a compositor that starts
// or stops.
class FloatingControlPanel final : public QWidget, public PanelWindow {
 public:
  static constexpr double kCardCornerRadius = 24;
  static constexpr double kMargin = 10;
  static constexpr double kTopGap = 6;
  // Half a point of change is layout noise, not a new size.
  static constexpr double kResizeTolerance = 0.5;
  // Quick tries for the first second (the shortcut's own key grab lasts until its keys are
  // released), then slower ones for as long as the panel is shown. Once taken, the pointer is
  // taken again at the slower pace.
  static constexpr int kGrabRetryMilliseconds = 25;
  static constexpr int kQuickGrabAttempts = 40;
  static constexpr int kSlowGrabRetryMilliseconds = 250;

  // Tells whether a compositing manager runs; the default asks the X server.
  using CompositorProbe = std::function<bool()>;

  explicit FloatingControlPanel(Size size, CompositorProbe compositorRunning = {});
  ~FloatingControlPanel() override;

  // The seam for the panel's content: the widget fills the whole window (margin included) and
  // is owned by the panel. Replaces the plain placeholder the panel starts with.
  void setContentWidget(QWidget* content);
  QWidget* contentWidget() const { return content_; }

  void showAnchored(Size size, std::optional<Rect> anchorRect, Rect visibleFrame) override;
  void resizeAndReanchor(Size size, std::optional<Rect> anchorRect, Rect visibleFrame,
                         bool animated = true) override;
  void hideImmediately() override;
  bool isVisible() const override;
  void prewarmGPU() override;
  bool takeStatusItemPress() override;
  std::optional<double> fittingHeight(double width) override;

  Size lastAppliedSize() const { return lastAppliedSize_; }
  bool isActivelyShown() const { return isActivelyShown_; }
  bool isClippedToCard() const { return clippedToCard_; }

  // A frame in bottom-up screen coordinates as a rectangle of Qt's desktop, whose primary
  // screen has the geometry `primary`.
  static QRect topDown(const Rect& frame, const QRect& primary);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void applyFrame(Size size, const std::optional<Rect>& anchorRect, const Rect& visibleFrame);
  void followCompositor();
  void expectStatusItemPressCopy();
  // Takes the pointer and the keyboard, trying again while the panel is shown when another
  // client holds them (the shortcut's own key grab until its keys are released).
  void takeGrabs();
  void installMonitors();
  void removeMonitors();
  bool handleMousePress(QEvent* event);
  bool handleKeyPress(QEvent* event);

  QWidget* content_ = nullptr;
  QTimer* grabRetry_ = nullptr;
  int grabAttemptsLeft_ = 0;
  bool grabsTaken_ = false;
  CompositorProbe compositorRunning_;
  Size lastAppliedSize_;
  std::optional<Rect> anchorRect_;
  bool isActivelyShown_ = false;
  bool monitorsInstalled_ = false;
  bool clippedToCard_ = false;
  bool closedByStatusItemPress_ = false;
};

}  // namespace pellora
