/*
 * Builds the settings window's content: a sidebar, a one-pixel divider, and a stacked layout that
 * holds the board page and the appearance page (inside a scroll area), all over a flat grey
 * background that this view paints. Page selection follows the view model: the subscription reacts
 * to each settingsTab change by calling showSelectedTab, which reads the tab from the view model
 * again. Palette changes from the toolkit call refreshAppearance, which recolours the line edits
 * and repaints every child. Colours that depend on the light or dark scheme are then worked out
 * again when each widget paints.
 */
#include "app/views/settings/SettingsWindowView.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>

#include "app/viewmodel/ControlCenterViewModel.h"
#include "app/views/board/KanbanBoardPage.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/OverlayScrollBars.h"
#include "app/views/settings/AppearancePage.h"
#include "app/views/settings/SettingsSidebar.h"

namespace pellora {
namespace {

// Divider opacities apply to the primary colour, and page levels are grey values for each channel;
// for example, the light page fills with 0.965 on red, green and blue.
constexpr qreal kDividerDark = 0.14;
constexpr qreal kDividerLight = 0.08;
constexpr qreal kPageDark = 0.11;
constexpr qreal kPageLight = 0.965;

// Read on every paint rather than cached, so a repaint alone is enough to follow a change of
// scheme.
bool isDark() {
  return Appearance::colorScheme() == ColorScheme::dark;
}

// Fixed one pixel wide, so the row's layout never widens or shrinks it.
class VerticalDivider : public QWidget {
 public:
  VerticalDivider() { setFixedWidth(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::withOpacity(Appearance::primary(),
                                                     isDark() ? kDividerDark : kDividerLight));
  }
};

}  // namespace

// The holder is added with stretch 1, so when the window widens only the page area grows. The
// constructor ends by applying the palette and selecting the page, so the view is correct before
// it is first shown.
SettingsWindowView::SettingsWindowView(ControlCenterViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
  setMinimumSize(kMinimumSize);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  sidebar_ = new SettingsSidebar(viewModel_);
  row->addWidget(sidebar_);
  row->addWidget(new VerticalDivider);
  board_ = new KanbanBoardPage(viewModel_);
  appearance_ = new AppearancePage(viewModel_);
  appearanceScroll_ = new QScrollArea;
  appearanceScroll_->setObjectName("appearanceScroll");
  appearanceScroll_->setFrameShape(QFrame::NoFrame);
  // With horizontal scrolling off and a resizable widget, the page's width follows the viewport
  // and only vertical scrolling remains.
  appearanceScroll_->setWidgetResizable(true);
  appearanceScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  OverlayScrollBars::apply(*appearanceScroll_);
  appearanceScroll_->setWidget(appearance_);
  // A transparent viewport lets this view's painted background show through the scroll area.
  appearanceScroll_->viewport()->setAutoFillBackground(false);
  // The scroll area makes its page opaque in the desktop's colours; the window paints it.
  appearance_->setAutoFillBackground(false);
  auto* holder = new QWidget;
  pages_ = new QStackedLayout(holder);
  pages_->addWidget(board_);
  pages_->addWidget(appearanceScroll_);
  row->addWidget(holder, 1);
  // Only settingsTab changes switch pages here; every other property is ignored.
  subscription_ = viewModel_.changes.observe([this](ViewModelProperty property) {
    if (property == ViewModelProperty::settingsTab) {
      showSelectedTab();
    }
  });
  refreshAppearance();
  showSelectedTab();
}

// Returns the appearance page itself, not the scroll area that showSelectedTab makes current. Any
// tab other than apps counts as appearance.
QWidget* SettingsWindowView::currentPage() const {
  return viewModel_.settingsTab() == SettingsTab::apps ? static_cast<QWidget*>(board_)
                                                       : static_cast<QWidget*>(appearance_);
}

void SettingsWindowView::showSelectedTab() {
  pages_->setCurrentWidget(viewModel_.settingsTab() == SettingsTab::apps
                               ? static_cast<QWidget*>(board_)
                               : static_cast<QWidget*>(appearanceScroll_));
}

// Starts from this widget's palette. Base is transparent so the fields show whatever is drawn
// behind them. Only QLineEdit children get the palette; every other child is just repainted.
void SettingsWindowView::refreshAppearance() {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Text, Appearance::primary());
  palette.setColor(QPalette::WindowText, Appearance::primary());
  palette.setColor(QPalette::PlaceholderText, Appearance::secondary());
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Highlight, Appearance::accentColor());
  for (QLineEdit* field : findChildren<QLineEdit*>()) {
    field->setPalette(palette);
  }
  for (QWidget* child : findChildren<QWidget*>()) {
    child->update();
  }
  update();
}

void SettingsWindowView::changeEvent(QEvent* event) {
  // Both widget-level and application-wide palette changes refresh the view; the base class still
  // handles the event afterwards.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
    refreshAppearance();
  }
  QWidget::changeEvent(event);
}

void SettingsWindowView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // In dark mode this gives an opaque 0.11 grey over the whole rectangle.
  const qreal level = isDark() ? kPageDark : kPageLight;
  painter.fillRect(rect(), QColor::fromRgbF(level, level, level));
}

}  // namespace pellora
