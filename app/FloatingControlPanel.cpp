#include "app/FloatingControlPanel.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/PanelPlaceholderView.h"
#include "app/PopupDeactivationGuard.h"
#include "app/X11Compositor.h"
#include "core/panel/PanelPositioner.h"

namespace pellora {
namespace {

QRect primaryGeometry() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? primary->geometry() : QRect();
}

// Wayland places a pop-up only beside a window of the program's own, and the panel opens from
// none: there it is a frameless window of its own, which the compositor places, and which
// closes when it loses the focus as a pop-up closes on an outside click.
bool onWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

Qt::WindowFlags panelWindowFlags() {
  return (onWayland() ? Qt::Tool : Qt::Popup) | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
         Qt::NoDropShadowWindowHint;
}

QRect cardRect(const QRect& window) {
  const int inset = static_cast<int>(PanelWindow::outerShadowPadding);
  return window.adjusted(inset, inset, -inset, -inset);
}

}  // namespace

QRect FloatingControlPanel::topDown(const Rect& frame, const QRect& primary) {
  const double primaryBottom = static_cast<double>(primary.y()) + primary.height();
  return QRect(static_cast<int>(std::lround(frame.x + primary.x())),
               static_cast<int>(std::lround(primaryBottom - (frame.y + frame.height))),
               static_cast<int>(std::lround(frame.width)),
               static_cast<int>(std::lround(frame.height)));
}

FloatingControlPanel::FloatingControlPanel(Size size, CompositorProbe compositorRunning)
    : QWidget(nullptr, panelWindowFlags()),
      compositorRunning_(compositorRunning ? std::move(compositorRunning)
                                           : CompositorProbe(&x11CompositorRunning)),
      lastAppliedSize_(size) {
  setAttribute(Qt::WA_TranslucentBackground);
  // A press that closes the panel is not handed on to what lies under it.
  setAttribute(Qt::WA_NoMouseReplay);
  setWindowTitle(QStringLiteral("Pellora"));
  new PopupDeactivationGuard(this);
  resize(static_cast<int>(size.width), static_cast<int>(size.height));
  setContentWidget(new PanelPlaceholderView());
  grabRetry_ = new QTimer(this);
  grabRetry_->setInterval(kGrabRetryMilliseconds);
  connect(grabRetry_, &QTimer::timeout, this, [this] { takeGrabs(); });
}

void FloatingControlPanel::takeGrabs() {
  QWindow* window = windowHandle();
  if (!window || !isActivelyShown_) {
    grabRetry_->stop();
    return;
  }
  if (grabsTaken_) {
    // The toolkit counts the pointer as taken even when another program held it at that moment,
    // so it is taken again now and then; taking it again while it is ours changes nothing.
    window->setMouseGrabEnabled(true);
    return;
  }
  grabsTaken_ = window->setKeyboardGrabEnabled(true) && window->setMouseGrabEnabled(true);
  grabAttemptsLeft_ = std::max(0, grabAttemptsLeft_ - 1);
  const int interval =
      grabsTaken_ || grabAttemptsLeft_ == 0 ? kSlowGrabRetryMilliseconds : kGrabRetryMilliseconds;
  if (grabRetry_->interval() != interval) {
    grabRetry_->setInterval(interval);
  }
  if (!grabRetry_->isActive()) {
    grabRetry_->start();
  }
}

FloatingControlPanel::~FloatingControlPanel() {
  removeMonitors();
}

void FloatingControlPanel::setContentWidget(QWidget* content) {
  delete content_;
  content_ = content;
  content_->setParent(this);
  content_->setGeometry(rect());
  content_->show();
}

void FloatingControlPanel::showAnchored(Size size, std::optional<Rect> anchorRect,
                                        Rect visibleFrame) {
  isActivelyShown_ = true;
  closedByStatusItemPress_ = false;
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  followCompositor();
  applyFrame(size, anchorRect, visibleFrame);
  setWindowOpacity(1);
  show();
  raise();
  activateWindow();
  installMonitors();
  grabAttemptsLeft_ = kQuickGrabAttempts;
  grabsTaken_ = false;
  takeGrabs();
}

void FloatingControlPanel::resizeAndReanchor(Size size, std::optional<Rect> anchorRect,
                                             Rect visibleFrame, bool /*animated: sizes jump*/) {
  if (std::abs(size.width - lastAppliedSize_.width) <= kResizeTolerance &&
      std::abs(size.height - lastAppliedSize_.height) <= kResizeTolerance) {
    return;
  }
  applyFrame(size, anchorRect, visibleFrame);
}

void FloatingControlPanel::applyFrame(Size size, const std::optional<Rect>& anchorRect,
                                      const Rect& visibleFrame) {
  anchorRect_ = anchorRect;
  const Rect frame =
      PanelPositioner::frame(size, anchorRect, visibleFrame, kMargin, kTopGap, outerShadowPadding);
  lastAppliedSize_ = {frame.width, frame.height};
  setGeometry(topDown(frame, primaryGeometry()));
  if (content_) {
    content_->setGeometry(rect());
  }
  if (clippedToCard_) {
    QPainterPath card;
    card.addRoundedRect(cardRect(rect()), kCardCornerRadius, kCardCornerRadius);
    setMask(QRegion(card.toFillPolygon().toPolygon()));
  }
}

void FloatingControlPanel::followCompositor() {
  clippedToCard_ = !compositorRunning_();
  if (!clippedToCard_) {
    clearMask();
  }
}

void FloatingControlPanel::hideImmediately() {
  isActivelyShown_ = false;
  grabRetry_->stop();
  removeMonitors();
  hide();
}

bool FloatingControlPanel::isVisible() const {
  return QWidget::isVisible();
}

void FloatingControlPanel::prewarmGPU() {
  if (isActivelyShown_) {
    return;
  }
  // A pop-up cannot be shown out of sight without taking the pointer, so the warm-up makes the
  // native window and draws the content once into an image: fonts, layouts and the drawing
  // paths are ready when the panel first opens.
  winId();
  if (content_) {
    content_->setGeometry(rect());
    if (content_->layout()) {
      content_->layout()->activate();
    }
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    content_->render(&image, {}, {}, QWidget::DrawChildren);
  }
}

void FloatingControlPanel::expectStatusItemPressCopy() {
  // The toolkit hands a press that closed a pop-up on to the window under the pointer while the
  // pop-up did not hold the pointer yet, within the same delivery: only until then is a status
  // item press a copy.
  closedByStatusItemPress_ = true;
  QTimer::singleShot(0, this, [this] { closedByStatusItemPress_ = false; });
}

bool FloatingControlPanel::takeStatusItemPress() {
  return std::exchange(closedByStatusItemPress_, false);
}

std::optional<double> FloatingControlPanel::fittingHeight(double width) {
  if (!content_) {
    return std::nullopt;
  }
  const int asked = static_cast<int>(std::lround(width));
  content_->resize(asked, content_->height());
  if (content_->layout()) {
    content_->layout()->activate();
  }
  const int forWidth = content_->heightForWidth(asked);
  return forWidth > 0 ? forWidth : content_->sizeHint().height();
}

void FloatingControlPanel::installMonitors() {
  if (!monitorsInstalled_) {
    qApp->installEventFilter(this);
    monitorsInstalled_ = true;
  }
}

void FloatingControlPanel::removeMonitors() {
  if (monitorsInstalled_ && qApp) {
    qApp->removeEventFilter(this);
  }
  monitorsInstalled_ = false;
}

bool FloatingControlPanel::eventFilter(QObject* watched, QEvent* event) {
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !isActivelyShown_) {
    return false;
  }
  const QWidget* window = widget->window();
  // Presses on the program's other windows (the tray icon) count too; those on another pop-up
  // (the status item's menu, opened over the panel) belong to it.
  const bool ours = window == this;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      return (ours || window->windowType() != Qt::Popup) && handleMousePress(event);
    // While a pop-up is open, a press that completes a double click reaches it only as this
    // (a quick second click on the status item, say); other windows get the press as well.
    case QEvent::MouseButtonDblClick:
      return ours && handleMousePress(event);
    case QEvent::KeyPress:
      return ours && handleKeyPress(event);
    case QEvent::WindowDeactivate:
      if (ours && windowType() != Qt::Popup && onOutsideClick) {
        onOutsideClick();
      }
      return false;
    default:
      return false;
  }
}

bool FloatingControlPanel::handleMousePress(QEvent* event) {
  const auto* press = static_cast<QMouseEvent*>(event);
  const QPoint global = press->globalPosition().toPoint();
  if (cardRect(geometry()).contains(global)) {
    return false;
  }
  const bool menuRequest =
      press->button() == Qt::RightButton || (press->modifiers() & Qt::ControlModifier) != 0;
  if (anchorRect_ && topDown(*anchorRect_, primaryGeometry()).contains(global) &&
      onStatusItemClick) {
    onStatusItemClick(menuRequest);
    expectStatusItemPressCopy();
  } else if (onOutsideClick) {
    onOutsideClick();
  }
  return true;
}

bool FloatingControlPanel::handleKeyPress(QEvent* event) {
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Escape) {
    if (onEscapePressed) {
      onEscapePressed();
    }
    return true;
  }
  const auto modifiers = key->modifiers();
  if (key->key() == Qt::Key_B && (modifiers & Qt::AltModifier) && (modifiers & Qt::MetaModifier)) {
    if (onShortcutPressed) {
      onShortcutPressed();
    }
    return true;
  }
  return false;
}

void FloatingControlPanel::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Closed by the toolkit (another pop-up opened, the window system took it away) rather than
  // by `hideImmediately`: the panel is gone for the user, as after an outside click.
  if (isActivelyShown_) {
    isActivelyShown_ = false;
    removeMonitors();
    if (anchorRect_ && topDown(*anchorRect_, primaryGeometry()).contains(QCursor::pos())) {
      expectStatusItemPressCopy();
    }
    if (onOutsideClick) {
      onOutsideClick();
    }
  }
}

}  // namespace pellora
