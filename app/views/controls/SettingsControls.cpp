/*
 * Builds three small widgets for the settings pages: a fixed-size widget that only runs a paint
 * function, a one-pixel divider line and an eight-spoke spinner. Each factory returns a new
 * parentless widget, so the layout or parent it is added to takes ownership.
 */
#include "app/views/controls/SettingsControls.h"

#include <QPainter>
#include <QTimer>

#include "app/views/kit/Appearance.h"
#include "app/views/motion/Motion.h"

namespace pellora {
namespace {

constexpr qreal kDividerOpacity = 0.45;
constexpr int kSpinnerSide = 14;
constexpr int kSpinnerStepMs = 80;

class Painted : public QWidget {
 public:
  Painted(QSize size, std::function<void(QPainter&, const QRectF&)> paint)
      : paint_(std::move(paint)) {
    setFixedSize(size);
    // Clicks pass through to whatever lies beneath, so a painted decoration never takes a press
    // from the control it sits on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint_(painter, rect());
  }

 private:
  std::function<void(QPainter&, const QRectF&)> paint_;
};

class Divider : public QWidget {
 public:
  Divider() {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::withOpacity(Appearance::color(SystemColor::separator),
                                                     kDividerOpacity));
  }
};

class Spinner : public QWidget {
 public:
  Spinner() {
    setFixedSize(kSpinnerSide, kSpinnerSide);
    // With animations off no timer is made, so the spinner paints once at step 0 and never turns.
    if (Motion::animationsEnabled()) {
      timer_ = new QTimer(this);
      timer_->setInterval(kSpinnerStepMs);
      connect(timer_, &QTimer::timeout, this, [this] {
        // Cycles through 0 to 7, one step per spoke.
        step_ = (step_ + 1) % 8;
        update();
      });
    }
  }

 protected:
  // It turns only while it can be seen: the settings window is made at launch with the spinner
  // hidden, and a timer running regardless would wake the idle program a dozen times a second.
  void showEvent(QShowEvent*) override {
    if (timer_) {
      timer_->start();
    }
  }
  void hideEvent(QHideEvent*) override {
    if (timer_) {
      timer_->stop();
    }
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The extra half point moves the origin from the centre pixel to the true middle of the
    // 14-point square.
    painter.translate(rect().center() + QPointF(0.5, 0.5));
    for (int i = 0; i < 8; ++i) {
      // Opacity runs from 0.25 at the spoke numbered step_ up to 1.0 at the spoke just before it.
      // With step_ 2, spoke 2 gets 0.25, spoke 3 about 0.36 and spoke 1 gets 1.0. Each step moves
      // the faint spoke on by 45 degrees.
      const qreal opacity = 0.25 + 0.75 * ((i + 8 - step_) % 8) / 7.0;
      painter.setPen(QPen(Appearance::withOpacity(Appearance::secondary(), opacity), 1.6,
                          Qt::SolidLine, Qt::RoundCap));
      // Each spoke is a short radial line from 3.5 to 6 points out, drawn pointing up; the
      // rotation after it turns the painter for the next spoke.
      painter.drawLine(QPointF(0, -3.5), QPointF(0, -6));
      painter.rotate(45);
    }
  }

 private:
  QTimer* timer_ = nullptr;
  int step_ = 0;
};

}  // namespace

QWidget* SettingsControls::paintedWidget(QSize size,
                                         std::function<void(QPainter&, const QRectF&)> paint) {
  return new Painted(size, std::move(paint));
}

QWidget* SettingsControls::divider() {
  return new Divider;
}

QWidget* SettingsControls::spinner() {
  return new Spinner;
}

}  // namespace pellora
