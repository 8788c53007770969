#pragma once

#include <QVariantAnimation>

#include "app/views/motion/Spring.h"

namespace pellora {

// A value animation that follows a spring: it runs for the spring's settling duration and maps
// the elapsed time through the spring's closed form, so the value overshoots and settles like
// the spring. Values Qt interpolates (numbers, points, sizes, rectangles, colours) overshoot
// linearly past the end value.
class SpringAnimation final : public QVariantAnimation {
 public:
  explicit SpringAnimation(Spring spring, QObject* parent = nullptr);

  const Spring& spring() const { return spring_; }

 protected:
  QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;

 private:
  Spring spring_;
};

}  // namespace pellora
