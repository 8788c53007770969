#pragma once

namespace pellora {

// A damped spring of unit mass from rest at 0 towards 1, given by its response (the period of
// the undamped oscillation, in seconds) and its damping fraction (1 is critical damping, below
// overshoots). `value` is the closed-form solution of the spring's equation of motion.
class Spring {
 public:
  // Non-positive responses and negative damping fractions are clamped to the smallest sane
  // values, so every spring comes to rest.
  Spring(double response, double dampingFraction);

  double response() const { return response_; }
  double dampingFraction() const { return dampingFraction_; }

  // Progress at `seconds` after the start: 0 at the start, 1 at rest, above 1 while overshooting.
  double value(double seconds) const;

  // The time after which the progress stays within `kRestTolerance` of 1.
  double settlingDuration() const;

  static constexpr double kRestTolerance = 0.001;

 private:
  double response_;
  double dampingFraction_;
};

}  // namespace pellora
