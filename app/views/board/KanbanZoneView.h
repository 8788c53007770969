#pragma once

#include <QWidget>

#include <vector>

#include "app/viewmodel/KanbanZone.h"

namespace pellora {

class AdaptiveGrid;
class AppSettings;
class IconBoardState;
class KanbanAppCard;
class ViewLabel;

// One zone of the icon board: a header with the zone's symbol, title, count and explanation,
// then its cards in a grid, or a dashed hint when it has none. The whole zone takes drops.
class KanbanZoneView : public QWidget {
 public:
  // Reads the texts in the language of `settings`; drops go to `board`.
  KanbanZoneView(KanbanZone zone, IconBoardState& board, const AppSettings& settings,
                 QWidget* parent = nullptr);

  KanbanZone zone() const { return zone_; }
  void setCards(const std::vector<KanbanAppCard*>& cards);
  const std::vector<QWidget*>& cards() const;
  bool isShowingEmptyHint() const;
  void refreshTexts();
  // Repaints the border after the drop target changed.
  void refreshTarget();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool isTargeted() const;

  KanbanZone zone_;
  IconBoardState& board_;
  const AppSettings& settings_;
  ViewLabel* title_;
  ViewLabel* subtitle_;
  QWidget* badge_;
  QWidget* emptyHint_;
  ViewLabel* emptyText_;
  AdaptiveGrid* grid_;
};

}  // namespace pellora
