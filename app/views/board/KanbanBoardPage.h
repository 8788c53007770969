#pragma once

#include <QWidget>

#include <map>
#include <string>

#include "app/viewmodel/ChangeNotifier.h"
#include "app/viewmodel/KanbanZone.h"

class QLineEdit;
class QScrollArea;

namespace pellora {

class ControlCenterViewModel;
class KanbanAppCard;
class KanbanAutoScroller;
class KanbanZoneView;
class PaintedButton;
class ViewLabel;

// The icon board: a header with search, the running-only switch and rescan, the live preview of
// the menu bar, and the three zones with one card per application. Cards are kept per bundle
// and only moved between zones and places when the list changes, so a live reorder while
// dragging costs one pass over the cards.
class KanbanBoardPage : public QWidget {
 public:
  explicit KanbanBoardPage(ControlCenterViewModel& viewModel, QWidget* parent = nullptr);

  KanbanZoneView* zoneView(KanbanZone zone) const { return zones_.at(zone); }
  // The card of a bundle, or null when the board shows none.
  KanbanAppCard* card(const std::string& bundleID) const;
  QLineEdit* searchField() const { return searchField_; }
  PaintedButton* clearSearchButton() const { return clearSearch_; }
  PaintedButton* runningOnlyButton() const { return runningOnly_; }
  PaintedButton* rescanButton() const { return rescan_; }

  // Brings the cards up to date with the view model's lists.
  void reloadCards();

 private:
  QWidget* makeHeader();
  QWidget* makeSearchBox();
  PaintedButton* makeRunningOnly();
  PaintedButton* makeRescan();
  void refresh(ViewModelProperty property);
  void refreshTexts();
  void refreshCardStates();

  ControlCenterViewModel& viewModel_;
  ViewLabel* title_ = nullptr;
  ViewLabel* subtitle_ = nullptr;
  QLineEdit* searchField_ = nullptr;
  PaintedButton* clearSearch_ = nullptr;
  PaintedButton* runningOnly_ = nullptr;
  PaintedButton* rescan_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  KanbanAutoScroller* autoScroller_ = nullptr;
  std::map<KanbanZone, KanbanZoneView*> zones_;
  std::map<std::string, KanbanAppCard*> cards_;
  ChangeNotifier::Subscription subscription_;
};

}  // namespace pellora
