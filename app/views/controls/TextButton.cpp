/*
 * Makes a painted button that shows a text from a callback, in the font for the current language,
 * and sizes itself to that text plus padding. refresh reads the text again, updates the accessible
 * name and the preferred size, and repaints. The paint draws either an accent fill or a bordered
 * light fill, dimmed while pressed, then the centred text.
 */
#include "app/views/controls/TextButton.h"

#include <QPainter>

#include <cmath>

#include "app/views/kit/Appearance.h"
#include "app/views/kit/SurfacePainter.h"
#include "app/views/kit/ViewFonts.h"

namespace pellora {
namespace {

constexpr qreal kPoints = 11;
constexpr QSizeF kPadding{8, 3};
constexpr qreal kRadius = 5;
constexpr qreal kPressedOpacity = 0.85;

}  // namespace

TextButton::TextButton(std::function<std::string()> text,
                       std::function<ResolvedLanguage()> language, bool prominent, QWidget* parent)
    : PaintedButton({}, parent),
      text_(std::move(text)),
      language_(std::move(language)),
      prominent_(prominent) {
  // Fixed in both directions, so layouts keep the button at the measured size of its text.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFocusRadius(kRadius);
  // The base class receives an empty paint and the real one is set here, because the lambda calls
  // a member of this object.
  setPaint([this](QPainter& painter, const PaintedButton&) { paintButton(painter); });
  refresh();
}

void TextButton::refresh() {
  const QFontMetricsF metrics(
      ViewFonts::system(kPoints, QFont::Medium, ViewFonts::Design::standard, language_()));
  const QString shown = text();
  setAccessibleName(shown);
  // Text 40 wide and 14 high gives ceil(40 + 16) = 56 by ceil(14 + 6) = 20. Rounding up keeps the
  // text from being cut off.
  setPreferredSize(
      QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(shown) + 2 * kPadding.width())),
            static_cast<int>(std::ceil(metrics.height() + 2 * kPadding.height()))));
  update();
}

void TextButton::paintButton(QPainter& painter) const {
  const QPainterPath shape =
      SurfacePainter::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius);
  const qreal opacity = isDown() ? kPressedOpacity : 1.0;
  if (prominent_) {
    SurfacePainter::paint(painter, shape,
                          Appearance::withOpacity(Appearance::accentColor(), opacity),
                          Qt::transparent, 0);
  } else {
    const bool dark = Appearance::colorScheme() == ColorScheme::dark;
    SurfacePainter::paint(painter, shape,
                          dark ? Appearance::withOpacity(Qt::white, isDown() ? 0.2 : 0.12)
                               : Appearance::withOpacity(Qt::white, opacity),
                          Appearance::withOpacity(Appearance::primary(), 0.16), 0.6);
  }
  painter.setFont(
      ViewFonts::system(kPoints, QFont::Medium, ViewFonts::Design::standard, language_()));
  // White text reads on the accent fill; the bordered style uses the scheme's label colour.
  painter.setPen(prominent_ ? QColor(Qt::white) : Appearance::primary());
  painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace pellora
