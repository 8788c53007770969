#include "app/TrayStatusItem.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "app/StatusMenuPopup.h"
#include "core/icons/StatusIconRenderer.h"
#include "platform/qt/QtScreenList.h"

namespace pellora {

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
  followTheTray();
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
    if (onShownChanged) {
      onShownChanged();
    }
  });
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
