/*
 * Builds the panel's item grids from the view model and decides whether they fit in place or need
 * a scroll view. Static helpers estimate the content height from per-section counts and the
 * allowed height from the screen. rebuild discards the previous widgets, builds new content
 * through buildContent and its add helpers, and wraps that content in a scroll area when the
 * estimate exceeds the limit. Every tile built is kept in tiles_, so updateHover can restyle the
 * tiles without a rebuild. Each tile's callbacks forward clicks and hover to the view model and
 * the hover state.
 */
#include "app/views/panel/PanelItemArea.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/viewmodel/ControlCenterViewModel.h"
#include "app/viewmodel/PanelHoverState.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/FlexibleGridLayout.h"
#include "app/views/kit/SymbolLabel.h"
#include "app/views/kit/ViewFonts.h"
#include "app/views/motion/FadeIn.h"
#include "app/views/panel/OneLineText.h"
#include "app/views/panel/PanelTextButton.h"
#include "app/views/tiles/CircleTileButtonView.h"
#include "app/views/tiles/LargePillCardView.h"
#include "app/views/tiles/PinnedMiniChipView.h"

namespace pellora {
namespace {

constexpr int kSectionSpacing = 12;
constexpr qreal kMiniRowSpacing = 10;
constexpr qreal kCompactRowSpacing = 12;
constexpr qreal kCircleRowSpacing = 10;
constexpr int kCardColumns = 2;
constexpr qreal kCardSpacing = 8;
constexpr int kPinnedColumns = 7;
constexpr qreal kPinnedColumnSpacing = 4;
constexpr qreal kPinnedRowSpacing = 6;
constexpr qreal kDrawerRowSpacing = 8;
constexpr int kSubsectionSpacing = 6;
constexpr int kPinnedHeaderSpacing = 5;
constexpr int kLeadingPadding = 2;
constexpr int kEmptyStateSpacing = 6;
constexpr int kEmptyStatePadding = 20;
constexpr qreal kEmptySymbolPoints = 22;
constexpr qreal kEmptyTextPoints = 12;
constexpr qreal kLinkPoints = 11;
constexpr qreal kSectionTitlePoints = 10.5;
constexpr qreal kCountPoints = 9.5;
constexpr qreal kDrawerChevronPoints = 9;
constexpr qreal kDrawerTitlePoints = 10;
constexpr qreal kTertiaryOpacity = 0.26;
constexpr int kPlainPadding = 2;
constexpr int kScrollPadding = 4;
const Transition kDrawerTransition = Transition::spring(0.26, 0.84);

// The height estimate of the sections.
constexpr qreal kMiniTile = 44;
constexpr qreal kTile = 62;
constexpr qreal kCard = 42;
constexpr qreal kChip = 34;
constexpr qreal kPinnedHeader = 22;
constexpr qreal kClosedDrawer = 18;
constexpr qreal kOpenDrawerExtra = 24;
constexpr qreal kNoSections = 80;
// Height kept free on the screen beyond the scroll body; see maxScrollBodyHeight.
constexpr qreal kScreenAllowance = 190;
constexpr qreal kMinimumScrollHeight = 260;
constexpr qreal kMaximumScrollHeight = 420;

// Rows round up, and spacing falls only between rows, e.g. 7 items in 5 columns of 62 with spacing
// 10 give 2 rows, 124 + 10 = 134; 0 items give 0.
qreal gridHeight(int count, int columns, qreal rowHeight, qreal rowSpacing) {
  const int rows = (count + columns - 1) / columns;
  return rowHeight * rows + rowSpacing * std::max(rows - 1, 0);
}

}  // namespace

int PanelItemArea::iconGridColumns(PanelDensityMode density) {
  return density == PanelDensityMode::miniIcons ? kColumnsMini : kColumns;
}

// Collects a height for each section that would be present, using the same column counts and
// spacings as the grids, then joins them with the section spacing. For example, standard density
// with 3 cards (2 rows, 92) and 4 circles (1 row, 62) gives 92 + 62 + 12 = 166.
qreal PanelItemArea::estimatedContentHeight(const SectionCounts& counts) {
  std::vector<qreal> sections;
  const bool mini = counts.density == PanelDensityMode::miniIcons;
  if (counts.density != PanelDensityMode::standard && counts.compactItems > 0) {
    sections.push_back(
        mini ? gridHeight(counts.compactItems, kColumnsMini, kMiniTile, kMiniRowSpacing)
             : gridHeight(counts.compactItems, kColumns, kTile, kCompactRowSpacing));
  }
  if (counts.density == PanelDensityMode::standard && counts.largeCards > 0) {
    sections.push_back(gridHeight(counts.largeCards, kCardColumns, kCard, kCardSpacing));
  }
  if (counts.density == PanelDensityMode::standard && counts.circleButtons > 0) {
    sections.push_back(gridHeight(counts.circleButtons, kColumns, kTile, kCircleRowSpacing));
  }
  if (counts.pinned > 0) {
    sections.push_back(gridHeight(counts.pinned, kPinnedColumns, kChip, kPinnedRowSpacing) +
                       kPinnedHeader);
  }
  // A drawer that is shown but closed counts only its toggle row.
  if (counts.inactive) {
    sections.push_back(counts.isDrawerOpen
                           ? gridHeight(*counts.inactive, iconGridColumns(counts.density),
                                        mini ? kMiniTile : kTile, kDrawerRowSpacing) +
                                 kOpenDrawerExtra
                           : kClosedDrawer);
  }
  // With no section at all, the estimate is a fixed height.
  if (sections.empty()) {
    return kNoSections;
  }
  // sections is not empty here, so size() - 1 cannot wrap around.
  qreal total = kSectionSpacing * static_cast<qreal>(sections.size() - 1);
  for (const qreal height : sections) {
    total += height;
  }
  return total;
}

// A visible height of 900 gives 710, which is capped at 420; a visible height of 400 gives 210,
// which is raised to 260.
qreal PanelItemArea::maxScrollBodyHeight(std::optional<qreal> visibleScreenHeight) {
  if (!visibleScreenHeight) {
    return kMaximumScrollHeight;
  }
  return std::clamp(*visibleScreenHeight - kScreenAllowance, kMinimumScrollHeight,
                    kMaximumScrollHeight);
}

// Falls back to the first screen when there is no primary one, and to the plain cap when there are
// no screens.
qreal PanelItemArea::maxScrollBodyHeight() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen && !QGuiApplication::screens().isEmpty()) {
    screen = QGuiApplication::screens().first();
  }
  return maxScrollBodyHeight(screen ? std::optional<qreal>(screen->availableGeometry().height())
                                    : std::nullopt);
}

// Only the empty vertical layout exists here; rebuild puts the content into it.
PanelItemArea::PanelItemArea(ControlCenterViewModel& viewModel, PanelHoverState& hoverState,
                             QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), hoverState_(hoverState) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
}

// The indicator lives on the card beside this area, not among its children, so it is deleted here;
// the QPointer is null if the indicator is already gone.
PanelItemArea::~PanelItemArea() {
  delete scrollIndicator_;
}

// The drawer appears only when inactive apps are not already listed, no search is active and there
// is at least one inactive third-party item.
bool PanelItemArea::showsInactiveDrawer() const {
  return !viewModel_.showInactiveApps() && viewModel_.searchText().empty() &&
         !viewModel_.inactiveThirdPartyItems().empty();
}

// inactive stays empty unless the drawer is shown, so estimatedContentHeight leaves the drawer
// out.
PanelItemArea::SectionCounts PanelItemArea::sectionCounts() const {
  SectionCounts counts{.density = viewModel_.densityMode(),
                       .compactItems = static_cast<int>(viewModel_.allCompactVisibleItems().size()),
                       .largeCards = static_cast<int>(viewModel_.largeCardItems().size()),
                       .circleButtons = static_cast<int>(viewModel_.circleButtonItems().size()),
                       .pinned = static_cast<int>(viewModel_.pinnedTopBarItems().size()),
                       .isDrawerOpen = viewModel_.showInactiveDrawer()};
  if (showsInactiveDrawer()) {
    counts.inactive = static_cast<int>(viewModel_.inactiveThirdPartyItems().size());
  }
  return counts;
}

void PanelItemArea::rebuild() {
  // A tile may be rebuilding the panel from inside its own click: the old widgets leave the
  // panel now and are deleted once control is back in the event loop.
  tiles_.clear();
  grids_.clear();
  // The indicator goes with the scroll view it follows, so it is removed first, while that view
  // still exists.
  delete scrollIndicator_;
  // Hiding and unparenting take the old widgets out of the layout and the view at once, while
  // deleteLater keeps them alive until control returns to the event loop.
  for (QWidget* old : {static_cast<QWidget*>(scrollArea_), content_}) {
    if (old) {
      layout()->removeWidget(old);
      old->hide();
      old->setParent(nullptr);
      old->deleteLater();
    }
  }
  scrollArea_ = nullptr;
  content_ = buildContent();
  // The content scrolls only when its estimated height exceeds the limit; equal heights still fit.
  const qreal limit = maxScrollBodyHeight();
  if (limit < estimatedContentHeight(sectionCounts())) {
    // Both branches inset the sections by kBleed, and the scrolling branch adds the larger scroll
    // padding above and below.
    content_->layout()->setContentsMargins(kBleed, kBleed + kScrollPadding, kBleed,
                                           kBleed + kScrollPadding);
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The thin indicator over the card's padding stands in for the scroll bar.
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setAttribute(Qt::WA_TranslucentBackground);
    scrollArea_->viewport()->setAutoFillBackground(false);
    scrollArea_->setWidget(content_);
    // Taking the widget made it fill its background, which would cut through the card.
    content_->setAutoFillBackground(false);
    // The indicator sits in the card's padding, just beside the tiles, as high as the area the
    // card gave.
    if (parentWidget()) {
      scrollIndicator_ = new PanelScrollIndicator(
          *scrollArea_->verticalScrollBar(), *scrollArea_, *parentWidget(), kScrollPadding,
          QMargins(0, kBleed, kBleed - kScrollPadding, kBleed));
    }
    // The scroll area is as high as the limit plus the bleed above and below.
    scrollArea_->setFixedHeight(static_cast<int>(limit) + 2 * kBleed);
    layout()->addWidget(scrollArea_);
    // A layout shows new children only once the event loop runs; the panel measures them now.
    scrollArea_->show();
  } else {
    content_->layout()->setContentsMargins(kBleed, kBleed + kPlainPadding, kBleed,
                                           kBleed + kPlainPadding);
    layout()->addWidget(content_);
    content_->show();
  }
  // Recorded after the build, so the addInactiveDrawer call above still saw the previous state and
  // queued its tiles only if the drawer has just opened.
  wasDrawerOpen_ = showsInactiveDrawer() && viewModel_.showInactiveDrawer();
  // Shown now, the drawer's tiles can fade in as it opens.
  for (ItemTileButton* tile : std::exchange(openingDrawerTiles_, {})) {
    FadeIn::start(*tile, kDrawerTransition);
  }
  updateGeometry();
}

// Stacks the sections in order: the density grids, the empty state when there are no cards, circle
// buttons or pinned items, then the pinned section and the drawer.
QWidget* PanelItemArea::buildContent() {
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TranslucentBackground);
  auto* stack = new QVBoxLayout(content);
  stack->setSpacing(kSectionSpacing);
  addDensityGrids(stack);
  if (viewModel_.largeCardItems().empty() && viewModel_.circleButtonItems().empty() &&
      viewModel_.pinnedTopBarItems().empty()) {
    addEmptyState(stack);
  }
  if (!viewModel_.pinnedTopBarItems().empty()) {
    addPinnedSection(stack);
  }
  if (showsInactiveDrawer()) {
    addInactiveDrawer(stack);
  }
  return content;
}

// stack must be a QBoxLayout, as the cast assumes; grids_ records each grid in creation order.
FlexibleGridLayout* PanelItemArea::addGrid(QLayout* stack, int columns, qreal columnSpacing,
                                           qreal rowSpacing) {
  auto* grid = new FlexibleGridLayout(columns, kColumnMinimumWidth, columnSpacing, rowSpacing);
  static_cast<QBoxLayout*>(stack)->addLayout(grid);
  grids_.push_back(grid);
  return grid;
}

// The hovered id is read once, so each new tile starts with the right hover look. Non-standard
// densities get a single grid of all compact items and return. Standard density gets the card grid
// and then the circle grid, each only when it has items.
void PanelItemArea::addDensityGrids(QLayout* stack) {
  const PanelDensityMode density = viewModel_.densityMode();
  const auto hovered = hoverState_.hoveredBundleID();
  const auto addCircles = [&](const std::vector<MenuBarAppItem>& items, qreal rowSpacing) {
    FlexibleGridLayout* grid = addGrid(stack, iconGridColumns(density), kColumnSpacing, rowSpacing);
    for (const MenuBarAppItem& item : items) {
      auto* tile =
          new CircleTileButtonView(item, viewModel_.icon(item), density,
                                   hovered == item.bundleIdentifier, callbacksFor(item, false));
      grid->addWidget(tile);
      track(tile);
    }
  };
  if (density != PanelDensityMode::standard) {
    const auto items = viewModel_.allCompactVisibleItems();
    if (!items.empty()) {
      addCircles(items,
                 density == PanelDensityMode::miniIcons ? kMiniRowSpacing : kCompactRowSpacing);
    }
    return;
  }
  const auto cards = viewModel_.largeCardItems();
  if (!cards.empty()) {
    FlexibleGridLayout* grid = addGrid(stack, kCardColumns, kCardSpacing, kCardSpacing);
    for (const MenuBarAppItem& item : cards) {
      auto* card =
          new LargePillCardView(item, viewModel_.icon(item), density,
                                hovered == item.bundleIdentifier, callbacksFor(item, false));
      grid->addWidget(card);
      track(card);
    }
  }
  const auto circles = viewModel_.circleButtonItems();
  if (!circles.empty()) {
    addCircles(circles, kCircleRowSpacing);
  }
}

// Shows the search message while a search is active; otherwise it shows the tucked-apps message
// and a link that opens the apps settings.
void PanelItemArea::addEmptyState(QLayout* stack) {
  const L10n texts = viewModel_.L();
  auto* empty = new QWidget;
  empty->setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(empty);
  column->setContentsMargins(0, kEmptyStatePadding, 0, kEmptyStatePadding);
  column->setSpacing(kEmptyStateSpacing);
  column->addWidget(new SymbolLabel("sparkles.rectangle.stack", kEmptySymbolPoints, QFont::Normal,
                                    Appearance::secondary()),
                    0, Qt::AlignHCenter);
  const bool searching = !viewModel_.searchText().empty();
  auto* message = new OneLineText;
  message->setObjectName("emptyStateMessage");
  message->setKeepsWhole(true);
  message->setFont(ViewFonts::system(kEmptyTextPoints, QFont::Medium));
  message->setColor(Appearance::secondary());
  message->setText(
      QString::fromStdString(searching ? texts.emptySearchApps() : texts.emptyTuckedApps()));
  column->addWidget(message, 0, Qt::AlignHCenter);
  if (!searching) {
    auto* link = new PanelTextButton(PanelTextButton::Kind::link);
    link->setObjectName("openSettingsLink");
    link->setTitle(QString::fromStdString(texts.openSettingsManage()),
                   ViewFonts::system(kLinkPoints));
    QObject::connect(link, &QAbstractButton::clicked, this,
                     [this] { viewModel_.openSettings(SettingsTab::apps); });
    column->addWidget(link, 0, Qt::AlignHCenter);
  }
  stack->addWidget(empty);
}

// A header with the title and the item count sits above a 7-column chip grid; the grid goes into
// this section, not directly into the stack.
void PanelItemArea::addPinnedSection(QLayout* stack) {
  const auto pinned = viewModel_.pinnedTopBarItems();
  auto* section = new QVBoxLayout;
  section->setSpacing(kSubsectionSpacing);
  auto* header = new QHBoxLayout;
  header->setSpacing(kPinnedHeaderSpacing);
  header->setContentsMargins(kLeadingPadding, 0, 0, 0);
  auto* title = new OneLineText;
  title->setObjectName("pinnedSectionTitle");
  title->setKeepsWhole(true);
  title->setFont(ViewFonts::system(kSectionTitlePoints, QFont::DemiBold));
  title->setColor(Appearance::secondary());
  title->setText(QString::fromStdString(viewModel_.L().pinnedSectionTitle()));
  auto* count = new OneLineText;
  count->setObjectName("pinnedSectionCount");
  count->setKeepsWhole(true);
  count->setFont(ViewFonts::system(kCountPoints, QFont::DemiBold, ViewFonts::Design::rounded));
  count->setColor(Appearance::withOpacity(Appearance::primary(), kTertiaryOpacity));
  count->setText(QString::number(pinned.size()));
  header->addWidget(title, 0, Qt::AlignVCenter);
  header->addWidget(count, 0, Qt::AlignVCenter);
  header->addStretch(1);
  section->addLayout(header);
  static_cast<QBoxLayout*>(stack)->addLayout(section);
  FlexibleGridLayout* grid =
      addGrid(section, kPinnedColumns, kPinnedColumnSpacing, kPinnedRowSpacing);
  const auto hovered = hoverState_.hoveredBundleID();
  for (const MenuBarAppItem& item : pinned) {
    auto* chip = new PinnedMiniChipView(
        item, viewModel_.icon(item), hovered == item.bundleIdentifier, callbacksFor(item, false));
    grid->addWidget(chip);
    track(chip);
  }
}

// The toggle is always added, and its click flips showInactiveDrawer; tiles are added only while
// the drawer is open.
void PanelItemArea::addInactiveDrawer(QLayout* stack) {
  const auto inactive = viewModel_.inactiveThirdPartyItems();
  const bool open = viewModel_.showInactiveDrawer();
  auto* section = new QVBoxLayout;
  section->setSpacing(kSubsectionSpacing);
  auto* toggle = new PanelTextButton(PanelTextButton::Kind::plain);
  toggle->setObjectName("inactiveDrawerToggle");
  toggle->setLeadingSymbol(open ? "chevron.down" : "chevron.right", kDrawerChevronPoints);
  toggle->setTitle(
      QString::fromStdString(viewModel_.L().inactiveDrawerTitle(static_cast<int>(inactive.size()))),
      ViewFonts::system(kDrawerTitlePoints, QFont::DemiBold));
  toggle->setColor(Appearance::secondary());
  QObject::connect(toggle, &QAbstractButton::clicked, this,
                   [this] { viewModel_.showInactiveDrawer.set(!viewModel_.showInactiveDrawer()); });
  section->addWidget(toggle);
  static_cast<QBoxLayout*>(stack)->addLayout(section);
  if (!open) {
    return;
  }
  const PanelDensityMode density = viewModel_.densityMode();
  FlexibleGridLayout* grid =
      addGrid(section, iconGridColumns(density), kColumnSpacing, kDrawerRowSpacing);
  const auto hovered = hoverState_.hoveredBundleID();
  for (const MenuBarAppItem& item : inactive) {
    auto* tile = new CircleTileButtonView(item, viewModel_.icon(item), density,
                                          hovered == item.bundleIdentifier,
                                          // An idle item still runs: its tile presses it.
                                          callbacksFor(item, !item.isRunning));
    grid->addWidget(tile);
    track(tile);
    // Tiles of a drawer that was closed at the last build are queued so that rebuild fades them
    // in.
    if (!wasDrawerOpen_) {
      openingDrawerTiles_.push_back(tile);
    }
  }
}

// Captures pointers to the view model and the hover state, plus copies of the item and its id, so
// the callbacks do not refer to this call's arguments.
ItemTileCallbacks PanelItemArea::callbacksFor(const MenuBarAppItem& item, bool opensMainWindow) {
  ControlCenterViewModel* model = &viewModel_;
  PanelHoverState* hover = &hoverState_;
  const std::string id = item.bundleIdentifier;
  // trigger builds a callback that fires the item with a fixed kind.
  const auto trigger = [model, item](TriggerKind kind) {
    return [model, item, kind] { model->triggerItem(item, kind); };
  };
  // With opensMainWindow set, both primary and secondary taps open the main window.
  ItemTileCallbacks callbacks{
      .onHoverChanged =
          [hover, id](bool entered) {
            // Leaving clears the hover only if it still names this item, so a leave that arrives
            // after another tile's enter does not undo that enter.
            if (entered) {
              hover->hoveredBundleID.setIfChanged(id);
            } else if (hover->hoveredBundleID() == id) {
              hover->hoveredBundleID.set(std::nullopt);
            }
          },
      .onPrimaryTap =
          trigger(opensMainWindow ? TriggerKind::openMainWindow : TriggerKind::leftClick),
      .onSecondaryTap =
          trigger(opensMainWindow ? TriggerKind::openMainWindow : TriggerKind::rightClick),
      .onOpenMainWindow = trigger(TriggerKind::openMainWindow),
      .onChangePlacement = [model,
                            id](ItemPlacement placement) { model->setPlacement(placement, id); },
      .onMoveToFront = [model, id] { model->moveItemToFront(id); },
      .onTerminate = [model, item] { model->terminateItem(item); },
  };
  // Others leave the middle button and the wheel to the panel, as before.
  if (item.takesWheel) {
    // The middle-press and scroll callbacks are set only for items that take the wheel.
    callbacks.onMiddleTap = [model, item] { model->middlePressItem(item); };
    callbacks.onScroll = [model, item](int delta, ScrollOrientation orientation) {
      model->scrollItem(item, delta, orientation);
    };
  }
  return callbacks;
}

// tiles_ holds raw pointers; rebuild clears it before the old widgets are deleted.
void PanelItemArea::track(ItemTileButton* tile) {
  tiles_.push_back(tile);
}

// Compares each tile's bundle id with the hovered one; with nothing hovered, every tile is set to
// unhovered.
void PanelItemArea::updateHover() {
  const auto hovered = hoverState_.hoveredBundleID();
  for (ItemTileButton* tile : tiles_) {
    tile->setIsHovered(hovered == tile->item().bundleIdentifier);
  }
}

}  // namespace pellora
