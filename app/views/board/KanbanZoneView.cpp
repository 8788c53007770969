/*
 * Builds one zone of the icon board: a header with a tinted symbol tile, a title, a count badge
 * and a subtitle, then either a dashed empty hint or an adaptive grid of cards. The owner hands
 * the cards over through setCards, which also switches between hint and grid and resizes the badge
 * when the count changes. Drag events on the whole widget are passed to a KanbanZoneDropDelegate
 * built on the spot from the zone and the board state. The accent border comes from comparing the
 * board's targeted zone id with this zone's raw value at paint time, so refreshTarget only has to
 * repaint.
 */
#include "app/views/board/KanbanZoneView.h"

#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

#include <cmath>

#include "app/viewmodel/AppSettings.h"
#include "app/viewmodel/IconBoardState.h"
#include "app/views/board/KanbanAppCard.h"
#include "app/views/board/KanbanZoneDropDelegate.h"
#include "app/views/controls/SettingsControls.h"
#include "app/views/controls/SettingsGroupCard.h"
#include "app/views/kit/AdaptiveGrid.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/SurfacePainter.h"
#include "app/views/kit/SymbolPainter.h"
#include "app/views/kit/ViewLabel.h"

namespace pellora {
namespace {

constexpr int kPadding = 14;
constexpr int kSpacing = 10;
constexpr qreal kRadius = 14;
constexpr qreal kTargetBorder = 1.8;
constexpr qreal kTileSide = 22;
constexpr qreal kTileRadius = 6;
constexpr qreal kTintOpacity = 0.14;
constexpr qreal kSymbolPoints = 11.5;
constexpr qreal kBadgePoints = 10.5;
constexpr QSizeF kBadgePadding{6.5, 2};
constexpr int kHintPadding = 16;
constexpr qreal kHintRadius = 10;
// The board columns: adaptive, 178 to 230 wide, 10 apart, centred.
constexpr int kColumnMin = 178;
constexpr int kColumnMax = 230;
constexpr int kColumnSpacing = 10;
// Extra room below the card, kept both in the layout's bottom margin and in the painted bounds, so
// the card's shadow is not clipped by the widget's edge.
constexpr int kShadowMargin = 4;

struct ZoneLook {
  const char* symbol;
  SystemColor tint;
  bool secondaryTint;
  int rowSpacing;
};

// The pinned and panel looks come from their cases; hidden, and any value the switch does not
// return for, falls through to the grey eye-slash look after the switch.
ZoneLook look(KanbanZone zone) {
  switch (zone) {
    case KanbanZone::pinned:
      return {"pin.fill", SystemColor::blue, false, 8};
    case KanbanZone::panel:
      return {"square.grid.2x2.fill", SystemColor::indigo, false, 9};
    case KanbanZone::hidden:
      break;
  }
  return {"eye.slash.fill", SystemColor::gray, true, 8};
}

QColor tint(KanbanZone zone) {
  const ZoneLook l = look(zone);
  // Only the hidden look sets secondaryTint, so it takes the theme's secondary text colour instead
  // of a system colour.
  return l.secondaryTint ? Appearance::secondary() : Appearance::color(l.tint);
}

// The dashed frame of an empty zone.
class EmptyHint : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    SurfacePainter::paintDashedBorder(
        painter,
        SurfacePainter::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kHintRadius),
        Appearance::withOpacity(Appearance::primary(), 0.14), 1, 4);
  }
};

}  // namespace

KanbanZoneView::KanbanZoneView(KanbanZone zone, IconBoardState& board, const AppSettings& settings,
                               QWidget* parent)
    : QWidget(parent), zone_(zone), board_(board), settings_(settings) {
  // The object name is "zone:" followed by the zone's raw value, which gives each zone view a
  // distinct name.
  setObjectName(QString::fromStdString("zone:" + std::string(rawValue(zone))));
  setAcceptDrops(true);
  auto* column = new QVBoxLayout(this);
  // The bottom margin adds kShadowMargin, the same strip that paintEvent leaves out of the card,
  // so the cards in the grid keep their normal padding above the shadow.
  column->setContentsMargins(kPadding, kPadding, kPadding, kPadding + kShadowMargin);
  column->setSpacing(kSpacing);

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(SettingsControls::paintedWidget(
      QSize(kTileSide, kTileSide), [zone](QPainter& p, const QRectF& r) {
        p.fillPath(SurfacePainter::roundedRect(r, kTileRadius),
                   Appearance::withOpacity(tint(zone), kTintOpacity));
        SymbolPainter::paint(p, r.center(), look(zone).symbol, kSymbolPoints, tint(zone),
                             QFont::DemiBold);
      }));
  title_ = new ViewLabel({13, QFont::Bold}, &Appearance::primary);
  // The badge starts at 1 by 1; refreshTexts sets its real size from the count text. The paint
  // lambda reads the grid's count at paint time, so it always draws the current number.
  badge_ = SettingsControls::paintedWidget(QSize(1, 1), [this](QPainter& p, const QRectF& r) {
    p.fillPath(SurfacePainter::roundedRect(r, r.height() / 2),
               Appearance::withOpacity(tint(zone_), kTintOpacity));
    p.setFont(ViewFonts::system(kBadgePoints, QFont::Bold, ViewFonts::Design::rounded,
                                settings_.L().lang));
    p.setPen(tint(zone_));
    p.drawText(r, Qt::AlignCenter, QString::number(grid_->items().size()));
  });
  subtitle_ = new ViewLabel({11}, &Appearance::secondary);
  subtitle_->setLines(ViewLabel::Lines::truncatedTail);
  header->addWidget(title_);
  header->addWidget(badge_);
  header->addWidget(subtitle_, 1);
  column->addLayout(header);

  emptyHint_ = new EmptyHint;
  auto* hintLayout = new QHBoxLayout(emptyHint_);
  hintLayout->setContentsMargins(kHintPadding, kHintPadding, kHintPadding, kHintPadding);
  emptyText_ = new ViewLabel({11.5}, &Appearance::secondary);
  hintLayout->addStretch(1);
  hintLayout->addWidget(emptyText_);
  hintLayout->addStretch(1);
  column->addWidget(emptyHint_);

  // The row spacing differs per zone (8 or 9, from look); the columns share the 178 to 230 range.
  grid_ = new AdaptiveGrid({kColumnMin, kColumnMax, kColumnSpacing, look(zone).rowSpacing, true},
                           KanbanAppCard::kHeight);
  column->addWidget(grid_);
  refreshTexts();
  // The grid is still empty here, so the count does not change and refreshTexts is not called a
  // second time; this call only shows the hint and hides the grid.
  setCards({});
}

void KanbanZoneView::setCards(const std::vector<KanbanAppCard*>& cards) {
  // Compared before setItems replaces the items, so the texts and badge size are redone only when
  // the number of cards changes, not when the same number is reordered.
  const bool countChanged = cards.size() != grid_->items().size();
  grid_->setItems(std::vector<QWidget*>(cards.begin(), cards.end()));
  emptyHint_->setVisible(cards.empty());
  grid_->setVisible(!cards.empty());
  if (countChanged) {
    refreshTexts();
  }
}

const std::vector<QWidget*>& KanbanZoneView::cards() const {
  return grid_->items();
}

bool KanbanZoneView::isShowingEmptyHint() const {
  return !emptyHint_->isHidden();
}

// Sets the three zone texts in the settings' language, then sizes the badge to its number: for
// "12" the width is the text's advance plus 13 and the height is the font's line height plus 4,
// each rounded up.
void KanbanZoneView::refreshTexts() {
  const L10n l = settings_.L();
  switch (zone_) {
    case KanbanZone::pinned:
      title_->setText(l.zonePinnedTitle());
      subtitle_->setText(l.zonePinnedSubtitle());
      emptyText_->setText(l.zonePinnedEmpty());
      break;
    case KanbanZone::panel:
      title_->setText(l.zonePanelTitle());
      subtitle_->setText(l.zonePanelSubtitle());
      emptyText_->setText(l.zonePanelEmpty());
      break;
    case KanbanZone::hidden:
      title_->setText(l.zoneHiddenTitle());
      subtitle_->setText(l.zoneHiddenSubtitle());
      emptyText_->setText(l.zoneHiddenEmpty());
      break;
  }
  const QFontMetricsF metrics(
      ViewFonts::system(kBadgePoints, QFont::Bold, ViewFonts::Design::rounded, l.lang));
  const QString count = QString::number(grid_->items().size());
  badge_->setFixedSize(
      static_cast<int>(std::ceil(metrics.horizontalAdvance(count) + 2 * kBadgePadding.width())),
      static_cast<int>(std::ceil(metrics.height() + 2 * kBadgePadding.height())));
  badge_->update();
}

bool KanbanZoneView::isTargeted() const {
  // No targeted zone (an empty optional) never equals this zone, so no border is painted.
  return board_.targetedZoneID() == std::optional<std::string>(rawValue(zone_));
}

void KanbanZoneView::refreshTarget() {
  update();
}

void KanbanZoneView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF bounds = QRectF(rect()).adjusted(0, 0, 0, -kShadowMargin);
  SettingsGroupCard::paintCard(painter, bounds, kRadius);
  // The accent border is stroked over the card with a transparent fill, on the same rounded shape,
  // so the card shows through.
  if (isTargeted()) {
    SurfacePainter::paint(painter, SurfacePainter::roundedRect(bounds, kRadius), Qt::transparent,
                          Appearance::accentColor(), kTargetBorder);
  }
}

void KanbanZoneView::dragEnterEvent(QDragEnterEvent* event) {
  // Drags that carry no text are ignored here, so this zone receives no move or drop events for
  // them and never becomes the target.
  if (!event->mimeData()->hasText()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
  KanbanZoneDropDelegate{zone_, board_}.dropEntered();
}

void KanbanZoneView::dragMoveEvent(QDragMoveEvent* event) {
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void KanbanZoneView::dragLeaveEvent(QDragLeaveEvent*) {
  KanbanZoneDropDelegate{zone_, board_}.dropExited();
}

void KanbanZoneView::dropEvent(QDropEvent* event) {
  event->setDropAction(Qt::MoveAction);
  // The drop counts as accepted only when the delegate reports that it handled it.
  event->setAccepted(KanbanZoneDropDelegate{zone_, board_}.performDrop());
}

}  // namespace pellora
