/*
 * Implements a text widget whose font, size hints and painting all come from its style, language
 * and line mode. Every setter that can change the font or line mode calls updateGeometry, so the
 * layout asks for the hints again, and then calls update to repaint. In wrapped mode sizeHint,
 * heightForWidth, isTruncated and paintEvent all measure through wrappedBounds, so they agree on
 * the capped height.
 */
#include "app/views/kit/ViewLabel.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace pellora {

ViewLabel::ViewLabel(Style style, std::function<QColor()> colour, QWidget* parent)
    : QWidget(parent), style_(style), language_(L10n::current().lang), colour_(std::move(colour)) {
  setFont(textFont());
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ViewLabel::setText(const QString& text) {
  // Setting equal text returns early, so it causes no relayout.
  if (text == text_) {
    return;
  }
  text_ = text;
  updateGeometry();
  update();
}

void ViewLabel::setStyle(Style style) {
  style_ = style;
  refreshFont();
}

void ViewLabel::setColour(std::function<QColor()> colour) {
  colour_ = std::move(colour);
  update();
}

void ViewLabel::setLines(Lines lines, int maxLines) {
  lines_ = lines;
  maxLines_ = maxLines;
  // The ignored horizontal policy is kept for truncatedTail: the layout may give it any width, and
  // paintEvent elides the tail to fit.
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  if (lines == Lines::one) {
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
  } else if (lines == Lines::wrapped) {
    // The height follows the width: a fixed vertical policy would cap it at one line.
    policy = QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
  }
  setSizePolicy(policy);
  updateGeometry();
}

void ViewLabel::setLanguage(ResolvedLanguage language) {
  if (language != language_) {
    language_ = language;
    refreshFont();
  }
}

void ViewLabel::setLanguageOfAll(QWidget& root, ResolvedLanguage language) {
  // No meta-object of its own: the widgets are told apart by their C++ type.
  for (QWidget* child : root.findChildren<QWidget*>()) {
    // findChildren searches recursively, so labels nested at any depth are reached.
    if (auto* label = dynamic_cast<ViewLabel*>(child)) {
      label->setLanguage(language);
    }
  }
}

void ViewLabel::refreshFont() {
  setFont(textFont());
  updateGeometry();
  update();
}

QFont ViewLabel::textFont() const {
  if (style_.monospaced) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Only the size comes from the view font, so a monospaced label of 12 points is as large as a
    // proportional one of 12 points.
    font.setPointSizeF(
        ViewFonts::system(style_.points, style_.weight, style_.design, language_).pointSizeF());
    font.setWeight(style_.weight);
    return font;
  }
  return ViewFonts::system(style_.points, style_.weight, style_.design, language_);
}

bool ViewLabel::isTruncated() const {
  const QFontMetricsF metrics(font());
  if (lines_ == Lines::wrapped) {
    return wrappedBounds(width()).height() > height() + 0.5;
  }
  // The half-pixel margin absorbs fractional metrics against whole-pixel widget sizes. For
  // example, an advance of 80.3 in a width of 80 still counts as shown whole.
  return metrics.horizontalAdvance(text_) > width() + 0.5 ||
         std::ceil(metrics.height()) > height() + 0.5;
}

QSize ViewLabel::sizeHint() const {
  const QFontMetricsF metrics(font());
  const int height = static_cast<int>(std::ceil(metrics.height()));
  // The width is rounded up so the whole text fits: an advance of 83.2 gives a width of 84.
  const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(text_)));
  if (lines_ == Lines::wrapped) {
    return {width, heightForWidth(width)};
  }
  return {width, height};
}

QSize ViewLabel::minimumSizeHint() const {
  if (lines_ == Lines::one) {
    return sizeHint();
  }
  const QFontMetricsF metrics(font());
  // Truncated and wrapped labels may shrink to zero width, but they always keep one line of
  // height.
  return {0, static_cast<int>(std::ceil(metrics.height()))};
}

QRect ViewLabel::wrappedBounds(int width) const {
  const QFontMetrics metrics(font());
  // The very tall box keeps the height from limiting the wrap. Using a width of at least 1 keeps
  // the box from being empty.
  QRect bounds = metrics.boundingRect(QRect(0, 0, std::max(width, 1), 100000),
                                      Qt::TextWordWrap | Qt::AlignLeft, text_);
  if (maxLines_ > 0) {
    // With maxLines 2 and a line spacing of 16, a text that wraps to five lines reports a height
    // of 32.
    bounds.setHeight(std::min(bounds.height(), maxLines_ * metrics.lineSpacing()));
  }
  return bounds;
}

int ViewLabel::heightForWidth(int width) const {
  if (lines_ != Lines::wrapped) {
    return QWidget::heightForWidth(width);
  }
  // The height is at least one line, so empty text still keeps its row.
  return std::max(wrappedBounds(width).height(), QFontMetrics(font()).height());
}

void ViewLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font());
  painter.setPen(colour_ ? colour_() : palette().color(QPalette::WindowText));
  if (lines_ == Lines::wrapped) {
    // Clipping to the capped height stops lines past maxLines from being drawn, even partly.
    painter.setClipRect(QRect(QPoint(0, 0), QSize(width(), wrappedBounds(width()).height())));
    painter.drawText(rect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text_);
    return;
  }
  const QFontMetricsF metrics(font());
  const QString shown =
      lines_ == Lines::truncatedTail ? metrics.elidedText(text_, Qt::ElideRight, width()) : text_;
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

}  // namespace pellora
