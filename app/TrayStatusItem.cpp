#include "app/TrayStatusItem.h"

#include "app/PopupDeactivationGuard.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "core/icons/StatusIconRenderer.h"
#include "platform/qt/QtScreenList.h"

namespace pellora {
namespace {

// The tray does not tell its background; the desktop's palette gives the colour of text on
// its panels, dark on a light theme and light on a dark one.
QColor tint() {
  return QGuiApplication::palette().color(QPalette::WindowText);
}

// The mask in the colour of text on the desktop's panels.
QImage tinted(const IconBitmap& mask, const QColor& colour) {
  QImage image(mask.width, mask.height, QImage::Format_ARGB32_Premultiplied);
  for (int row = 0; row < mask.height; ++row) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
    for (int column = 0; column < mask.width; ++column) {
      const int alpha = static_cast<int>(
          mask.argbPremultiplied[static_cast<std::size_t>(row * mask.width + column)] >> 24);
      line[column] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), alpha));
    }
  }
  if (mask.pointSize > 0) {
    image.setDevicePixelRatio(mask.width / mask.pointSize);
  }
  return image;
}

}  // namespace

TrayStatusItem::TrayStatusItem() : tray_(std::make_unique<QSystemTrayIcon>()) {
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
  mask_ = StatusIconRenderer::drawerIcon(36);
  showTinted();
  tray_->show();
  followTheTray();
  QCoreApplication::instance()->installEventFilter(this);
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
  mask_ = mask;
  showTinted();
}

void TrayStatusItem::showTinted() {
  if (mask_) {
    tray_->setIcon(QIcon(QPixmap::fromImage(tinted(*mask_, tint()))));
  }
}

bool TrayStatusItem::eventFilter(QObject* watched, QEvent* event) {
  // Sent to the application object once, and then to every widget.
  if (event->type() == QEvent::ApplicationPaletteChange &&
      watched == QCoreApplication::instance()) {
    showTinted();
  }
  return false;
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
  auto* menu = new QMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  new PopupDeactivationGuard(menu);
  for (const auto& row : rows) {
    if (row.isSeparator) {
      menu->addSeparator();
      continue;
    }
    // A single "&" would mark a mnemonic; the titles mean the character itself.
    QAction* action =
        menu->addAction(QString::fromStdString(row.title).replace('&', QStringLiteral("&&")));
    if (!row.keyEquivalent.empty()) {
      action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") +
                                       QString::fromStdString(row.keyEquivalent).toUpper()));
    }
    QObject::connect(action, &QAction::triggered,
                     [onChoose, choice = row.action] { onChoose(choice); });
  }
  menu->popup(QCursor::pos());
}

}  // namespace pellora
