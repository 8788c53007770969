/*
 * Evaluates a damped spring's step response in closed form and finds by sampling when it settles.
 * The constructor's clamps keep response and damping positive, so none of the divisions below can
 * divide by zero.
 */
#include "app/views/motion/Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pellora {
namespace {

constexpr double kMinimumResponse = 0.001;
constexpr double kMinimumDamping = 0.01;
// Springs are sampled at this step to find their rest, up to the longest motion a view may run.
constexpr double kSettlingStep = 0.001;
constexpr double kLongestSettling = 10.0;

}  // namespace

Spring::Spring(double response, double dampingFraction)
    : response_(std::max(response, kMinimumResponse)),
      dampingFraction_(std::max(dampingFraction, kMinimumDamping)) {}

double Spring::value(double seconds) const {
  if (seconds <= 0) {
    return 0;
  }
  const double t = seconds;
  // For Transition::spring(0.24, 0.84), omega is about 26.18 rad/s and zeta is 0.84, which is
  // below 1. So the underdamped branch runs, with damped about 14.2.
  const double omega = 2 * std::numbers::pi / response_;
  const double zeta = dampingFraction_;
  if (zeta < 1) {
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    const double decay = std::exp(-zeta * omega * t);
    return 1 - decay * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
  }
  if (zeta == 1) {
    return 1 - std::exp(-omega * t) * (1 + omega * t);
  }
  const double root = omega * std::sqrt(zeta * zeta - 1);
  const double fast = -zeta * omega - root;
  const double slow = -zeta * omega + root;
  // Two real roots: at t = 0 the fraction equals 1, so this branch also starts at 0.
  return 1 - (fast * std::exp(slow * t) - slow * std::exp(fast * t)) / (fast - slow);
}

double Spring::settlingDuration() const {
  double lastOutside = 0;
  for (double t = 0; t <= kLongestSettling; t += kSettlingStep) {
    if (std::abs(1 - value(t)) >= kRestTolerance) {
      lastOutside = t;
    }
  }
  // Adding one step covers the last sample that was still outside. A spring that never settles
  // within 10 s reports about 10.
  return std::min(lastOutside + kSettlingStep, kLongestSettling);
}

}  // namespace pellora
