/*
 * Builds a tinted, rounded banner row: a symbol, a title stacked over a description that both
 * wrap, and a text button whose clicks go to the optional onAction callback. The fill colour is
 * worked out once from the content's tint and fill opacity and painted behind the children.
 */
#include "app/views/panel/PanelBanner.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "app/views/kit/Appearance.h"
#include "app/views/kit/SymbolLabel.h"
#include "app/views/kit/ViewFonts.h"

namespace pellora {
namespace {

constexpr int kSpacing = 7;
constexpr int kTextSpacing = 1;
constexpr int kHorizontalPadding = 10;
constexpr int kVerticalPadding = 7;
constexpr qreal kCornerRadius = 12;
constexpr qreal kTitlePoints = 11;
constexpr qreal kDescriptionPoints = 9.5;
constexpr qreal kActionPoints = 11;

// Plain text format stops markup characters in banner strings from being read as rich text. The
// palette's WindowText role carries the colour.
QLabel* wrappingLabel(const QString& text, const QFont& font, const QColor& colour,
                      QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

}  // namespace

// Only the title label is kept as a member, for title(); the description label is owned only
// through its parent.
PanelBanner::PanelBanner(const Content& content, QWidget* parent)
    : QWidget(parent),
      title_(wrappingLabel(content.title, ViewFonts::system(kTitlePoints, QFont::DemiBold),
                           Appearance::primary(), this)),
      action_(new PanelTextButton(content.actionKind, this)),
      fill_(Appearance::withOpacity(content.tint, content.fillOpacity)) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding,
                          kVerticalPadding);
  row->setSpacing(kSpacing);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(kTextSpacing);
  texts->addWidget(title_);
  texts->addWidget(wrappingLabel(content.description, ViewFonts::system(kDescriptionPoints),
                                 Appearance::secondary(), this));
  row->addWidget(
      new SymbolLabel(content.symbol, content.symbolPoints, QFont::DemiBold, content.tint, this), 0,
      Qt::AlignVCenter);
  // The texts take the free width, so the button keeps its place at the end of the row.
  row->addLayout(texts, 1);
  row->addWidget(action_, 0, Qt::AlignVCenter);
  action_->setTitle(content.actionTitle, ViewFonts::system(kActionPoints, QFont::Medium));
  // The callback is read at click time, so onAction can be assigned after construction; while it
  // is empty, a click does nothing.
  connect(action_, &QAbstractButton::clicked, this, [this] {
    if (onAction) {
      onAction();
    }
  });
}

QString PanelBanner::title() const {
  return title_->text();
}

// The fill covers the widget's whole rect, padding included, with every corner rounded by
// kCornerRadius.
void PanelBanner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
  painter.fillPath(shape, fill_);
}

}  // namespace pellora
