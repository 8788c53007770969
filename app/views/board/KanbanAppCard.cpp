/*
 * Implements one card of the settings board: an application row with icon, title, run status and
 * quick buttons. The buttons drive the view model for starring, renaming, pinning and hiding. The
 * board feeds the card through setItem and setState. State changes start scale and opacity
 * animations, build the rename editor on first use and refresh the buttons, which ends in
 * layoutChildren. A drag starts when a left press moves past the start-drag distance. It runs
 * QDrag's nested loop and afterwards cancels on the board if no drop finished it. Drops onto the
 * card are handed to KanbanCardDropDelegate.
 */
#include "app/views/board/KanbanAppCard.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDrag>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "app/viewmodel/ControlCenterViewModel.h"
#include "app/viewmodel/IconBoardState.h"
#include "app/views/board/KanbanCardDropDelegate.h"
#include "app/views/board/KanbanFieldDropGuard.h"
#include "app/views/controls/FocusRing.h"
#include "app/views/controls/PaintedButton.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/IconImages.h"
#include "app/views/kit/SurfacePainter.h"
#include "app/views/kit/SymbolPainter.h"
#include "app/views/kit/ViewFonts.h"
#include "app/views/motion/Motion.h"

namespace pellora {
namespace {

constexpr qreal kRadius = 10;
constexpr int kPaddingX = 10;
constexpr int kSpacing = 9;
constexpr qreal kIconSide = 26;
constexpr qreal kStoppedIconOpacity = 0.42;
constexpr qreal kDraggingOpacity = 0.42;
// The scale reached while hovered and not dragging; the spring constants below animate towards it.
constexpr qreal kHoverScale = 1.012;
constexpr int kQuickSide = 22;
// The rename field's commit and cancel buttons.
constexpr qreal kEditRadius = 5;
constexpr int kQuickSpacing = 3;
constexpr qreal kQuickPoints = 10.5;
constexpr qreal kQuickFill = 0.08;
constexpr qreal kTitlePoints = 12;
constexpr qreal kStatusPoints = 10;
constexpr qreal kDotSide = 5;
constexpr qreal kWarningPoints = 9.5;
constexpr double kHoverResponse = 0.22;
constexpr double kHoverDamping = 0.78;
// Duration of the ease-out used when the dragging opacity fades in or out.
constexpr double kDragEase = 0.14;
constexpr double kMoveResponse = 0.28;
constexpr double kMoveDamping = 0.82;
// Drags from board cards carry an entry under this format with an empty value; isBoardDrag only
// checks that the entry exists.
const QString kBoardDragFormat = QStringLiteral("application/x-pellora-board-card");

bool isDark() {
  return Appearance::colorScheme() == ColorScheme::dark;
}

QColor cardFill(bool hovered) {
  if (isDark()) {
    // Dark mode tints white at low opacity, with more white when hovered; light mode uses a fixed
    // near-white grey, slightly darker when hovered.
    return Appearance::withOpacity(Qt::white, hovered ? 0.10 : 0.055);
  }
  const qreal level = hovered ? 0.945 : 0.972;
  return QColor::fromRgbF(level, level, level);
}

}  // namespace

KanbanAppCard::KanbanAppCard(ControlCenterViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
  setAcceptDrops(true);
  setMouseTracking(true);
  setFixedHeight(kHeight);
  // Created as star, rename, pin, hide; layoutChildren places them right to left in the opposite
  // order, so hide sits at the right edge.
  star_ = makeQuickButton("star", [this] { viewModel_.toggleFeaturedCard(item_); });
  rename_ = makeQuickButton("rename", [this] { viewModel_.beginRenaming(item_); });
  pin_ = makeQuickButton("pin", [this] { onPinToggle(); });
  hide_ = makeQuickButton("hide", [this] { onHideToggle(); });
}

PaintedButton* KanbanAppCard::makeQuickButton(const char* name, std::function<void()> action) {
  auto* button = new PaintedButton({}, this);
  button->setObjectName(name);
  button->setFixedSize(kQuickSide, kQuickSide);
  button->setFocusRadius(FocusRing::kRound);
  button->setAction(std::move(action));
  return button;
}

void KanbanAppCard::setItem(const MenuBarAppItem& item, KanbanZone zone) {
  // The same item in the same zone returns early, sparing a button rebuild and a repaint.
  if (hasItem_ && item == item_ && zone == zone_) {
    return;
  }
  // The icon is reloaded only for a different application; the same bundle identifier keeps the
  // converted image.
  const bool sameApplication = hasItem_ && item.bundleIdentifier == item_.bundleIdentifier;
  hasItem_ = true;
  item_ = item;
  zone_ = zone;
  if (!sameApplication) {
    refreshIcon();
  }
  refreshButtons();
  update();
}

void KanbanAppCard::refreshIcon() {
  IconImage current = viewModel_.icon(item_);
  // Comparing the source skips converting the image again when the view model returns the same
  // icon.
  if (current != iconSource_) {
    iconSource_ = std::move(current);
    icon_ = IconImages::image(iconSource_);
    update();
  }
}

void KanbanAppCard::setState(State state) {
  if (state == state_) {
    return;
  }
  const State old = state_;
  state_ = state;
  if (old.isHovered != state.isHovered || old.isDragging != state.isDragging) {
    // The scale targets hover only while not dragging, so a dragged card goes back to 1.0.
    scale_.animateTo(state.isHovered && !state.isDragging ? kHoverScale : 1.0,
                     Transition::spring(kHoverResponse, kHoverDamping), this, [this] { update(); });
  }
  if (old.isDragging != state.isDragging) {
    opacity_.animateTo(state.isDragging ? kDraggingOpacity : 1.0, Transition::easeOut(kDragEase),
                       this, [this] { update(); });
  }
  if (state.isRenaming && !old.isRenaming) {
    // The editor is built on the first rename only. The draft is filled in after state_ is
    // assigned, because refreshRenameDraft checks state_.isRenaming.
    ensureRenameEditor();
    refreshRenameDraft();
  }
  if (renameEditor_) {
    renameEditor_->setVisible(state.isRenaming);
    // Focus and select-all happen only on entering rename, so later state updates while renaming
    // leave the typed text and caret alone.
    if (state.isRenaming && !old.isRenaming) {
      renameField_->setFocus();
      renameField_->selectAll();
    }
  }
  refreshButtons();
  update();
}

void KanbanAppCard::refreshRenameDraft() {
  // Only a different draft replaces the text: setting the same text again would move the caret
  // and drop what an input method is composing.
  const QString draft = QString::fromStdString(viewModel_.renameDraftText());
  if (state_.isRenaming && renameField_ && renameField_->text() != draft) {
    renameField_->setText(draft);
  }
}

void KanbanAppCard::refreshButtons() {
  // Renaming hides every quick button. Outside renaming, the star shows on panel cards whenever
  // the state allows it, and the other three show only while hovered.
  const bool quick = !state_.isRenaming;
  const bool hovered = state_.isHovered;
  star_->setVisible(quick && zone_ == KanbanZone::panel && state_.showFeaturedStar);
  rename_->setVisible(quick && hovered);
  pin_->setVisible(quick && hovered);
  hide_->setVisible(quick && hovered);
  const L10n l = viewModel_.L();
  const bool featured = item_.placement == ItemPlacement::largeCard;
  star_->setToolTip(QString::fromStdString(featured ? l.tipUnstar() : l.tipStar()));
  rename_->setToolTip(QString::fromStdString(l.tipRename()));
  pin_->setToolTip(QString::fromStdString(zone_ == KanbanZone::pinned ? l.tipUnpin() : l.tipPin()));
  hide_->setToolTip(
      QString::fromStdString(zone_ == KanbanZone::hidden ? l.tipRestore() : l.tipHide()));
  // Builds a paint function for each button; state_.isHovered is read at paint time. Filled
  // buttons always get a background disc and the others only on hover; an invalid colour means the
  // secondary colour.
  auto symbol = [this](const char* name, QColor colour, bool filled) {
    return [this, name, colour, filled](QPainter& p, const PaintedButton& b) {
      if (filled || state_.isHovered) {
        p.setPen(Qt::NoPen);
        p.setBrush(Appearance::withOpacity(Appearance::primary(), kQuickFill));
        p.drawEllipse(QRectF(b.rect()));
      }
      SymbolPainter::paint(p, QRectF(b.rect()).center(), name, kQuickPoints,
                           colour.isValid() ? colour : Appearance::secondary(), QFont::DemiBold);
    };
  };
  star_->setPaint(symbol(featured ? "star.fill" : "star",
                         featured ? Appearance::color(SystemColor::orange) : QColor(), false));
  rename_->setPaint(symbol("pencil", QColor(), true));
  pin_->setPaint(zone_ == KanbanZone::pinned
                     ? symbol("pin.slash.fill", Appearance::color(SystemColor::blue), true)
                     : symbol("pin", QColor(), true));
  hide_->setPaint(symbol(zone_ == KanbanZone::hidden ? "eye" : "eye.slash", QColor(), true));
  // Visibility may have changed above, so the buttons are placed again.
  layoutChildren();
}

void KanbanAppCard::ensureRenameEditor() {
  if (renameEditor_) {
    return;
  }
  renameEditor_ = new QWidget(this);
  auto* row = new QHBoxLayout(renameEditor_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(3);
  // Created without a parent; adding it to the row below reparents it to the editor widget.
  renameField_ = new QLineEdit;
  renameField_->setObjectName("renameField");
  KanbanFieldDropGuard::install(*renameField_);
  renameField_->setPlaceholderText(QString::fromStdString(viewModel_.L().renamePlaceholder()));
  renameField_->setFont(
      ViewFonts::system(11, QFont::Normal, ViewFonts::Design::standard, viewModel_.L().lang));
  // textEdited fires only for user edits and not for setText, so refreshRenameDraft writing the
  // field does not echo back into the draft.
  connect(renameField_, &QLineEdit::textEdited, this,
          [this](const QString& text) { viewModel_.renameDraftText.set(text.toStdString()); });
  connect(renameField_, &QLineEdit::returnPressed, this,
          [this] { viewModel_.commitRename(item_.bundleIdentifier); });
  auto makeButton = [this](const char* name, const char* symbol, bool prominent,
                           std::function<void()> action) {
    auto* button = new PaintedButton([symbol, prominent](QPainter& p, const PaintedButton& b) {
      const QPainterPath shape =
          SurfacePainter::roundedRect(QRectF(b.rect()).adjusted(0.5, 0.5, -0.5, -0.5), kEditRadius);
      SurfacePainter::paint(p, shape,
                            prominent ? Appearance::accentColor()
                                      : Appearance::withOpacity(Appearance::primary(), 0.08),
                            Appearance::withOpacity(Appearance::primary(), 0.16),
                            prominent ? 0 : 0.6);
      SymbolPainter::paint(p, QRectF(b.rect()).center(), symbol, 9.5,
                           prominent ? QColor(Qt::white) : Appearance::primary(), QFont::Bold);
    });
    button->setObjectName(name);
    button->setFixedSize(22, 20);
    button->setFocusRadius(kEditRadius);
    button->setAction(std::move(action));
    return button;
  };
  commit_ = makeButton("commitRename", "checkmark", true,
                       [this] { viewModel_.commitRename(item_.bundleIdentifier); });
  cancel_ = makeButton("cancelRename", "xmark", false, [this] { viewModel_.cancelRename(); });
  row->addWidget(renameField_, 1);
  row->addWidget(commit_);
  row->addWidget(cancel_);
  layoutChildren();
}

void KanbanAppCard::layoutChildren() {
  int right = width() - kPaddingX;
  const int y = (height() - kQuickSide) / 2;
  // Places buttons right to left: at width 300 with all four visible, hide lands at 268, pin at
  // 243, rename at 218 and star at 193.
  for (PaintedButton* button : {hide_, pin_, rename_, star_}) {
    if (!button->isHidden()) {
      right -= kQuickSide;
      button->move(right, y);
      right -= kQuickSpacing;
    }
  }
  if (renameEditor_) {
    const int left = kPaddingX + static_cast<int>(kIconSide) + kSpacing;
    // The editor spans from after the icon (left 45) to the right padding and is 22 high,
    // vertically centred; it covers the button area, which renaming hides.
    renameEditor_->setGeometry(left, (height() - 22) / 2, width() - left - kPaddingX, 22);
  }
}

void KanbanAppCard::resizeEvent(QResizeEvent*) {
  layoutChildren();
}

void KanbanAppCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setOpacity(opacity_.value());
  const QRectF bounds = rect();
  // Scaling about the centre makes the hover growth spread evenly on all sides.
  p.translate(bounds.center());
  p.scale(scale_.value(), scale_.value());
  p.translate(-bounds.center());
  const QRectF r = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
  const bool hovered = state_.isHovered;
  SurfacePainter::paint(
      p, SurfacePainter::roundedRect(r, kRadius), cardFill(hovered),
      hovered ? Appearance::withOpacity(Appearance::accentColor(), 0.42)
              : Appearance::withOpacity(Appearance::primary(), isDark() ? 0.09 : 0.06),
      hovered ? 1.0 : 0.6);
  const QRectF icon(kPaddingX, (height() - kIconSide) / 2, kIconSide, kIconSide);
  p.save();
  // Stopped applications draw the icon at 42 percent, multiplied by the animated drag opacity.
  p.setOpacity(p.opacity() * (item_.isRunning ? 1.0 : kStoppedIconOpacity));
  IconImages::draw(p, icon, icon_);
  p.restore();
  // While renaming, the editor covers the text area, so only the surface and icon are painted.
  if (state_.isRenaming) {
    return;
  }
  const ResolvedLanguage language = viewModel_.L().lang;
  const qreal left = icon.right() + kSpacing;
  qreal right = width() - kPaddingX;
  // The text stops kSpacing before the leftmost visible button; the loop runs right to left, so
  // the last visible button it meets is the leftmost.
  for (PaintedButton* button : {hide_, pin_, rename_, star_}) {
    if (!button->isHidden()) {
      right = button->x() - kSpacing;
    }
  }
  const QFont titleFont =
      ViewFonts::system(kTitlePoints, QFont::DemiBold, ViewFonts::Design::standard, language);
  const QFont statusFont =
      ViewFonts::system(kStatusPoints, QFont::Normal, ViewFonts::Design::standard, language);
  const QFontMetricsF titleMetrics(titleFont);
  const QFontMetricsF statusMetrics(statusFont);
  // The title and status lines, with 2 points between them, are centred together in the card's
  // height.
  const qreal top = (height() - titleMetrics.height() - 2 - statusMetrics.height()) / 2;
  // The warning shows only for pinned items that run outside applications.
  const bool warn = item_.runsOutsideApplications && zone_ == KanbanZone::pinned;
  // Room for the triangle is taken off before eliding, so a long title never runs under it.
  const qreal warnWidth = warn ? SymbolPainter::emSide(kWarningPoints) + 4 : 0;
  const QString title = titleMetrics.elidedText(QString::fromStdString(item_.effectiveTitle()),
                                                Qt::ElideRight, right - left - warnWidth);
  p.setFont(titleFont);
  p.setPen(item_.isRunning ? Appearance::primary() : Appearance::secondary());
  p.drawText(QRectF(left, top, right - left, titleMetrics.height()),
             Qt::AlignLeft | Qt::AlignVCenter, title);
  // Cleared on every paint, so the tooltip check never uses a triangle that is no longer drawn.
  warningRect_ = QRectF();
  if (warn) {
    // The x position puts the triangle's left edge 4 points after the elided title's actual width,
    // rather than at the end of the text area.
    const QPointF centre(left + titleMetrics.horizontalAdvance(title) + warnWidth / 2 + 2,
                         top + titleMetrics.height() / 2);
    const qreal side = SymbolPainter::emSide(kWarningPoints);
    warningRect_ = QRectF(centre - QPointF(side / 2, side / 2), QSizeF(side, side));
    SymbolPainter::paint(p, centre, "exclamationmark.triangle.fill", kWarningPoints,
                         Appearance::color(SystemColor::orange));
  }
  const qreal statusTop = top + titleMetrics.height() + 2;
  p.setPen(Qt::NoPen);
  p.setBrush(item_.isRunning ? Appearance::color(SystemColor::green)
                             : Appearance::withOpacity(Appearance::secondary(), 0.35));
  p.drawEllipse(
      QRectF(left, statusTop + (statusMetrics.height() - kDotSide) / 2, kDotSide, kDotSide));
  // A live status text replaces the generic running or not-running label.
  const auto live = item_.cleanLiveStatus();
  const std::string status =
      live ? *live : (item_.isRunning ? viewModel_.L().running() : viewModel_.L().notRunning());
  p.setFont(statusFont);
  p.setPen(Appearance::secondary());
  const qreal statusLeft = left + kDotSide + 4;
  p.drawText(
      QRectF(statusLeft, statusTop, right - statusLeft, statusMetrics.height()),
      Qt::AlignLeft | Qt::AlignVCenter,
      statusMetrics.elidedText(QString::fromStdString(status), Qt::ElideRight, right - statusLeft));
}

bool KanbanAppCard::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) {
    return QWidget::event(event);
  }
  // The card's own tooltip is the warning's, shown only over the triangle.
  const auto* help = static_cast<QHelpEvent*>(event);
  // The test uses the rectangle from the last paint. Elsewhere the tooltip is hidden and the event
  // ignored, but true is still returned, so the event is not passed on to QWidget.
  if (!state_.isRenaming && warningRect_.contains(help->pos())) {
    QToolTip::showText(help->globalPos(),
                       QString::fromStdString(viewModel_.L().tipOutsideAppsWarning()), this,
                       warningRect_.toAlignedRect());
  } else {
    QToolTip::hideText();
    event->ignore();
  }
  return true;
}

void KanbanAppCard::onHoverChanged(bool hovering) {
  if (hovering) {
    viewModel_.settingsHoveredCardID.set(item_.bundleIdentifier);
  } else if (viewModel_.settingsHoveredCardID() == item_.bundleIdentifier) {
    viewModel_.settingsHoveredCardID.set(std::nullopt);
  }
}

void KanbanAppCard::onPinToggle() {
  // Toggles between pinned and the panel; from hidden, the pin button moves the item to pinned.
  viewModel_.moveItemToZone(item_.bundleIdentifier,
                            zone_ == KanbanZone::pinned ? KanbanZone::panel : KanbanZone::pinned);
}

void KanbanAppCard::onHideToggle() {
  viewModel_.moveItemToZone(item_.bundleIdentifier,
                            zone_ == KanbanZone::hidden ? KanbanZone::panel : KanbanZone::hidden);
}

void KanbanAppCard::enterEvent(QEnterEvent*) {
  onHoverChanged(true);
}

void KanbanAppCard::leaveEvent(QEvent*) {
  onHoverChanged(false);
}

void KanbanAppCard::mousePressEvent(QMouseEvent* event) {
  // Only a left press outside renaming can start a drag; the position serves both the drag
  // threshold and the drag image's hot spot.
  pressed_ = event->button() == Qt::LeftButton && !state_.isRenaming;
  pressPosition_ = event->position().toPoint();
}

void KanbanAppCard::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_ || !(event->buttons() & Qt::LeftButton)) {
    return;
  }
  // Moves shorter than the platform's drag distance keep the press a possible click.
  if ((event->position().toPoint() - pressPosition_).manhattanLength() <
      QApplication::startDragDistance()) {
    return;
  }
  // Cleared before the drag, so later moves cannot start a second drag from the same press.
  pressed_ = false;
  runDrag();
}

QMimeData* KanbanAppCard::makeDragData() const {
  auto* payload = new QMimeData;
  payload->setText(QString::fromStdString(item_.bundleIdentifier));
  // Marks the drag as a board card with an empty value; the bundle identifier travels as the text.
  payload->setData(kBoardDragFormat, {});
  return payload;
}

bool KanbanAppCard::isBoardDrag(const QMimeData& data) {
  return data.hasFormat(kBoardDragFormat);
}

void KanbanAppCard::beginDrag() {
  viewModel_.beginKanbanDrag(item_.bundleIdentifier);
}

void KanbanAppCard::runDrag() {
  beginDrag();
  const std::string bundleID = item_.bundleIdentifier;
  IconBoardState& board = viewModel_.board();
  // The list may change while the drag runs its own event loop (an application quits, a scan
  // ends) and the board then deletes this card: the drag belongs to the window, and nothing
  // after it touches the card.
  auto* drag = new QDrag(window());
  drag->setMimeData(makeDragData());
  drag->setPixmap(dragImage());
  drag->setHotSpot(pressPosition_);
  // exec blocks in its own event loop until the drop or the cancel.
  drag->exec(Qt::MoveAction);
  drag->deleteLater();
  endDrag(board, bundleID);
}

QPixmap KanbanAppCard::dragImage() {
  // Without the buttons hovering shows: under the pointer they would crowd out the title.
  for (PaintedButton* button : {rename_, pin_, hide_}) {
    // Only the hover buttons are hidden; the star keeps its visibility.
    button->setVisible(false);
  }
  QPixmap image = grab();
  // refreshButtons restores visibility from state_ and lays the buttons out again.
  refreshButtons();
  return image;
}

void KanbanAppCard::endDrag(IconBoardState& board, const std::string& bundleID) {
  // A drop on a zone or card has finalised the drag already; anything else is undone, and the
  // layout file is written once per finished drag, never for a cancelled one.
  if (board.draggingBundleID() == bundleID) {
    // Still dragging this identifier means no drop finalised the drag, so the staged move is
    // undone.
    board.cancelKanbanDrag();
  }
}

void KanbanAppCard::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag carrying text is accepted here, whatever its source; whether the drop counts is
  // decided on drop.
  if (!event->mimeData()->hasText()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
  // Each event builds a fresh delegate from the card's current item and zone.
  KanbanCardDropDelegate{item_, zone_, viewModel_.board()}.dropEntered();
}

void KanbanAppCard::dragMoveEvent(QDragMoveEvent* event) {
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void KanbanAppCard::dropEvent(QDropEvent* event) {
  event->setDropAction(Qt::MoveAction);
  // The delegate's result decides whether the drop is reported to the source as accepted.
  event->setAccepted(KanbanCardDropDelegate{item_, zone_, viewModel_.board()}.performDrop());
}

}  // namespace pellora
