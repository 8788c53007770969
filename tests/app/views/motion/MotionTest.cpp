/*
 * Checks the motion helpers in five areas. The Spring closed form is compared with an independent
 * numerical integration, and its overshoot and settling are tested. SpringAnimation must map
 * elapsed milliseconds through the spring onto its start and end values. Motion's global switch
 * and its owner-visibility rule must make changes jump straight to their end. The ease-out curve
 * must have the expected shape. Motion's enabled switch is global state shared with other tests,
 * so MotionTest turns it off and back on inside one test.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>
#include <numbers>

#include "app/views/motion/AnimatedValue.h"
#include "app/views/motion/Motion.h"
#include "app/views/motion/Spring.h"
#include "app/views/motion/SpringAnimation.h"

namespace pellora {
namespace {

// Integrates x'' = -k (x - 1) - c x' from rest at 0 with a fine fourth-order Runge-Kutta step,
// independently of the closed form.
double integratedSpring(double response, double damping, double seconds) {
  // omega = 2π/response makes response the period of the undamped oscillation, and c =
  // 2·damping·omega makes damping 1 the critical case; for response 0.24, omega ≈ 26.18 and k ≈
  // 685.4.
  const double omega = 2 * std::numbers::pi / response;
  const double k = omega * omega;
  const double c = 2 * damping * omega;
  const auto acceleration = [&](double x, double v) { return -k * (x - 1) - c * v; };
  // At 1e-5 s per step, 0.35 s takes 35000 fourth-order steps, whose error lies far below the 1e-6
  // tolerance the test compares with.
  constexpr double kStep = 1e-5;
  double x = 0;
  double v = 0;
  // The half-step margin absorbs rounding in the accumulated t, so about seconds/kStep steps run;
  // seconds 0 runs none and returns the rest position 0.
  for (double t = 0; t < seconds - kStep / 2; t += kStep) {
    // Classic Runge-Kutta stages for the first-order pair (x, v): slopes at the start, twice at
    // the midpoint, and at the end, blended 1:2:2:1.
    const double k1x = v;
    const double k1v = acceleration(x, v);
    const double k2x = v + kStep / 2 * k1v;
    const double k2v = acceleration(x + kStep / 2 * k1x, v + kStep / 2 * k1v);
    const double k3x = v + kStep / 2 * k2v;
    const double k3v = acceleration(x + kStep / 2 * k2x, v + kStep / 2 * k2v);
    const double k4x = v + kStep * k3v;
    const double k4v = acceleration(x + kStep * k3x, v + kStep * k3v);
    x += kStep / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
    v += kStep / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
  }
  return x;
}

TEST(SpringTest, ClosedFormFollowsTheEquationOfMotion) {
  // The pairs cover underdamped, critical (1.0), overdamped (1.6) and lightly damped (0.2)
  // springs, so each regime of the closed form is compared.
  const std::pair<double, double> springs[] = {{0.24, 0.68}, {0.14, 0.74}, {0.16, 0.78},
                                               {0.3, 1.0},   {0.3, 1.6},   {0.5, 0.2}};
  for (const auto& [response, damping] : springs) {
    const Spring spring(response, damping);
    // t = 0 checks that the spring starts at rest at 0, as the integration does.
    for (double t : {0.0, 0.01, 0.05, 0.1, 0.2, 0.35}) {
      EXPECT_NEAR(spring.value(t), integratedSpring(response, damping, t), 1e-6)
          << response << " " << damping << " at " << t;
    }
  }
}

TEST(SpringTest, UnderdampedSpringsOvershootAndAllSettle) {
  const Spring bouncy(0.24, 0.68);
  double peak = 0;
  // Sampled every millisecond for half a second; with damping 0.68 the peak must pass the target
  // by more than 1%.
  for (double t = 0; t < 0.5; t += 0.001) {
    peak = std::max(peak, bouncy.value(t));
  }
  EXPECT_GT(peak, 1.01);
  const Spring critical(0.24, 1.0);
  // A critically damped spring must never pass its target during the first second.
  for (double t = 0; t < 1; t += 0.001) {
    EXPECT_LE(critical.value(t), 1.0);
  }
  // Spring(-1, -1) is included so that even nonsensical parameters yield a finite, positive
  // settling time under 10 s.
  for (const Spring& spring : {bouncy, critical, Spring(0.24, 2.0), Spring(-1, -1)}) {
    const double settled = spring.settlingDuration();
    EXPECT_GT(settled, 0);
    EXPECT_LT(settled, 10);
    // For a whole second after settling, each spring stays within kRestTolerance of 1.
    for (double t = settled; t < settled + 1; t += 0.01) {
      EXPECT_NEAR(spring.value(t), 1.0, Spring::kRestTolerance);
    }
  }
}

TEST(SpringAnimationTest, ElapsedTimeIsMappedThroughTheSpring) {
  const Spring spring(0.24, 0.68);
  SpringAnimation animation(spring);
  animation.setStartValue(10.0);
  animation.setEndValue(20.0);
  // The duration is the settling time in milliseconds, rounded up.
  EXPECT_EQ(animation.duration(), static_cast<int>(std::ceil(spring.settlingDuration() * 1000)));
  for (int ms : {0, 16, 50, 120, 200}) {
    animation.setCurrentTime(ms);
    // Progress comes from the spring at elapsed seconds and is scaled onto 10→20, so progress 0.5
    // would give 15.
    EXPECT_NEAR(animation.currentValue().toDouble(), 10 + 10 * spring.value(ms / 1000.0), 1e-9)
        << ms;
  }
  // At its duration the animation yields exactly the end value, although the spring there is only
  // within tolerance of 1.
  animation.setCurrentTime(animation.duration());
  EXPECT_DOUBLE_EQ(animation.currentValue().toDouble(), 20.0);
}

TEST(MotionTest, OffscreenAndSwitchedOffChangesJumpToTheirEnd) {
  EXPECT_FALSE(Motion::animationsEnabled()) << "the suite runs offscreen";
  QObject owner;
  double applied = 0;
  // With no animation running, animate returns null and hands the end value to the callback at
  // once.
  const auto* animation = Motion::animate(&owner, 0.0, 5.0, Transition::spring(0.24, 0.7),
                                          [&](const QVariant& v) { applied = v.toDouble(); });
  EXPECT_EQ(animation, nullptr);
  EXPECT_EQ(applied, 5.0);

  Motion::setAnimationsEnabled(false);
  AnimatedValue value(1.0);
  int changes = 0;
  // Switched off, animateTo sets the target immediately and calls the change callback once.
  value.animateTo(0.5, Transition::easeOut(0.16), &owner, [&] { ++changes; });
  EXPECT_EQ(value.value(), 0.5);
  EXPECT_EQ(changes, 1);
  value.animateTo(0.5, Transition::easeOut(0.16), &owner, [&] { ++changes; });
  EXPECT_EQ(changes, 1) << "the same target again changes nothing";
  // The switch is global, so it is set back on before the test ends.
  Motion::setAnimationsEnabled(true);
}

TEST(MotionTest, OnlyOwnersThatCanBeSeenAnimate) {
  QObject plain;
  QWidget window;
  auto* child = new QWidget(&window);
  // A plain QObject has no visibility to check, so it animates; null never does.
  EXPECT_TRUE(Motion::animatesOwner(&plain)) << "not a view: nothing to tell";
  EXPECT_FALSE(Motion::animatesOwner(nullptr));
  // A widget animates only while it and its window are shown; hiding the window stops its children
  // too.
  EXPECT_FALSE(Motion::animatesOwner(&window)) << "never shown";
  EXPECT_FALSE(Motion::animatesOwner(child));
  window.show();
  EXPECT_TRUE(Motion::animatesOwner(&window));
  EXPECT_TRUE(Motion::animatesOwner(child));
  window.hide();
  EXPECT_FALSE(Motion::animatesOwner(child)) << "its window hidden again";
}

TEST(MotionTest, EaseOutStartsFastAndEndsAtOne) {
  const QEasingCurve curve = Motion::easeOutCurve();
  EXPECT_NEAR(curve.valueForProgress(0), 0, 1e-6);
  EXPECT_NEAR(curve.valueForProgress(1), 1, 1e-6);
  // Ease-out: at a quarter of the time the curve is already more than 0.35 of the way.
  EXPECT_GT(curve.valueForProgress(0.25), 0.25 + 0.1);
  EXPECT_GT(curve.valueForProgress(0.5), curve.valueForProgress(0.25));
}

}  // namespace
}  // namespace pellora
