// Serves COUNT tray items from one process, each at its own path and registered by path, for
// the tray benchmarks. A watcher takes a bounded number of items from one connection, so the
// items are spread over connections of `kItemsPerConnection`. With a second argument SIGNAL
// (NewTitle or NewStatus) the first item sends that signal without pause, as fast as it can;
// with "label" and a RATE, the first item's label changes RATE times a second, announced each
// time with XAyatanaNewLabel; with "pixmaps", every item offers fifteen large icon pictures (64
// to 512 pixels a side). SIGUSR1 changes the first item's title and announces it.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <QColor>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QImage>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/tray/StatusNotifierPixmap.h"

namespace {

using pellora::StatusNotifierPixmap;
using pellora::StatusNotifierPixmaps;

constexpr int kItemsPerConnection = 50;

int signalPipe[2];

void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] auto written = write(signalPipe[1], &byte, 1);
}

// Fifteen opaque squares from 512 down to 64 pixels a side.
StatusNotifierPixmaps largePixmaps() {
  StatusNotifierPixmaps pixmaps;
  for (int side = 512; side >= 64; side -= 32) {
    QImage square(side, side, QImage::Format_ARGB32);
    square.fill(QColor(0x20, 0x60, 0xc0));
    pixmaps.push_back(StatusNotifierPixmap::fromImage(square));
  }
  return pixmaps;
}

class Item final : public QDBusVirtualObject {
 public:
  Item(int number, QVariant pixmaps) : number_(number), pixmaps_(std::move(pixmaps)) {}
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    QVariantMap all{{"Id", QString("bench-%1").arg(number_)},
                    {"Title", title_},
                    {"Status", "Active"},
                    {"IconName", "dialog-information"},
                    {"XAyatanaLabel", label_}};
    if (pixmaps_.isValid()) {
      all.insert("IconPixmap", pixmaps_);
    }
    if (message.member() == "GetAll") {
      connection.send(message.createReply(QVariant::fromValue(all)));
    } else if (message.member() == "Get") {
      connection.send(message.createReply(
          QVariant::fromValue(QDBusVariant(all.value(message.arguments().value(1).toString())))));
    } else {
      connection.send(message.createReply());
    }
    return true;
  }
  void flood(const QDBusConnection& connection, const QString& path, const QString& name) {
    constexpr int kSignalsPerTurn = 100;
    for (int time = 0; time < kSignalsPerTurn; ++time) {
      auto message = QDBusMessage::createSignal(path, "org.kde.StatusNotifierItem", name);
      if (name == "NewStatus") {
        message << QString(++changes_ % 2 ? "Active" : "Passive");
      } else {
        title_ = QString("Title %1").arg(++changes_);
      }
      connection.send(message);
    }
  }
  void tickLabel(const QDBusConnection& connection, const QString& path) {
    label_ = QString("%1%").arg(++changes_ % 100);
    auto message =
        QDBusMessage::createSignal(path, "org.kde.StatusNotifierItem", "XAyatanaNewLabel");
    message << label_ << QString();
    connection.send(message);
  }
  void changeTitle(const QDBusConnection& connection, const QString& path) {
    title_ = QString("Title %1").arg(++changes_);
    connection.send(QDBusMessage::createSignal(path, "org.kde.StatusNotifierItem", "NewTitle"));
  }

 private:
  int number_;
  QVariant pixmaps_;
  int changes_ = 0;
  QString title_ = "Title 0";
  QString label_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  pellora::registerStatusNotifierTypes();
  const int count = application.arguments().value(1).toInt();
  const QString floodSignal = application.arguments().value(2);
  const QVariant pixmaps =
      floodSignal == "pixmaps" ? QVariant::fromValue(largePixmaps()) : QVariant();
  QDBusConnection bus = QDBusConnection::sessionBus();
  std::vector<std::unique_ptr<Item>> items;
  for (int number = 0; number < count; ++number) {
    items.push_back(std::make_unique<Item>(number, pixmaps));
    const QString path = QString("/StatusNotifierItem/%1").arg(number);
    const int group = number / kItemsPerConnection;
    QDBusConnection connection =
        group == 0 ? bus
                   : QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                   QString("items-%1").arg(group));
    connection.registerVirtualObject(path, items.back().get());
    auto message = QDBusMessage::createMethodCall(
        "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
        "RegisterStatusNotifierItem");
    message << path;
    connection.send(message);
  }
  socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe);
  signal(SIGUSR1, onSignal);
  QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
    char byte = 0;
    if (read(signalPipe[0], &byte, 1) == 1 && !items.empty()) {
      items.front()->changeTitle(bus, "/StatusNotifierItem/0");
    }
  });
  QTimer flood;
  if (floodSignal == "label" && !items.empty()) {
    QObject::connect(&flood, &QTimer::timeout,
                     [&] { items.front()->tickLabel(bus, "/StatusNotifierItem/0"); });
    flood.start(1000 / std::max(1, application.arguments().value(3).toInt()));
  } else if (floodSignal != "pixmaps" && !floodSignal.isEmpty() && !items.empty()) {
    QObject::connect(&flood, &QTimer::timeout,
                     [&] { items.front()->flood(bus, "/StatusNotifierItem/0", floodSignal); });
    flood.start(0);
  }
  return application.exec();
}
