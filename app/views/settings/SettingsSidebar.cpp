/*
 * Builds the settings sidebar as one fixed-width column: a spacer under the title bar, the brand
 * row, a row for the apps tab then the appearance tab, a stretch, then the update badge and the
 * status card at the bottom. Tab buttons, the badge and the brand tile paint from the view model
 * at paint time, so most changes only need a repaint. The constructor builds every child before
 * subscribing. refresh then maps each published property to refreshTexts, refreshStatus or a
 * repaint, and refreshTexts also recomputes the preferred sizes that the painted text needs.
 */
#include "app/views/settings/SettingsSidebar.h"

#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>

#include "app/viewmodel/ControlCenterViewModel.h"
#include "app/views/controls/CompactSwitch.h"
#include "app/views/controls/PaintedButton.h"
#include "app/views/controls/SettingsControls.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/StatusIconArt.h"
#include "app/views/kit/SurfacePainter.h"
#include "app/views/kit/SymbolPainter.h"
#include "app/views/kit/ViewLabel.h"

namespace pellora {
namespace {

constexpr int kSpacing = 6;
// Total gap above the brand row. The layout also puts kSpacing between the spacer and the brand
// row, so the spacer is 44 - 6 = 38 and the gap stays 44.
constexpr int kTitleBarSpace = 44;
// Brand row.
constexpr int kBrandSpacing = 10;
constexpr int kBrandPadding = 14;
constexpr int kBrandBottom = 12;
constexpr qreal kBrandTile = 32;
constexpr qreal kBrandTileRadius = 9;
// Icon side inside the 32 tile; centred, it spans 8 to 24 on each axis.
constexpr qreal kBrandIcon = 16;
// Tab rows.
constexpr int kRowPadding = 10;
// Width is the left inset of the symbol and the right inset of the count badge; height is added
// above and below the font height to size each tab.
constexpr QSize kTabPadding{10, 8};
constexpr qreal kTabRadius = 9;
constexpr qreal kTabSymbolPoints = 13;
// With the 10 inset the symbol centre lands at x = 19, and the title starts at 10 + 18 + 8 = 36.
constexpr qreal kTabSymbolWidth = 18;
constexpr qreal kTabTextPoints = 12.5;
constexpr qreal kBadgePoints = 10;
constexpr QSizeF kBadgePadding{6, 2};
constexpr double kTabAnimation = 0.15;
// Update badge.
constexpr QSizeF kUpdatePadding{10, 7};
constexpr int kUpdateBottom = 6;
constexpr qreal kUpdatePoints = 11.5;
constexpr qreal kUpdateSymbolPoints = 12;
// Status card.
constexpr int kCardPadding = 12;
constexpr int kCardSpacing = 8;
constexpr int kCardOuter = 12;
constexpr int kCardBottom = 14;
constexpr qreal kCardRadius = 12;
constexpr qreal kDotSide = 7;
constexpr qreal kStatusPoints = 11.5;
constexpr qreal kAutoWatchPoints = 10;

// Passes the view model's current language, so fonts picked at paint time follow a language
// change.
QFont viewFont(const ControlCenterViewModel& viewModel, qreal points, QFont::Weight weight,
               ViewFonts::Design design = ViewFonts::Design::standard) {
  return ViewFonts::system(points, weight, design, viewModel.L().lang);
}

// Reads the scheme on each call, so any paint picks up a scheme change once the widget repaints.
bool isDark() {
  return Appearance::colorScheme() == ColorScheme::dark;
}

// The status card's surface behind its rows.
class StatusCard : public QWidget {
 protected:
  // Fills with white at 7% in dark mode or black at 4% in light, with a primary tint at 10% or 7%
  // as the second colour.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const bool dark = isDark();
    SurfacePainter::paint(
        painter, SurfacePainter::roundedRect(rect(), kCardRadius),
        dark ? Appearance::withOpacity(Qt::white, 0.07) : Appearance::withOpacity(Qt::black, 0.04),
        Appearance::withOpacity(Appearance::primary(), dark ? 0.10 : 0.07), 0.75);
  }
};

}  // namespace

// Any tab other than apps gets the paintbrush symbol.
const char* SettingsSidebar::symbolName(SettingsTab tab) {
  return tab == SettingsTab::apps ? "rectangle.3.group" : "paintbrush";
}

SettingsSidebar::SettingsSidebar(ControlCenterViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kSpacing);
  column->addSpacing(kTitleBarSpace - kSpacing);
  column->addWidget(makeBrandRow());
  for (const SettingsTab tab : {SettingsTab::apps, SettingsTab::appearance}) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(kRowPadding, 0, kRowPadding, 0);
    row->addWidget(makeTabButton(tab));
    column->addLayout(row);
  }
  // The stretch takes all spare height, pinning the badge and the card to the bottom.
  column->addStretch(1);
  auto* badgeRow = new QHBoxLayout;
  badgeRow->setContentsMargins(kRowPadding, 0, kRowPadding, kUpdateBottom);
  badgeRow->addWidget(makeUpdateBadge());
  column->addLayout(badgeRow);
  auto* cardRow = new QHBoxLayout;
  cardRow->setContentsMargins(kCardOuter, 0, kCardOuter, kCardBottom);
  cardRow->addWidget(makeStatusCard());
  column->addLayout(cardRow);

  // Subscribed only after every child exists, because refresh reaches statusText_, autoWatch_,
  // updateBadge_ and the tabs.
  subscription_ =
      viewModel_.changes.observe([this](ViewModelProperty property) { refresh(property); });
  // Fills texts, sizes and status once now, so the sidebar is right before any change is
  // published.
  refreshTexts();
  refreshStatus();
}

QWidget* SettingsSidebar::makeBrandRow() {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(kBrandPadding, 0, kBrandPadding, kBrandBottom);
  layout->setSpacing(kBrandSpacing);
  // Captures this and reads statusIconName when painting, so the tile shows a new icon only after
  // a repaint, which refresh triggers through the brandTile object name.
  const auto paintTile = [this](QPainter& p, const QRectF& r) {
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, Appearance::withOpacity(Qt::white, 0.2));
    gradient.setColorAt(1, Appearance::withOpacity(Qt::white, 0.1));
    const QPainterPath shape = SurfacePainter::roundedRect(r, kBrandTileRadius);
    if (!isDark()) {
      // The white icon needs a coloured tile on the light sidebar.
      p.fillPath(shape, Appearance::accentColor());
    }
    p.fillPath(shape, gradient);
    SurfacePainter::paint(p, shape, Qt::transparent, Appearance::withOpacity(Qt::white, 0.16), 0.8);
    const QRectF icon(r.center() - QPointF(kBrandIcon, kBrandIcon) / 2,
                      QSizeF(kBrandIcon, kBrandIcon));
    StatusIconArt::paint(p, icon, viewModel_.statusIconName(), Qt::white);
  };
  auto* tile = SettingsControls::paintedWidget(QSize(kBrandTile, kBrandTile), paintTile);
  tile->setObjectName("brandTile");
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  auto* name = new ViewLabel({14.5, QFont::Bold}, &Appearance::primary);
  name->setText(QStringLiteral("Pellora"));
  auto* role = new ViewLabel({10.5, QFont::Medium}, &Appearance::secondary);
  role->setText(QStringLiteral("Menu Bar"));
  texts->addWidget(name);
  texts->addWidget(role);
  layout->addWidget(tile);
  layout->addLayout(texts, 1);
  return row;
}

PaintedButton* SettingsSidebar::makeTabButton(SettingsTab tab) {
  auto* button = new PaintedButton([this, tab](QPainter& p, const PaintedButton& b) {
    // Selection is read on each paint, so a tab change only needs update() on the buttons.
    const bool selected = viewModel_.settingsTab() == tab;
    const QRectF r = b.rect();
    if (selected) {
      p.fillPath(SurfacePainter::roundedRect(r, kTabRadius), Appearance::accentColor());
    }
    const QColor colour = selected ? QColor(Qt::white) : Appearance::primary();
    const L10n l = viewModel_.L();
    SymbolPainter::paint(p, QPointF(kTabPadding.width() + kTabSymbolWidth / 2, r.center().y()),
                         symbolName(tab), kTabSymbolPoints, colour, QFont::DemiBold);
    p.setFont(viewFont(viewModel_, kTabTextPoints, selected ? QFont::DemiBold : QFont::Medium));
    p.setPen(colour);
    const QString name =
        QString::fromStdString(tab == SettingsTab::apps ? l.tabKanban() : l.tabAppearance());
    p.drawText(r.adjusted(kTabPadding.width() + kTabSymbolWidth + 8, 0, 0, 0),
               Qt::AlignLeft | Qt::AlignVCenter, name);
    // Only the apps tab shows a count badge.
    if (tab != SettingsTab::apps) {
      return;
    }
    const QFont badgeFont =
        viewFont(viewModel_, kBadgePoints, QFont::Bold, ViewFonts::Design::rounded);
    // Counts third-party items; with 3 items the badge reads 3, and a change to items repaints the
    // tabs.
    const QString count = QString::number(viewModel_.thirdPartyItems().size());
    const QFontMetricsF metrics(badgeFont);
    // Badge size is the text advance plus 6 on each side, and the font height plus 2 above and
    // below.
    const QSizeF size(metrics.horizontalAdvance(count) + 2 * kBadgePadding.width(),
                      metrics.height() + 2 * kBadgePadding.height());
    // The right edge sits 10 in from the tab's right edge, centred vertically.
    const QRectF badge(
        QPointF(r.right() - kTabPadding.width() - size.width(), r.center().y() - size.height() / 2),
        size);
    // A radius of half the height gives a capsule.
    p.fillPath(SurfacePainter::roundedRect(badge, badge.height() / 2),
               selected ? Appearance::withOpacity(Qt::white, 0.22)
                        : Appearance::withOpacity(Appearance::primary(), 0.08));
    p.setFont(badgeFont);
    p.drawText(badge, Qt::AlignCenter, count);
  });
  button->setObjectName(tab == SettingsTab::apps ? "tabApps" : "tabAppearance");
  // Clicking only sets the tab; the repaint comes back through refresh on settingsTab.
  button->setAction([this, tab] { viewModel_.settingsTab.setIfChanged(tab); });
  tabs_[tab] = button;
  return button;
}

PaintedButton* SettingsSidebar::makeUpdateBadge() {
  // Centres the symbol, a 6 gap and the text as one group: left = centre - width / 2, so a 100
  // wide group in a 140 wide badge starts at 20.
  updateBadge_ = new PaintedButton([this](QPainter& p, const PaintedButton& b) {
    const QRectF r = b.rect();
    p.fillPath(SurfacePainter::roundedRect(r, kTabRadius), Appearance::accentColor());
    const auto release = viewModel_.availableUpdate();
    const QString text = QString::fromStdString(
        viewModel_.L().sidebarUpdateBadge(release ? release->version : std::string()));
    const QFont textFont = viewFont(viewModel_, kUpdatePoints, QFont::DemiBold);
    const qreal symbol = SymbolPainter::emSide(kUpdateSymbolPoints);
    const qreal width = symbol + 6 + QFontMetricsF(textFont).horizontalAdvance(text);
    const qreal left = r.center().x() - width / 2;
    SymbolPainter::paint(p, QPointF(left + symbol / 2, r.center().y()), "arrow.down.circle.fill",
                         kUpdateSymbolPoints, Qt::white, QFont::DemiBold);
    p.setFont(textFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(left + symbol + 6, r.top(), width, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter, text);
  });
  updateBadge_->setObjectName("updateBadge");
  updateBadge_->setAction([this] { viewModel_.settingsTab.setIfChanged(SettingsTab::appearance); });
  return updateBadge_;
}

QWidget* SettingsSidebar::makeStatusCard() {
  auto* card = new StatusCard;
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
  column->setSpacing(kCardSpacing);
  auto* top = new QHBoxLayout;
  top->setSpacing(7);
  // Reads statusDotColour on each paint, so refreshStatus only has to call update on the dot.
  const auto paintDot = [this](QPainter& p, const QRectF& r) {
    p.setPen(Qt::NoPen);
    p.setBrush(statusDotColour());
    p.drawEllipse(r);
  };
  statusDot_ = SettingsControls::paintedWidget(QSize(kDotSide, kDotSide), paintDot);
  statusText_ = new ViewLabel({kStatusPoints, QFont::DemiBold}, &Appearance::primary);
  // The card is as narrow as the fixed sidebar; longer translations end in an ellipsis and
  // show whole in the tooltip.
  statusText_->setLines(ViewLabel::Lines::truncatedTail);
  // Starts from the current flag; the action flips the view model's value rather than the switch's
  // own state, and refreshStatus sets the switch back from the published value.
  hidingSwitch_ = new CompactSwitch(viewModel_.isTopBarHidingEnabled());
  hidingSwitch_->setObjectName("hidingSwitch");
  hidingSwitch_->setAction(
      [this] { viewModel_.setTopBarHidingEnabled(!viewModel_.isTopBarHidingEnabled()); });
  top->addWidget(statusDot_);
  top->addWidget(statusText_, 1);
  top->addWidget(hidingSwitch_);
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(5);
  auto* bolt = SettingsControls::paintedWidget(QSize(12, 12), [](QPainter& p, const QRectF& r) {
    SymbolPainter::paint(p, r.center(), "bolt.horizontal.circle.fill", 10, Appearance::secondary());
  });
  autoWatch_ = new ViewLabel({kAutoWatchPoints}, &Appearance::secondary);
  autoWatch_->setLines(ViewLabel::Lines::truncatedTail);
  bottom->addWidget(bolt);
  bottom->addWidget(autoWatch_, 1);
  column->addLayout(top);
  column->addLayout(bottom);
  return card;
}

// Tray conflicts win first: shown elsewhere or squatted gives orange even with hiding off. Hiding
// off gives grey; otherwise the engine case picks green for active, blue for temporarily expanded
// and orange for any other.
QColor SettingsSidebar::statusDotColour() const {
  if (viewModel_.isTrayShownElsewhere() || viewModel_.isTrayWatcherSquatted()) {
    return Appearance::color(SystemColor::orange);
  }
  if (!viewModel_.isTopBarHidingEnabled()) {
    return Appearance::secondary();
  }
  switch (viewModel_.visibilityStatus().statusCase()) {
    case VisibilityEngineStatus::Case::active:
      return Appearance::color(SystemColor::green);
    case VisibilityEngineStatus::Case::temporarilyExpanded:
      return Appearance::color(SystemColor::blue);
    default:
      return Appearance::color(SystemColor::orange);
  }
}

void SettingsSidebar::refreshStatus() {
  const std::string text = viewModel_.visibilityStatusText();
  statusText_->setText(text);
  statusText_->setToolTip(QString::fromStdString(text));
  hidingSwitch_->setIsOn(viewModel_.isTopBarHidingEnabled());
  // The dot holds no colour of its own; update makes it repaint with statusDotColour.
  statusDot_->update();
}

void SettingsSidebar::refreshTexts() {
  ViewLabel::setLanguageOfAll(*this, viewModel_.L().lang);
  autoWatch_->setText(viewModel_.L().sidebarAutoWatch());
  autoWatch_->setToolTip(autoWatch_->text());
  const auto release = viewModel_.availableUpdate();
  updateBadge_->setVisible(release.has_value());
  if (release) {
    const QFontMetricsF metrics(viewFont(viewModel_, kUpdatePoints, QFont::DemiBold));
    // Mirrors the width the badge paints, then adds 10 on each side and rounds up: a 95.3 content
    // width gives a preferred width of 116.
    const qreal width = SymbolPainter::emSide(kUpdateSymbolPoints) + 6 +
                        metrics.horizontalAdvance(QString::fromStdString(
                            viewModel_.L().sidebarUpdateBadge(release->version)));
    updateBadge_->setPreferredSize(
        QSize(static_cast<int>(std::ceil(width + 2 * kUpdatePadding.width())),
              static_cast<int>(std::ceil(metrics.height() + 2 * kUpdatePadding.height()))));
  }
  // Each tab is 208 - 2 * 10 = 188 wide and as tall as the DemiBold font height plus 16, rounded
  // up; the selected weight is used, so the height does not change with selection.
  for (auto& [tab, button] : tabs_) {
    const QFontMetricsF metrics(viewFont(viewModel_, kTabTextPoints, QFont::DemiBold));
    button->setPreferredSize(
        QSize(kWidth - 2 * kRowPadding,
              static_cast<int>(std::ceil(metrics.height() + 2 * kTabPadding.height()))));
    button->update();
  }
  update();
}

void SettingsSidebar::refresh(ViewModelProperty property) {
  // Language reaches both branches, since the status text and the labels are translated;
  // updateState resizes or hides the badge.
  if (property == ViewModelProperty::language || property == ViewModelProperty::updateState) {
    refreshTexts();
  }
  if (property == ViewModelProperty::language || property == ViewModelProperty::visibilityStatus ||
      property == ViewModelProperty::isTopBarHidingEnabled ||
      property == ViewModelProperty::isTrayShownElsewhere ||
      property == ViewModelProperty::isTrayWatcherSquatted) {
    refreshStatus();
  }
  // items changes the count on the apps badge, settingsTab the highlight.
  if (property == ViewModelProperty::settingsTab || property == ViewModelProperty::items) {
    for (auto& [tab, button] : tabs_) {
      button->update();
    }
  }
  if (property == ViewModelProperty::statusIconName) {
    update();
    for (auto* child : findChildren<QWidget*>("brandTile")) {
      child->update();
    }
  }
}

void SettingsSidebar::paintEvent(QPaintEvent*) {
  // The platform's sidebar material stands in as a flat tint over the window background.
  QPainter painter(this);
  painter.fillRect(
      rect(), isDark() ? QColor::fromRgbF(0.16, 0.16, 0.17) : QColor::fromRgbF(0.925, 0.925, 0.93));
}

}  // namespace pellora
