/*
 * Chooses fill and border colours for a glass surface from the colour scheme, the accent, hover
 * and emphasis, using a table of dark and light opacities, and paints them. The overloads without
 * a scheme read the current appearance on each call. The fractional overload blends the four
 * resting, hovered, plain and emphasised colours, so animated states pass smoothly between the
 * fixed looks.
 */
#include "app/views/kit/GlassSubtleSurface.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

#include "app/views/kit/Appearance.h"

namespace pellora {
namespace {

// Alpha for the dark scheme and for any other scheme.
struct Opacities {
  qreal dark;
  qreal light;
};

constexpr Opacities kEmphasizedHoveredFill{0.34, 0.22};
constexpr Opacities kEmphasizedFill{0.25, 0.15};
// The emphasised border has one strength; fill and border give it no hovered variant.
constexpr Opacities kEmphasizedBorder{0.52, 0.36};
constexpr Opacities kHoveredFill{0.18, 0.10};
constexpr Opacities kHoveredBorder{0.20, 0.10};
constexpr Opacities kRestingFill{0.10, 0.055};
constexpr Opacities kRestingBorder{0.10, 0.055};

QColor tinted(ColorScheme scheme, const QColor& accent, bool isEmphasized, Opacities opacities) {
  const bool dark = scheme == ColorScheme::dark;
  // Any scheme other than dark is treated as light and tinted with black.
  const QColor base = isEmphasized ? accent : (dark ? QColor(Qt::white) : QColor(Qt::black));
  return Appearance::withOpacity(base, dark ? opacities.dark : opacities.light);
}

}  // namespace

QColor GlassSubtleSurface::fill(ColorScheme scheme, const QColor& accent, bool isHovered,
                                bool isEmphasized) {
  if (isEmphasized) {
    return tinted(scheme, accent, true, isHovered ? kEmphasizedHoveredFill : kEmphasizedFill);
  }
  return tinted(scheme, accent, false, isHovered ? kHoveredFill : kRestingFill);
}

QColor GlassSubtleSurface::border(ColorScheme scheme, const QColor& accent, bool isHovered,
                                  bool isEmphasized) {
  if (isEmphasized) {
    return tinted(scheme, accent, true, kEmphasizedBorder);
  }
  return tinted(scheme, accent, false, isHovered ? kHoveredBorder : kRestingBorder);
}

namespace {

// Linear per-channel mix of non-premultiplied RGBA. An amount of 0 gives `from`, 1 gives `to`, and
// 0.5 between alphas 0.10 and 0.18 gives 0.14.
QColor blend(const QColor& from, const QColor& to, qreal amount) {
  const qreal keep = 1 - amount;
  return QColor::fromRgbF(static_cast<float>(from.redF() * keep + to.redF() * amount),
                          static_cast<float>(from.greenF() * keep + to.greenF() * amount),
                          static_cast<float>(from.blueF() * keep + to.blueF() * amount),
                          static_cast<float>(from.alphaF() * keep + to.alphaF() * amount));
}

void paintColours(QPainter& painter, const QPainterPath& shape, const QColor& fill,
                  const QColor& border) {
  // Saved and restored so the clip and render hint don't leak to the caller's later drawing.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(shape, fill);
  // A stroke twice as wide, clipped to the shape, leaves exactly the inner half.
  painter.setClipPath(shape, Qt::IntersectClip);
  // With a border width of 0.5 the pen is 1.0 wide; the clip removes the outer 0.5 and leaves the
  // inner border.
  painter.strokePath(shape, QPen(border, 2 * GlassSubtleSurface::kBorderWidth));
  painter.restore();
}

}  // namespace

void GlassSubtleSurface::paint(QPainter& painter, const QPainterPath& shape, ColorScheme scheme,
                               const QColor& accent, bool isHovered, bool isEmphasized) {
  paintColours(painter, shape, fill(scheme, accent, isHovered, isEmphasized),
               border(scheme, accent, isHovered, isEmphasized));
}

void GlassSubtleSurface::paint(QPainter& painter, const QPainterPath& shape, qreal hover,
                               bool isEmphasized) {
  // The bool becomes 0 or 1, the two ends of the blend, so the plain states take the same path as
  // the animated ones.
  paint(painter, shape, hover, isEmphasized ? qreal(1) : qreal(0));
}

void GlassSubtleSurface::paint(QPainter& painter, const QPainterPath& shape, qreal hover,
                               qreal emphasis) {
  const ColorScheme scheme = Appearance::colorScheme();
  const QColor accent = Appearance::accentColor();
  // Clamped so that an animation overshooting its range never extrapolates past the resting or
  // hovered colours.
  const qreal hovered = std::clamp<qreal>(hover, 0, 1);
  const qreal emphasised = std::clamp<qreal>(emphasis, 0, 1);
  // Bilinear mix: hover is blended within the plain pair and within the emphasised pair, then
  // emphasis is blended between the two results.
  const auto look = [&](const auto& colour) {
    return blend(blend(colour(false, false), colour(true, false), hovered),
                 blend(colour(false, true), colour(true, true), hovered), emphasised);
  };
  paintColours(painter, shape, look([&](bool isHovered, bool isEmphasized) {
                 return fill(scheme, accent, isHovered, isEmphasized);
               }),
               look([&](bool isHovered, bool isEmphasized) {
                 return border(scheme, accent, isHovered, isEmphasized);
               }));
}

void GlassSubtleSurface::paint(QPainter& painter, const QPainterPath& shape, bool isHovered,
                               bool isEmphasized) {
  paint(painter, shape, Appearance::colorScheme(), Appearance::accentColor(), isHovered,
        isEmphasized);
}

}  // namespace pellora
