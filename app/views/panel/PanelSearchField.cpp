/*
 * Builds a search row as a horizontal layout of a symbol label, a frameless transparent line edit
 * and a small clear button, over a painted glass capsule. User typing and clicks on the clear
 * button are reported through onTextEdited. The field shows new text only when its owner calls
 * setText, which also decides whether the clear button is visible. Colours are applied at
 * construction and again on palette changes.
 */
#include "app/views/panel/PanelSearchField.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include "app/views/kit/Appearance.h"
#include "app/views/kit/GlassSubtleSurface.h"
#include "app/views/kit/SymbolLabel.h"
#include "app/views/kit/SymbolPainter.h"
#include "app/views/kit/ViewFonts.h"

namespace pellora {
namespace {

constexpr int kSpacing = 6;
constexpr int kHorizontalPadding = 10;
constexpr int kVerticalPadding = 6;
constexpr qreal kSymbolPoints = 11;
constexpr qreal kTextPoints = 12;

// The clear button: the filled cross symbol, nothing else.
class ClearButton final : public QAbstractButton {
 public:
  explicit ClearButton(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The clear button takes no focus, so clicking it leaves keyboard focus in the line edit.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
  }
  QSize sizeHint() const override {
    // The button is one pixel larger than the symbol's point size: 12 by 12 for 11 points.
    const int side = static_cast<int>(kSymbolPoints) + 1;
    return QSize(side, side);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolPainter::paint(painter, QRectF(rect()).center(), "xmark.circle.fill", kSymbolPoints,
                         Appearance::secondary());
  }
};

}  // namespace

PanelSearchField::PanelSearchField(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), clear_(new ClearButton(this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding,
                          kVerticalPadding);
  row->setSpacing(kSpacing);
  glass_ = new SymbolLabel("magnifyingglass", kSymbolPoints, QFont::Normal, Appearance::secondary(),
                           this);
  row->addWidget(glass_, 0, Qt::AlignVCenter);
  edit_->setFrame(false);
  edit_->setFont(ViewFonts::system(kTextPoints));
  edit_->setAttribute(Qt::WA_TranslucentBackground);
  edit_->setTextMargins(0, 0, 0, 0);
  // applyColours uses glass_, so it must run after the label above is created.
  applyColours();
  row->addWidget(edit_, 1);
  row->addWidget(clear_, 0, Qt::AlignVCenter);
  clear_->setVisible(false);
  // textEdited fires only for user edits and not for setText, so text pushed back by the owner
  // does not loop into onTextEdited.
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (onTextEdited) {
      onTextEdited(text.toStdString());
    }
  });
  // The cast gives connect the button type that the clicked signal needs, because clear_ is held
  // as a plain QWidget pointer. A click reports empty text but leaves the line edit as it is until
  // setText arrives.
  connect(static_cast<QAbstractButton*>(clear_), &QAbstractButton::clicked, this, [this] {
    if (onTextEdited) {
      onTextEdited("");
    }
  });
}

void PanelSearchField::setText(const std::string& text) {
  const QString value = QString::fromStdString(text);
  // QLineEdit::setText moves the cursor to the end, so an unchanged value is not set again; this
  // keeps the cursor in place when the owner echoes the user's own edit.
  if (edit_->text() != value) {
    edit_->setText(value);
  }
  clear_->setVisible(!text.empty());
}

void PanelSearchField::setPlaceholder(const QString& placeholder) {
  edit_->setPlaceholderText(placeholder);
}

// The scheme's colours, again whenever the desktop's palette changes: the panel outlives a switch
// between light and dark.
void PanelSearchField::applyColours() {
  QPalette palette = edit_->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Text, Appearance::primary());
  palette.setColor(QPalette::PlaceholderText,
                   Appearance::withOpacity(Appearance::secondary(), 0.8));
  edit_->setPalette(palette);
  glass_->setColor(Appearance::secondary());
  clear_->update();
}

void PanelSearchField::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
    applyColours();
  }
  QWidget::changeEvent(event);
}

void PanelSearchField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath capsule;
  const QRectF bounds(rect());
  capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
  GlassSubtleSurface::paint(painter, capsule, false, false);
}

}  // namespace pellora
