/*
 * Paints a small button of one of four kinds; the kind is fixed at construction and decides the
 * cursor, size policy, padding, background and text alignment. setTitle and setLeadingSymbol
 * change the measured content and request a new layout, while setColor only repaints. contentWidth
 * and padding feed both sizeHint and isElided, and paintEvent lays the parts out from the same
 * numbers.
 */
#include "app/views/panel/PanelTextButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "app/views/kit/Appearance.h"
#include "app/views/kit/SymbolPainter.h"

namespace pellora {
namespace {

// The smallest bordered control: a capsule 16 high with 7 of padding beside the title.
constexpr qreal kSmallControlHeight = 16;
constexpr qreal kSmallControlPadding = 7;
constexpr qreal kBorderedFillOpacity = 0.1;
constexpr qreal kPressedOpacity = 0.7;
constexpr qreal kSymbolSpacing = 4;
constexpr qreal kPlainLeadingPadding = 2;

}  // namespace

PanelTextButton::PanelTextButton(Kind kind, QWidget* parent)
    : QAbstractButton(parent), kind_(kind) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  setCursor(kind == Kind::link ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // Plain buttons stretch horizontally in a layout; the other kinds keep exactly their size hint.
  setSizePolicy(kind == Kind::plain ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                QSizePolicy::Fixed);
}

void PanelTextButton::setTitle(const QString& title, const QFont& font) {
  title_ = title;
  font_ = font;
  updateGeometry();
  update();
}

void PanelTextButton::setLeadingSymbol(std::string name, qreal points) {
  symbol_ = std::move(name);
  symbolPoints_ = points;
  updateGeometry();
  update();
}

void PanelTextButton::setColor(const QColor& colour) {
  colour_ = colour;
  update();
}

qreal PanelTextButton::padding() const {
  switch (kind_) {
    case Kind::bordered:
    case Kind::prominent:
      return kSmallControlPadding;
    case Kind::plain:
      return kPlainLeadingPadding;
    case Kind::link:
      return 0;
  }
  // Reached only for a value outside the four enumerators.
  return 0;
}

qreal PanelTextButton::contentWidth() const {
  qreal width = QFontMetricsF(font_).horizontalAdvance(title_);
  if (!symbol_.empty()) {
    width += symbolPoints_ + kSymbolSpacing;
  }
  return width;
}

bool PanelTextButton::isElided() const {
  const qreal trailing = kind_ == Kind::plain ? 0 : padding();
  // Returns true when the content and paddings exceed the current width by more than half a pixel,
  // a margin that absorbs rounding of fractional text widths.
  return contentWidth() + padding() + trailing > width() + 0.5;
}

QSize PanelTextButton::sizeHint() const {
  const qreal trailing = kind_ == Kind::plain ? 0 : padding();
  const qreal textHeight = QFontMetricsF(font_).height();
  const bool isControl = kind_ == Kind::bordered || kind_ == Kind::prominent;
  const qreal height = isControl ? std::max(kSmallControlHeight, textHeight) : textHeight;
  // A bordered title 40 wide measures 40 + 7 + 7 = 54, while a plain one measures 40 + 2 because
  // it has no trailing padding.
  return QSize(static_cast<int>(std::ceil(contentWidth() + padding() + trailing)),
               static_cast<int>(std::ceil(height)));
}

void PanelTextButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (isDown()) {
    painter.setOpacity(kPressedOpacity);
  }
  const QRectF bounds(rect());
  // An invalid colour, the default until setColor is called, means the scheme's primary colour.
  QColor text = colour_.isValid() ? colour_ : Appearance::primary();
  if (kind_ == Kind::bordered || kind_ == Kind::prominent) {
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    if (kind_ == Kind::prominent) {
      painter.fillPath(capsule, Appearance::accentColor());
      // Text on the accent fill is always white, overriding any colour from setColor.
      text = Qt::white;
    } else {
      painter.fillPath(capsule,
                       Appearance::withOpacity(Appearance::primary(), kBorderedFillOpacity));
    }
  }
  qreal x = padding();
  if (!symbol_.empty()) {
    SymbolPainter::paint(painter, QPointF(x + symbolPoints_ / 2, bounds.center().y()), symbol_,
                         symbolPoints_, text, QFont::DemiBold);
    x += symbolPoints_ + kSymbolSpacing;
  }
  painter.setFont(font_);
  // Links are drawn in the accent colour whatever colour is set.
  painter.setPen(kind_ == Kind::link ? Appearance::accentColor() : text);
  const Qt::Alignment alignment =
      (kind_ == Kind::plain ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
  // Plain text starts after the padding and symbol and runs to the right edge, left-aligned; the
  // other kinds centre it between both paddings.
  const QRectF textRect =
      kind_ == Kind::plain ? bounds.adjusted(x, 0, 0, 0) : bounds.adjusted(x, 0, -padding(), 0);
  painter.drawText(textRect, alignment, title_);
}

}  // namespace pellora
