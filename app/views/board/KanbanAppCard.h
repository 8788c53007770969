#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>

#include "app/viewmodel/KanbanZone.h"
#include "app/views/motion/AnimatedValue.h"
#include "core/base/IconBitmap.h"
#include "core/model/MenuBarAppItem.h"

class QLineEdit;
class QMimeData;

namespace pellora {

class ControlCenterViewModel;
class IconBoardState;
class PaintedButton;

// One application on the icon board: its icon, name and running state, hover buttons to pin,
// hide, rename and feature it, inline renaming, and the drag source and drop target of the
// board's drag and drop. It shows the state it is given; every gesture goes to the view model.
class KanbanAppCard : public QWidget {
 public:
  static constexpr int kHeight = 46;

  struct State {
    bool isHovered = false;
    bool isDragging = false;
    bool isRenaming = false;
    bool showFeaturedStar = false;
    bool operator==(const State&) const = default;
  };

  KanbanAppCard(ControlCenterViewModel& viewModel, QWidget* parent = nullptr);

  const MenuBarAppItem& item() const { return item_; }
  KanbanZone zone() const { return zone_; }
  const State& state() const { return state_; }
  void setItem(const MenuBarAppItem& item, KanbanZone zone);
  void setState(State state);
  // Takes the cached icon again when the cache holds a new one.
  void refreshIcon();
  // While renaming, shows the view model's draft: the text that committing saves.
  void refreshRenameDraft();

  // The drag payload: the bundle identifier as plain text, marked as the board's own so that
  // the board's text fields can refuse it.
  QMimeData* makeDragData() const;
  static bool isBoardDrag(const QMimeData& data);
  // Marks this card as being dragged, as the platform's drag start does.
  void beginDrag();
  // After the platform's drag of `bundleID` ended: a drag that no zone or card of the board took
  // (cancelled, or dropped elsewhere) is undone without saving. Touches no card: the dragged one
  // may be gone by then.
  static void endDrag(IconBoardState& board, const std::string& bundleID);

  PaintedButton* starButton() const { return star_; }
  PaintedButton* renameButton() const { return rename_; }
  PaintedButton* pinButton() const { return pin_; }
  PaintedButton* hideButton() const { return hide_; }
  QLineEdit* renameField() const { return renameField_; }
  PaintedButton* commitButton() const { return commit_; }
  PaintedButton* cancelButton() const { return cancel_; }

  // Wiring of the card's callbacks.
  void onHoverChanged(bool hovering);
  void onPinToggle();
  void onHideToggle();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  PaintedButton* makeQuickButton(const char* name, std::function<void()> action);
  void ensureRenameEditor();
  void layoutChildren();
  void refreshButtons();
  void runDrag();
  QPixmap dragImage();

  ControlCenterViewModel& viewModel_;
  MenuBarAppItem item_;
  KanbanZone zone_ = KanbanZone::panel;
  State state_;
  bool hasItem_ = false;
  IconImage iconSource_;
  QImage icon_;
  // Where the last paint drew the warning triangle; empty without one.
  QRectF warningRect_;
  AnimatedValue scale_{1};
  AnimatedValue opacity_{1};
  QPoint pressPosition_;
  bool pressed_ = false;
  PaintedButton* star_;
  PaintedButton* rename_;
  PaintedButton* pin_;
  PaintedButton* hide_;
  QWidget* renameEditor_ = nullptr;
  QLineEdit* renameField_ = nullptr;
  PaintedButton* commit_ = nullptr;
  PaintedButton* cancel_ = nullptr;
};

}  // namespace pellora
