#pragma once

#include <QAbstractButton>

#include <functional>

#include "app/views/motion/AnimatedValue.h"

namespace pellora {

// The small on/off switch of the settings window: a capsule, accent-coloured when on, with a
// white knob that springs to the right when on and to the left when off. It shows `isOn` and
// does not change it itself: pressing only calls the action, whose owner sets the new state.
class CompactSwitch : public QAbstractButton {
 public:
  static constexpr QSizeF kTrackSize{34, 19};
  static constexpr qreal kKnobSide = 15;
  static constexpr qreal kKnobTravel = 7.5;
  // Room around the track for the ring it shows while it has the keyboard focus.
  static constexpr qreal kFocusMargin = 3;

  explicit CompactSwitch(bool isOn = false, QWidget* parent = nullptr);

  bool isOn() const { return isOn_; }
  void setIsOn(bool isOn);
  void setAction(std::function<void()> action) { action_ = std::move(action); }
  // Where the knob's centre is now, relative to the capsule's centre.
  qreal knobOffset() const { return knobOffset_.value(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& position) const override;

 private:
  QRectF trackRect() const;

  bool isOn_;
  std::function<void()> action_;
  AnimatedValue knobOffset_;
};

}  // namespace pellora
