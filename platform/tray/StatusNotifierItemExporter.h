#pragma once

#include <functional>

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QImage>
#include <QObject>
#include <QString>

#include "platform/tray/StatusNotifierPixmap.h"

namespace pellora {

// This program's own item in the desktop's tray, published as a StatusNotifierItem. It is served
// on a connection of its own: the watcher may be this program, and a connection cannot register
// with a watcher it serves itself (the bus would hand the call back to the same connection, which
// answers registrations only later). It registers with whichever watcher serves the bus, at once
// and again whenever the watcher changes; every call to the watcher is asynchronous. The item
// is no menu: hosts send `Activate` for a primary press and `ContextMenu` for a secondary one.
//
// Threading: the main thread, whose Qt event loop delivers the calls; the handlers run there.
class StatusNotifierItemExporter final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
  Q_PROPERTY(QString Category READ category)
  Q_PROPERTY(QString Id READ id)
  Q_PROPERTY(QString Title READ title)
  Q_PROPERTY(QString Status READ status)
  Q_PROPERTY(QString IconName READ iconName)
  Q_PROPERTY(pellora::StatusNotifierPixmaps IconPixmap READ iconPixmap)
  Q_PROPERTY(pellora::StatusNotifierToolTip ToolTip READ toolTip)
  Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
  Q_PROPERTY(QDBusObjectPath Menu READ menu)

 public:
  static constexpr const char* objectPath = "/StatusNotifierItem";

  // `connection` is this item's alone. `id` names the program to hosts, `title` to people.
  StatusNotifierItemExporter(QDBusConnection connection, QString id, QString title);
  ~StatusNotifierItemExporter() override;

  // A press on the item in a host's tray: `menuRequest` for the secondary press.
  std::function<void(bool menuRequest)> onActivate;
  // The registration with the watcher was accepted, or the watcher left.
  std::function<void()> onRegisteredChanged;

  bool isRegistered() const { return registered_; }
  void setIcon(const QImage& image);
  void setToolTip(const QString& text);

  QString category() const { return QStringLiteral("ApplicationStatus"); }
  QString id() const { return id_; }
  QString title() const { return title_; }
  QString status() const { return QStringLiteral("Active"); }
  QString iconName() const { return {}; }
  StatusNotifierPixmaps iconPixmap() const { return icon_; }
  StatusNotifierToolTip toolTip() const { return {{}, {}, toolTip_, {}}; }
  bool itemIsMenu() const { return false; }
  QDBusObjectPath menu() const { return QDBusObjectPath(QStringLiteral("/NO_DBUSMENU")); }

 public Q_SLOTS:
  void Activate(int x, int y);
  void SecondaryActivate(int x, int y);
  void ContextMenu(int x, int y);
  void Scroll(int delta, const QString& orientation);

 Q_SIGNALS:
  void NewIcon();
  void NewToolTip();

 private:
  void registerWithWatcher();
  void setRegistered(bool registered);

  QDBusConnection connection_;
  QString id_;
  QString title_;
  QString serviceName_;
  StatusNotifierPixmaps icon_;
  QString toolTip_;
  QDBusServiceWatcher watcherWatcher_;
  bool registered_ = false;
};

}  // namespace pellora
