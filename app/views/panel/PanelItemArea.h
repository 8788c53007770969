#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

#include "app/views/panel/PanelScrollIndicator.h"
#include "app/views/tiles/ItemTileButton.h"
#include "app/views/tiles/ItemTileCallbacks.h"
#include "core/model/MenuBarAppItem.h"
#include "core/model/PanelDensityMode.h"

class QScrollArea;

namespace pellora {

class ControlCenterViewModel;
class FlexibleGridLayout;
class PanelHoverState;

// The item area of the panel: the grids of the current density, the empty state, the pinned
// section and the drawer of stopped applications, shown directly or, when they would be taller
// than the screen allows, in a scroll view. It is rebuilt from the view model on `rebuild` and
// only repaints its tiles when the hover moves.
class PanelItemArea final : public QWidget {
 public:
  // How many items each section holds; a section with none is absent.
  struct SectionCounts {
    PanelDensityMode density = PanelDensityMode::miniIcons;
    int compactItems = 0;   // the grid of `miniIcons` and `compact`
    int largeCards = 0;     // `standard` only
    int circleButtons = 0;  // `standard` only
    int pinned = 0;
    std::optional<int> inactive;  // the drawer, when shown
    bool isDrawerOpen = false;
  };

  // The area reaches this far beyond the place the card gives it on every side, and keeps its
  // sections that far inside: a hovered tile at its edge grows into that margin rather than
  // being cut off by the area.
  static constexpr int kBleed = ItemTileButton::kOverflow;
  static constexpr int kColumnsMini = 6;
  static constexpr int kColumns = 5;
  static constexpr qreal kColumnSpacing = 6;
  static constexpr qreal kColumnMinimumWidth = 10;

  // The columns of every icon grid in a density.
  static int iconGridColumns(PanelDensityMode density);
  // The height the sections are expected to take, to choose between a plain and a scrolling area.
  static qreal estimatedContentHeight(const SectionCounts& counts);
  // How high the scrolling area may be on a screen whose visible frame is that high (none: no
  // screen at all).
  static qreal maxScrollBodyHeight(std::optional<qreal> visibleScreenHeight);
  // The same for the main screen, or the first one.
  static qreal maxScrollBodyHeight();

  // Empty until the first `rebuild`.
  PanelItemArea(ControlCenterViewModel& viewModel, PanelHoverState& hoverState,
                QWidget* parent = nullptr);
  ~PanelItemArea() override;

  void rebuild();
  // Tells every tile whether it is the hovered one.
  void updateHover();

  SectionCounts sectionCounts() const;
  bool isScrolling() const { return scrollArea_ != nullptr; }
  QScrollArea* scrollArea() const { return scrollArea_; }
  PanelScrollIndicator* scrollIndicator() const { return scrollIndicator_; }
  const std::vector<ItemTileButton*>& tiles() const { return tiles_; }
  // The grids in the order shown (for tests and measurements).
  const std::vector<FlexibleGridLayout*>& grids() const { return grids_; }

 private:
  QWidget* buildContent();
  void addDensityGrids(QLayout* stack);
  void addEmptyState(QLayout* stack);
  void addPinnedSection(QLayout* stack);
  void addInactiveDrawer(QLayout* stack);
  FlexibleGridLayout* addGrid(QLayout* stack, int columns, qreal columnSpacing, qreal rowSpacing);
  ItemTileCallbacks callbacksFor(const MenuBarAppItem& item, bool opensMainWindow);
  void track(ItemTileButton* tile);
  bool showsInactiveDrawer() const;

  ControlCenterViewModel& viewModel_;
  PanelHoverState& hoverState_;
  QWidget* content_ = nullptr;
  QScrollArea* scrollArea_ = nullptr;
  // On the card, beside this area; it goes with the scroll view it follows.
  QPointer<PanelScrollIndicator> scrollIndicator_;
  std::vector<ItemTileButton*> tiles_;
  std::vector<FlexibleGridLayout*> grids_;
  // Whether the last build showed the drawer open, and the tiles of a drawer opening now.
  bool wasDrawerOpen_ = false;
  std::vector<ItemTileButton*> openingDrawerTiles_;
};

}  // namespace pellora
