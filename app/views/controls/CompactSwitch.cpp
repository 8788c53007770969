/*
 * Draws a small on/off switch as a capsule track with a round white knob whose horizontal offset
 * is an animated value. The fill colour follows isOn_ at once, while the knob springs to its new
 * place over several repaints after setIsOn. A click only calls the stored action; the owner is
 * expected to call setIsOn with the new state. Only presses inside the capsule shape count, and a
 * focus ring is painted around the track while it has keyboard focus.
 */
#include "app/views/controls/CompactSwitch.h"

#include <QPainter>
#include <QPainterPath>

#include "app/views/controls/FocusRing.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/DropShadow.h"
#include "app/views/kit/SurfacePainter.h"
#include "app/views/motion/Motion.h"

namespace pellora {
namespace {

constexpr double kSpringResponse = 0.22;
constexpr double kSpringDamping = 0.84;
constexpr qreal kOffTrackOpacityDark = 0.22;
constexpr qreal kOffTrackOpacityLight = 0.15;
constexpr qreal kKnobShadowOpacity = 0.18;
constexpr qreal kKnobShadowRadius = 1.5;
constexpr qreal kKnobShadowOffsetY = 0.8;

qreal offsetFor(bool isOn) {
  // With a 34 by 19 track and a 15-pixel knob, an offset of 7.5 leaves 17 − 15 = 2 pixels between
  // the knob and the track's end, the same as above and below it.
  return isOn ? CompactSwitch::kKnobTravel : -CompactSwitch::kKnobTravel;
}

}  // namespace

CompactSwitch::CompactSwitch(bool isOn, QWidget* parent)
    : QAbstractButton(parent), isOn_(isOn), knobOffset_(offsetFor(isOn)) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(QStringLiteral("switch"));
  // Pressing never toggles isOn_ here; the action owner decides the new state.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (action_) {
      action_();
    }
  });
}

void CompactSwitch::setIsOn(bool isOn) {
  if (isOn == isOn_) {
    return;
  }
  isOn_ = isOn;
  // Each animation step repaints through the callback; the update below repaints at once so the
  // fill colour changes before the knob has moved.
  knobOffset_.animateTo(offsetFor(isOn), Transition::spring(kSpringResponse, kSpringDamping), this,
                        [this] { update(); });
  update();
}

QSize CompactSwitch::sizeHint() const {
  // 34 + 6 by 19 + 6, that is 40 by 25, leaving room for the focus ring on every side.
  return (kTrackSize + 2 * QSizeF(kFocusMargin, kFocusMargin)).toSize();
}

QRectF CompactSwitch::trackRect() const {
  return QRectF(QPointF(0, 0), kTrackSize)
      .translated(QRectF(rect()).center() - QPointF(kTrackSize.width(), kTrackSize.height()) / 2);
}

bool CompactSwitch::hitButton(const QPoint& position) const {
  const QRectF track = trackRect();
  // Clicks in the focus margin or outside the capsule's rounded ends do not press the switch.
  return SurfacePainter::roundedRect(track, track.height() / 2).contains(position);
}

void CompactSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF track = trackRect();
  const bool dark = Appearance::colorScheme() == ColorScheme::dark;
  const QColor fill =
      isOn_ ? Appearance::accentColor()
            : Appearance::withOpacity(Appearance::primary(),
                                      dark ? kOffTrackOpacityDark : kOffTrackOpacityLight);
  painter.fillPath(SurfacePainter::roundedRect(track, track.height() / 2), fill);

  const QPointF centre = track.center() + QPointF(knobOffset_.value(), 0);
  QPainterPath knob;
  knob.addEllipse(centre, kKnobSide / 2, kKnobSide / 2);
  // The shadow is drawn before the white knob, so the knob covers it and only its offset edge
  // shows.
  SurfacePainter::paintShadow(painter, knob,
                              {Appearance::withOpacity(Qt::black, kKnobShadowOpacity),
                               kKnobShadowRadius, kKnobShadowOffsetY});
  painter.fillPath(knob, Qt::white);
  if (hasFocus()) {
    FocusRing::paint(painter,
                     track.adjusted(-kFocusMargin, -kFocusMargin, kFocusMargin, kFocusMargin),
                     FocusRing::kRound);
  }
}

}  // namespace pellora
