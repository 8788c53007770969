/*
 * Builds the board page: a header with title, subtitle, search box, running-only pill, rescan
 * button and live preview strip, then a divider, then a scroll area holding the three zone views.
 * A change subscription sends every view model property to refresh, which does the narrowest work
 * that property needs. List changes re-place cards through reloadCards, while hover, drag, rename
 * and density changes only recompute card states. Cards live in cards_ keyed by bundle identifier
 * and are reused across reloads; a card is deleted only when no list names it anymore.
 */
#include "app/views/board/KanbanBoardPage.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>

#include <cmath>

#include "app/viewmodel/ControlCenterViewModel.h"
#include "app/views/board/KanbanAppCard.h"
#include "app/views/board/KanbanAutoScroller.h"
#include "app/views/board/KanbanFieldDropGuard.h"
#include "app/views/board/KanbanZoneView.h"
#include "app/views/board/LiveTopBarPreviewStrip.h"
#include "app/views/controls/FocusRing.h"
#include "app/views/controls/PaintedButton.h"
#include "app/views/controls/SettingsControls.h"
#include "app/views/controls/TactilePillButtonStyle.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/GlassSubtleSurface.h"
#include "app/views/kit/OverlayScrollBars.h"
#include "app/views/kit/SurfacePainter.h"
#include "app/views/kit/SymbolPainter.h"
#include "app/views/kit/ViewLabel.h"

namespace pellora {
namespace {

constexpr int kHeaderPaddingX = 20;
constexpr int kHeaderTop = 18;
constexpr int kHeaderBottom = 14;
constexpr int kHeaderSpacing = 12;
constexpr int kRowSpacing = 10;
constexpr int kZonesPadding = 20;
constexpr int kZoneSpacing = 14;
constexpr qreal kLineOpacity = 0.07;
constexpr QSize kSearchSize{184, 30};
constexpr int kControlHeight = 30;
constexpr qreal kSearchRadius = 8;
constexpr qreal kPillPoints = 11.5;
// Left inset of the pill's dot. The label starts after this padding, the dot and a 5 point gap,
// and refreshTexts sizes the pill from the same sum.
constexpr int kPillPaddingX = 11;
constexpr qreal kDotSide = 6;

bool isDark() {
  return Appearance::colorScheme() == ColorScheme::dark;
}

// Fill for the search box and for the running-only pill when it is off: faint white on dark,
// opaque white otherwise.
QColor controlFill() {
  return isDark() ? Appearance::withOpacity(Qt::white, 0.08) : QColor(Qt::white);
}

// The rounded field behind the search text.
class SearchBox : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    SurfacePainter::paint(painter, SurfacePainter::roundedRect(rect(), kSearchRadius),
                          controlFill(), Appearance::withOpacity(Appearance::primary(), 0.09), 0.7);
    // The magnifier's center sits 10 points in plus half its em side, inside the left margin that
    // makeSearchBox reserves before the text.
    SymbolPainter::paint(painter, QPointF(10 + SymbolPainter::emSide(11.5) / 2, height() / 2.0),
                         "magnifyingglass", 11.5, Appearance::secondary());
  }
};

// The line under the header.
class HeaderLine : public QWidget {
 public:
  HeaderLine() { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::withOpacity(Appearance::primary(), kLineOpacity));
  }
};

}  // namespace

KanbanBoardPage::KanbanBoardPage(ControlCenterViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeHeader());
  column->addWidget(new HeaderLine);

  auto* zonesHolder = new QWidget;
  auto* zones = new QVBoxLayout(zonesHolder);
  zones->setContentsMargins(kZonesPadding, kZonesPadding, kZonesPadding, kZonesPadding);
  zones->setSpacing(kZoneSpacing);
  // Zones are created in this order, which is also their top-to-bottom order. zones_ must end up
  // holding all three, because zoneView and reloadCards look them up with at(), which throws on a
  // missing key.
  for (const KanbanZone zone : {KanbanZone::pinned, KanbanZone::panel, KanbanZone::hidden}) {
    zones_[zone] = new KanbanZoneView(zone, viewModel_.board(), viewModel_.settings());
    zones->addWidget(zones_[zone]);
  }
  // The stretch keeps the zones packed at the top when they are shorter than the viewport.
  zones->addStretch(1);
  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  // Resizable so the holder follows the viewport's width; with the horizontal bar off, only
  // vertical scrolling remains.
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  OverlayScrollBars::apply(*scroll_);
  scroll_->setWidget(zonesHolder);
  // Both backgrounds are off so the page's own background shows through the scroll area.
  scroll_->viewport()->setAutoFillBackground(false);
  zonesHolder->setAutoFillBackground(false);
  column->addWidget(scroll_, 1);
  // Parented to the scroll area; it stays idle until draggingBundleID has a value.
  autoScroller_ = new KanbanAutoScroller(*scroll_);

  subscription_ =
      viewModel_.changes.observe([this](ViewModelProperty property) { refresh(property); });
  // refreshTexts must run after makeHeader, because it writes to the title, subtitle, search field
  // and pills created there.
  refreshTexts();
  reloadCards();
  // setText does not emit textEdited, so showing the stored search text does not write it back
  // into the view model.
  searchField_->setText(QString::fromStdString(viewModel_.settingsSearchText()));
  clearSearch_->setVisible(!viewModel_.settingsSearchText().empty());
}

QWidget* KanbanBoardPage::makeHeader() {
  auto* header = new QWidget;
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(kHeaderPaddingX, kHeaderTop, kHeaderPaddingX, kHeaderBottom);
  column->setSpacing(kHeaderSpacing);
  auto* row = new QHBoxLayout;
  row->setSpacing(kRowSpacing);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = new ViewLabel({18, QFont::Bold}, &Appearance::primary);
  subtitle_ = new ViewLabel({11.5}, &Appearance::secondary);
  subtitle_->setLines(ViewLabel::Lines::truncatedTail);
  texts->addWidget(title_);
  texts->addWidget(subtitle_);
  row->addLayout(texts, 1);
  row->addWidget(makeSearchBox());
  row->addWidget(makeRunningOnly());
  row->addWidget(makeRescan());
  column->addLayout(row);
  column->addWidget(new LiveTopBarPreviewStrip(viewModel_));
  return header;
}

QWidget* KanbanBoardPage::makeSearchBox() {
  auto* box = new SearchBox;
  box->setFixedSize(kSearchSize);
  auto* row = new QHBoxLayout(box);
  // Left margin: 10 points, the glyph side, then a 6 point gap, so the text starts right of the
  // painted magnifier.
  row->setContentsMargins(10 + static_cast<int>(SymbolPainter::emSide(11.5)) + 6, 0, 10, 0);
  row->setSpacing(6);
  searchField_ = new QLineEdit;
  searchField_->setObjectName("boardSearchField");
  // Keeps a dragged card from being dropped into the search text as its bundle identifier.
  KanbanFieldDropGuard::install(*searchField_);
  searchField_->setFrame(false);
  searchField_->setStyleSheet(QStringLiteral("background: transparent;"));
  // textEdited fires only on user edits, so the setText calls in refresh and the constructor
  // cannot loop back through here.
  connect(searchField_, &QLineEdit::textEdited, this,
          [this](const QString& text) { viewModel_.settingsSearchText.set(text.toStdString()); });
  clearSearch_ = new PaintedButton([](QPainter& p, const PaintedButton& b) {
    SymbolPainter::paint(p, QRectF(b.rect()).center(), "xmark.circle.fill", 11,
                         Appearance::secondary());
  });
  clearSearch_->setObjectName("clearSearch");
  clearSearch_->setPreferredSize(QSize(16, 16));
  clearSearch_->setFocusRadius(FocusRing::kRound);
  // Clearing only changes the view model. The resulting settingsSearchText change empties the
  // field and hides this button in refresh.
  clearSearch_->setAction([this] { viewModel_.settingsSearchText.set(""); });
  row->addWidget(searchField_, 1);
  row->addWidget(clearSearch_);
  return box;
}

PaintedButton* KanbanBoardPage::makeRunningOnly() {
  // Reads the setting on every paint, so refresh only needs update() when settingsOnlyRunning
  // changes.
  runningOnly_ = new PaintedButton([this](QPainter& p, const PaintedButton& b) {
    const bool on = viewModel_.settingsOnlyRunning();
    const QRectF r = b.rect();
    const QPainterPath capsule = SurfacePainter::roundedRect(r, r.height() / 2);
    SurfacePainter::paint(
        p, capsule, on ? Appearance::withOpacity(Appearance::accentColor(), 0.16) : controlFill(),
        on ? Appearance::withOpacity(Appearance::accentColor(), 0.45)
           : Appearance::withOpacity(Appearance::primary(), 0.09),
        0.7);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? Appearance::color(SystemColor::green)
                  : Appearance::withOpacity(Appearance::secondary(), 0.4));
    p.drawEllipse(QRectF(kPillPaddingX, r.center().y() - kDotSide / 2, kDotSide, kDotSide));
    p.setFont(ViewFonts::system(kPillPoints, QFont::Medium, ViewFonts::Design::standard,
                                viewModel_.L().lang));
    p.setPen(Appearance::primary());
    p.drawText(r.adjusted(kPillPaddingX + kDotSide + 5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(viewModel_.L().onlyRunning()));
  });
  runningOnly_->setObjectName("runningOnly");
  runningOnly_->setFocusRadius(FocusRing::kRound);
  runningOnly_->setAction(
      [this] { viewModel_.settingsOnlyRunning.set(!viewModel_.settingsOnlyRunning()); });
  return runningOnly_;
}

PaintedButton* KanbanBoardPage::makeRescan() {
  // Starts with an empty paint so the style can be parented to the button; the paint set next
  // captures that style.
  rescan_ = new PaintedButton({});
  auto* style = new TactilePillButtonStyle(rescan_);
  rescan_->setPaint([style](QPainter& p, const PaintedButton& b) {
    style->paint(p, b.rect(), [&b](QPainter& painter) {
      QPainterPath circle;
      // Inset by half a point so the circle's stroke stays inside the button's bounds.
      circle.addEllipse(QRectF(b.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
      GlassSubtleSurface::paint(painter, circle, false, false);
      SymbolPainter::paint(painter, QRectF(b.rect()).center(), "arrow.clockwise", 12,
                           Appearance::primary(), QFont::DemiBold);
    });
  });
  rescan_->setObjectName("rescan");
  rescan_->setPreferredSize(QSize(kControlHeight, kControlHeight));
  rescan_->setFocusRadius(FocusRing::kRound);
  rescan_->setAction([this] { viewModel_.refreshAll(true); });
  return rescan_;
}

KanbanAppCard* KanbanBoardPage::card(const std::string& bundleID) const {
  const auto found = cards_.find(bundleID);
  return found == cards_.end() ? nullptr : found->second;
}

// Walks the three lists in zone order. Each bundle's existing card is moved out of cards_ into
// kept, or a new card is made, and it is handed to its zone in list order. Example: cards_ holds
// A, B and C, and the lists now name B, A and D. B and A are reused and repositioned, D gets a new
// card, and C is left in cards_ and discarded below.
void KanbanBoardPage::reloadCards() {
  std::map<std::string, KanbanAppCard*> kept;
  const auto place = [&](KanbanZone zone, const std::vector<MenuBarAppItem>& items) {
    std::vector<KanbanAppCard*> shown;
    shown.reserve(items.size());
    for (const auto& item : items) {
      auto found = cards_.find(item.bundleIdentifier);
      KanbanAppCard* card = nullptr;
      if (found == cards_.end()) {
        card = new KanbanAppCard(viewModel_);
      } else {
        card = found->second;
        cards_.erase(found);
      }
      card->setItem(item, zone);
      kept[item.bundleIdentifier] = card;
      shown.push_back(card);
    }
    zones_.at(zone)->setCards(shown);
  };
  place(KanbanZone::pinned, viewModel_.kanbanPinnedItems());
  place(KanbanZone::panel, viewModel_.kanbanPanelItems());
  place(KanbanZone::hidden, viewModel_.kanbanHiddenItems());
  for (auto& [id, card] : cards_) {
    // deleteLater defers destruction to the event loop, so a card whose own gesture led to this
    // reload is not destroyed while still in its handler. hide takes it off screen at once.
    card->deleteLater();
    card->hide();
  }
  // From here on, cards_ holds exactly the cards shown.
  cards_ = std::move(kept);
  // New and reused cards alike get their hover, drag, rename and star flags.
  refreshCardStates();
}

void KanbanBoardPage::refreshCardStates() {
  // The featured star shows only in the standard density mode.
  const bool star = viewModel_.densityMode() == PanelDensityMode::standard;
  const auto& hovered = viewModel_.settingsHoveredCardID();
  const auto& dragging = viewModel_.draggingBundleID();
  const auto& renaming = viewModel_.renamingBundleID();
  for (auto& [id, card] : cards_) {
    // Dragging and renaming ids are optional, and an empty optional never equals a string, so with
    // none set no card is flagged.
    card->setState({.isHovered = hovered == id,
                    .isDragging = dragging == id,
                    .isRenaming = renaming == id,
                    .showFeaturedStar = star});
  }
}

void KanbanBoardPage::refreshTexts() {
  const L10n l = viewModel_.L();
  ViewLabel::setLanguageOfAll(*this, l.lang);
  title_->setText(l.tabKanban());
  subtitle_->setText(l.kanbanSubtitle());
  searchField_->setPlaceholderText(QString::fromStdString(l.searchAppsShort()));
  searchField_->setFont(ViewFonts::system(12, QFont::Normal, ViewFonts::Design::standard, l.lang));
  // Set by hand so the text and placeholder follow the app's appearance colors.
  QPalette palette = searchField_->palette();
  palette.setColor(QPalette::Text, Appearance::primary());
  palette.setColor(QPalette::PlaceholderText, Appearance::secondary());
  searchField_->setPalette(palette);
  rescan_->setToolTip(QString::fromStdString(l.menuRescan()));
  // Pill width is the padding on both sides, the dot, the 5 point gap and the measured label,
  // rounded up. Example: a label 60 points wide gives ceil(22 + 6 + 5 + 60) = 93.
  const QFontMetricsF metrics(
      ViewFonts::system(kPillPoints, QFont::Medium, ViewFonts::Design::standard, l.lang));
  runningOnly_->setPreferredSize(
      QSize(static_cast<int>(
                std::ceil(2 * kPillPaddingX + kDotSide + 5 +
                          metrics.horizontalAdvance(QString::fromStdString(l.onlyRunning())))),
            kControlHeight));
  for (auto& [zone, view] : zones_) {
    view->refreshTexts();
  }
  // Cards are only repainted here; their items are not reloaded.
  for (auto& [id, card] : cards_) {
    card->update();
  }
}

// The first two checks stand apart from the chain below. A search text change both reloads cards
// and syncs the field, and a drag change both toggles the auto scroller and refreshes card states.
void KanbanBoardPage::refresh(ViewModelProperty property) {
  if (property == ViewModelProperty::items || property == ViewModelProperty::kanbanZones ||
      property == ViewModelProperty::settingsSearchText ||
      property == ViewModelProperty::settingsOnlyRunning) {
    // Search and running-only filters change which items each list holds, so cards are re-placed;
    // reloadCards ends by refreshing card states.
    reloadCards();
  }
  if (property == ViewModelProperty::draggingBundleID) {
    autoScroller_->setActive(viewModel_.draggingBundleID().has_value());
  }
  if (property == ViewModelProperty::settingsSearchText) {
    const QString text = QString::fromStdString(viewModel_.settingsSearchText());
    // Compared first so that a change typed in this very field does not reset its text and move
    // its cursor to the end.
    if (searchField_->text() != text) {
      searchField_->setText(text);
    }
    clearSearch_->setVisible(!text.isEmpty());
  } else if (property == ViewModelProperty::settingsOnlyRunning) {
    runningOnly_->update();
  } else if (property == ViewModelProperty::settingsHoveredCardID ||
             property == ViewModelProperty::draggingBundleID ||
             property == ViewModelProperty::renamingBundleID ||
             property == ViewModelProperty::densityMode) {
    refreshCardStates();
  } else if (property == ViewModelProperty::targetedZoneID) {
    for (auto& [zone, view] : zones_) {
      view->refreshTarget();
    }
  } else if (property == ViewModelProperty::renameDraftText) {
    // Only the card being renamed shows the draft; if the board has no card for that bundle,
    // nothing happens.
    if (const auto& renaming = viewModel_.renamingBundleID()) {
      if (KanbanAppCard* renamed = card(*renaming)) {
        renamed->refreshRenameDraft();
      }
    }
  } else if (property == ViewModelProperty::icons) {
    // The icon change names no bundle, so every card is asked to check the cache.
    for (auto& [id, card] : cards_) {
      card->refreshIcon();
    }
  } else if (property == ViewModelProperty::language) {
    refreshTexts();
  }
}

}  // namespace pellora
