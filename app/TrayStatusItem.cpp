#include "app/TrayStatusItem.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <iterator>

#include "app/StatusMenuPopup.h"
#include "app/X11Compositor.h"
#include "core/icons/StatusIconRenderer.h"
#include "platform/qt/QtScreenList.h"

namespace pellora {
namespace {

// Time for the tray to embed, place and paint the icon before its background is looked at.
constexpr int kBackgroundCheckDelay = 1000;

}  // namespace

TrayStatusItem::TrayStatusItem()
    : tray_(std::make_unique<QSystemTrayIcon>()),
      icon_([this](const QImage& image) { tray_->setIcon(QIcon(QPixmap::fromImage(image))); }) {
  QObject::connect(
      tray_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        if (!onClick) {
          return;
        }
        if (reason == QSystemTrayIcon::Context) {
          onClick(true);
        } else if (reason == QSystemTrayIcon::Trigger) {
          onClick((QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0);
        }
      });
  icon_.setMask(StatusIconRenderer::drawerIcon(36));
  tray_->show();
  backgroundCheck_.setSingleShot(true);
  backgroundCheck_.setInterval(kBackgroundCheckDelay);
  QObject::connect(&backgroundCheck_, &QTimer::timeout,
                   [this] { icon_.setBackground(trayBackground()); });
  followTheTray();
}

// The icon's corners are clear, so there the tray's own background shows through: where three
// of the four agree, that is its colour. Under a compositor the screen need not be what the root
// window holds, so it gives none, as does an icon not shown; the icon then keeps the palette's
// colour.
std::optional<QColor> TrayStatusItem::trayBackground() const {
  const QRect icon = tray_->geometry();
  QScreen* screen = QGuiApplication::screenAt(icon.center());
  if (icon.width() < 2 || icon.height() < 2 || !screen || x11CompositorRunning()) {
    return std::nullopt;
  }
  const QPoint origin = icon.topLeft() - screen->geometry().topLeft();
  const QImage shown =
      screen->grabWindow(0, origin.x(), origin.y(), icon.width(), icon.height()).toImage();
  if (shown.width() < icon.width() || shown.height() < icon.height()) {
    return std::nullopt;
  }
  const int right = icon.width() - 1, bottom = icon.height() - 1;
  const QRgb corners[] = {shown.pixel(0, 0), shown.pixel(right, 0), shown.pixel(0, bottom),
                          shown.pixel(right, bottom)};
  for (const QRgb corner : corners) {
    if (std::count(std::begin(corners), std::end(corners), corner) >= 3) {
      return QColor(corner);
    }
  }
  return std::nullopt;
}

// On X11 the toolkit embeds the icon into whichever tray owns the tray selection, also one that
// starts later, and announces a new owner on its native interface. The announcement starts a
// zero-time timer (a slot without arguments, so no meta-object of our own is needed), which lets
// the toolkit embed the icon first and then tells the owner.
void TrayStatusItem::followTheTray() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    return;
  }
  auto* nativeInterface = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface());
  if (!nativeInterface) {
    return;
  }
  auto* relay = new QTimer(tray_.get());
  relay->setSingleShot(true);
  relay->setInterval(0);
  QObject::connect(nativeInterface, SIGNAL(systemTrayWindowChanged(QScreen*)), relay,
                   SLOT(start()));
  QObject::connect(relay, &QTimer::timeout, [this] {
    backgroundCheck_.start();
    if (onShownChanged) {
      onShownChanged();
    }
  });
  backgroundCheck_.start();
}

bool TrayStatusItem::isShown() const {
  return QSystemTrayIcon::isSystemTrayAvailable();
}

TrayStatusItem::~TrayStatusItem() = default;

void TrayStatusItem::setImage(const IconBitmap& mask) {
  icon_.setMask(mask);
}

void TrayStatusItem::setToolTip(const std::string& text) {
  tray_->setToolTip(QString::fromStdString(text));
}

std::optional<Rect> TrayStatusItem::buttonWindowFrame() const {
  const QRect geometry = tray_->geometry();
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (geometry.isEmpty() || !primary) {
    return std::nullopt;
  }
  return QtScreenList::bottomUp(geometry, primary->geometry());
}

void TrayStatusItem::showMenu(const std::vector<StatusMenuRow>& rows,
                              std::function<void(StatusMenuAction)> onChoose) {
  StatusMenuPopup::show(rows, std::move(onChoose));
}

}  // namespace pellora
