// A tray item written against the bare protocol, for the cases a well-behaved client never
// produces. Options (all optional):
//   --events FILE        append one line per call it receives ("Activate 10 20", ...)
//   --register KIND      name (default), path, combined, or none
//   --repeat N           register N times
//   --path PATH          the item's object path (default /StatusNotifierItem)
//   --id ID --title T --label L
//   --getall fail        answer GetAll with an error (Get still works)
//   --wrong-types        send Title as a number and IconPixmap as a string
//   --bytes-title HEX    send Title as bytes (e.g. invalid UTF-8)
//   --pixmap KIND        big-endian (a 2x1 image), mismatch, huge, sizes (red 16x16, green
//                        64x64, blue 128x128), many (fifteen sizes up to 256x256, green at
//                        64x64) or large (one red 512x512)
//   --title-length N     a title of N characters
//   --icon-name NAME     the icon name (default dialog-information)
//   --icon-theme-path D  the item's own icon folder
//   --hang               answer nothing at all
//   --menu KIND          dbusmenu (a menu at /Menu, filled on AboutToShow) or none (/NO_DBUSMENU)
//   --menu-entries N     N more entries in the dbusmenu's submenu
//   --count-reads        append "read GetAll" or "read Get NAME" for every property read
//   --late MS            answer the first property read only after MS milliseconds
//   --slow MS            answer every property read only after MS milliseconds
//   --stale MS           answer every GetAll after MS milliseconds, with the values as they were
//                        when it was asked
//   --reads fail         answer every property read with an error
//   --flood N            SIGUSR1 emits NewTitle N times in a row instead of once
//   --squat              own the watcher's name without serving it, and publish no item
//   --second-id ID       also serve a second item with this id and title at
//                        /StatusNotifierItem/2, registered by path; its calls go to FILE-second
//   --restless-id        answer every read of the id with a new one
//   --item-is-menu       say the item is only a menu
//   --revision-restarts  the menu's revision counter starts again at 1 after a click (as after
//                        the exporter restarted)
//   --properties-updated a click is announced by ItemsPropertiesUpdated, not LayoutUpdated
//   --status S           the item's status (default Active)
//   --attention          a green attention icon (a 22x22 pixmap)
//   --overlay-pixmap     a green overlay icon (a 22x22 pixmap)
//   --overlay-name NAME  the overlay icon's name
//   --tooltip T          a tooltip titled T (with a description that is not shown)
// SIGUSR1 changes the title and emits NewTitle; SIGUSR2 changes the label and emits
// XAyatanaNewLabel; SIGHUP changes the icon (the pixmap's colour) and emits NewIcon. It quits on
// SIGTERM without unregistering, as crashing clients do.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <memory>

#include "platform/tray/StatusNotifierPixmap.h"

namespace {

// Pictures and tool tips as every item sends them; what the item puts in them is its own.
using Pixmap = pellora::StatusNotifierPixmap;
using Pixmaps = pellora::StatusNotifierPixmaps;
using ToolTip = pellora::StatusNotifierToolTip;

struct MenuNode {
  int id = 0;
  QVariantMap properties;
  QList<MenuNode> children;
};

// The changed properties of one entry, and the names of one entry's properties removed.
struct EntryProperties {
  int id = 0;
  QVariantMap properties;
};
struct RemovedProperties {
  int id = 0;
  QStringList names;
};

}  // namespace

Q_DECLARE_METATYPE(MenuNode)
Q_DECLARE_METATYPE(EntryProperties)
Q_DECLARE_METATYPE(RemovedProperties)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const EntryProperties& entry) {
  argument.beginStructure();
  argument << entry.id << entry.properties;
  argument.endStructure();
  return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, EntryProperties&) {
  return argument;
}
QDBusArgument& operator<<(QDBusArgument& argument, const RemovedProperties& entry) {
  argument.beginStructure();
  argument << entry.id << entry.names;
  argument.endStructure();
  return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, RemovedProperties&) {
  return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuNode& node) {
  argument.beginStructure();
  argument << node.id << node.properties;
  argument.beginArray(qMetaTypeId<QDBusVariant>());
  for (const MenuNode& child : node.children) {
    argument << QDBusVariant(QVariant::fromValue(child));
  }
  argument.endArray();
  argument.endStructure();
  return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuNode&) {
  return argument;
}

int signalPipe[2];

void onSignal(int number) {
  const char byte = static_cast<char>(number);
  [[maybe_unused]] auto written = write(signalPipe[1], &byte, 1);
}

class Item final : public QDBusVirtualObject {
 public:
  explicit Item(QMap<QString, QString> options) : options_(std::move(options)) {
    title_ = options_.contains("--title-length")
                 ? QString(options_.value("--title-length").toInt(), QLatin1Char('t'))
                 : options_.value("--title", "Raw Item");
    label_ = options_.value("--label");
  }

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (options_.contains("--hang")) {
      return true;
    }
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    if (message.interface() == "org.freedesktop.DBus.Properties") {
      return properties(message, connection, member, arguments);
    }
    if (message.interface() == "com.canonical.dbusmenu") {
      return menu(message, connection, member, arguments);
    }
    if (member == "Activate" || member == "ContextMenu" || member == "SecondaryActivate") {
      record(QString("%1 %2 %3")
                 .arg(member)
                 .arg(arguments.value(0).toInt())
                 .arg(arguments.value(1).toInt()));
      connection.send(message.createReply());
      return true;
    }
    // Only with the arguments the interface declares, as an item built on a binding answers.
    if (member == "Scroll" && message.signature() == "is") {
      record(QString("Scroll %1 %2")
                 .arg(arguments.value(0).toInt())
                 .arg(arguments.value(1).toString()));
      connection.send(message.createReply());
      return true;
    }
    return false;
  }

  void changeTitle(const QDBusConnection& connection) {
    title_ += " changed";
    const int times = options_.value("--flood", "1").toInt();
    for (int time = 0; time < times; ++time) {
      emitSignal(connection, "NewTitle", {});
    }
  }
  void changeIcon(const QDBusConnection& connection) {
    ++iconChanges_;
    emitSignal(connection, "NewIcon", {});
  }
  void changeLabel(const QDBusConnection& connection) {
    label_ += "+";
    emitSignal(connection, "XAyatanaNewLabel", {label_, QString()});
  }

 private:
  QString path() const { return options_.value("--path", "/StatusNotifierItem"); }

  void emitSignal(const QDBusConnection& connection, const QString& name,
                  const QVariantList& arguments) {
    auto message = QDBusMessage::createSignal(path(), "org.kde.StatusNotifierItem", name);
    message.setArguments(arguments);
    connection.send(message);
  }

  void record(const QString& line) const {
    QFile file(options_.value("--events"));
    if (file.open(QIODevice::Append | QIODevice::Text)) {
      QTextStream(&file) << line << "\n";
    }
  }

  // A square of one colour, given as its four bytes A, R, G, B.
  static Pixmap square(int side, const char* argb) {
    QByteArray bytes;
    for (int pixel = 0; pixel < side * side; ++pixel) {
      bytes.append(argb, 4);
    }
    return {side, side, bytes};
  }

  QVariant pixmapValue() const {
    const QString kind = options_.value("--pixmap");
    if (kind == "big-endian") {
      // Opaque red, then half-transparent blue, in network byte order (A, R, G, B).
      const QByteArray bytes("\xff\xff\x00\x00\x80\x00\x00\xff", 8);
      return QVariant::fromValue(Pixmaps{{2, 1, bytes}});
    }
    if (kind == "mismatch") {
      return QVariant::fromValue(Pixmaps{{16, 16, QByteArray(10, '\x7f')}});
    }
    if (kind == "huge") {
      return QVariant::fromValue(Pixmaps{{4096, 4096, QByteArray(16, '\x7f')}});
    }
    if (kind == "many") {
      Pixmaps many{square(64, "\xff\x00\xff\x00")};
      for (int side : {256, 224, 192, 160, 128, 112, 96, 80, 72, 48, 40, 32, 24, 16}) {
        many.push_back(square(side, "\xff\xff\x00\x00"));
      }
      return QVariant::fromValue(many);
    }
    if (kind == "large") {
      return QVariant::fromValue(Pixmaps{square(512, "\xff\xff\x00\x00")});
    }
    if (kind == "changing") {
      // Red, then blue after each change, and so on.
      return QVariant::fromValue(
          Pixmaps{square(22, iconChanges_ % 2 == 0 ? "\xff\xff\x00\x00" : "\xff\x00\x00\xff")});
    }
    if (kind == "sizes") {
      return QVariant::fromValue(Pixmaps{square(16, "\xff\xff\x00\x00"),
                                         square(64, "\xff\x00\xff\x00"),
                                         square(128, "\xff\x00\x00\xff")});
    }
    return QVariant::fromValue(Pixmaps{});
  }

  QVariantMap all() const {
    const QString id = options_.contains("--restless-id") ? QString("restless-%1").arg(++reads_)
                                                          : options_.value("--id", "raw-item");
    QVariantMap values{{"Id", id},
                       {"Title", title_},
                       {"Category", "ApplicationStatus"},
                       {"Status", options_.value("--status", "Active")},
                       {"IconName", options_.value("--icon-name", "dialog-information")},
                       {"IconThemePath", options_.value("--icon-theme-path")},
                       {"IconPixmap", pixmapValue()},
                       {"ItemIsMenu", options_.contains("--item-is-menu")}};
    if (!label_.isEmpty()) {
      values.insert("XAyatanaLabel", label_);
    }
    const QString menuKind = options_.value("--menu");
    if (menuKind == "dbusmenu") {
      values.insert("Menu", QVariant::fromValue(QDBusObjectPath("/Menu")));
    } else if (menuKind == "none") {
      values.insert("Menu", QVariant::fromValue(QDBusObjectPath("/NO_DBUSMENU")));
    }
    if (options_.contains("--attention")) {
      values.insert("AttentionIconPixmap",
                    QVariant::fromValue(Pixmaps{square(22, "\xff\x00\xff\x00")}));
    }
    if (options_.contains("--overlay-pixmap")) {
      values.insert("OverlayIconPixmap",
                    QVariant::fromValue(Pixmaps{square(22, "\xff\x00\xff\x00")}));
    }
    if (options_.contains("--overlay-name")) {
      values.insert("OverlayIconName", options_.value("--overlay-name"));
    }
    if (options_.contains("--tooltip")) {
      values.insert("ToolTip", QVariant::fromValue(
                                   ToolTip{"", {}, options_.value("--tooltip"), "a description"}));
    }
    if (options_.contains("--bytes-title")) {
      values.insert("Title", QByteArray::fromHex(options_.value("--bytes-title").toLatin1()));
    }
    if (options_.contains("--wrong-types")) {
      values.insert("Title", 42);
      values.insert("IconPixmap", QString("not a pixmap"));
    }
    return values;
  }

  bool properties(const QDBusMessage& message, const QDBusConnection& connection,
                  const QString& member, const QVariantList& arguments) {
    if (options_.value("--reads") == "fail") {
      connection.send(message.createErrorReply(QDBusError::AccessDenied, "no reads here"));
      return true;
    }
    const bool late = options_.contains("--late") && !std::exchange(answeredLate_, true);
    if ((late || options_.contains("--slow")) && !message.isDelayedReply()) {
      message.setDelayedReply(true);
      QTimer::singleShot(options_.value(late ? "--late" : "--slow").toInt(),
                         [this, message, connection, member, arguments] {
                           properties(message, connection, member, arguments);
                         });
      return true;
    }
    if (options_.contains("--count-reads")) {
      record(member == "Get" ? "read Get " + arguments.value(1).toString() : "read " + member);
    }
    if (member == "GetAll" && options_.contains("--stale")) {
      message.setDelayedReply(true);
      QTimer::singleShot(options_.value("--stale").toInt(),
                         [connection, reply = message.createReply(QVariant::fromValue(all()))] {
                           connection.send(reply);
                         });
      return true;
    }
    if (member == "GetAll") {
      if (options_.value("--getall") == "fail") {
        connection.send(message.createErrorReply(QDBusError::NotSupported, "no GetAll here"));
        return true;
      }
      connection.send(message.createReply(QVariant::fromValue(all())));
      return true;
    }
    if (member == "Get") {
      const QVariantMap values = all();
      const QString name = arguments.value(1).toString();
      if (!values.contains(name)) {
        connection.send(message.createErrorReply(QDBusError::UnknownProperty, name));
        return true;
      }
      connection.send(message.createReply(QVariant::fromValue(QDBusVariant(values.value(name)))));
      return true;
    }
    return false;
  }

  MenuNode layout() const {
    MenuNode root{0, {{"children-display", "submenu"}}, {}};
    if (!filled_) {
      return root;
    }
    MenuNode toggle{1,
                    {{"label", "_Show Details"},
                     {"toggle-type", "checkmark"},
                     {"toggle-state", checked_ ? 1 : 0}},
                    {}};
    MenuNode separator{2, {{"type", "separator"}}, {}};
    MenuNode more{3, {{"label", "More && __Tools"}, {"children-display", "submenu"}}, {}};
    more.children.push_back({4, {{"label", "_Quit"}}, {}});
    const int extra = options_.value("--menu-entries", "0").toInt();
    for (int entry = 0; entry < extra; ++entry) {
      more.children.push_back({5 + entry, {{"label", QString("Entry %1").arg(entry)}}, {}});
    }
    root.children = {toggle, separator, more};
    return root;
  }

  bool menu(const QDBusMessage& message, const QDBusConnection& connection, const QString& member,
            const QVariantList& arguments) {
    if (member == "AboutToShow") {
      record(QString("AboutToShow %1").arg(arguments.value(0).toInt()));
      const bool changed = !filled_;
      filled_ = true;
      ++revision_;
      connection.send(message.createReply(changed));
      return true;
    }
    if (member == "GetLayout") {
      QDBusMessage reply = message.createReply();
      reply << uint(revision_) << QVariant::fromValue(layout());
      connection.send(reply);
      return true;
    }
    if (member == "Event") {
      const int id = arguments.value(0).toInt();
      record(QString("Event %1 %2").arg(id).arg(arguments.value(1).toString()));
      if (id == 1 && arguments.value(1).toString() == "clicked") {
        checked_ = !checked_;
        revision_ = options_.contains("--revision-restarts") ? 1 : revision_ + 1;
        if (options_.contains("--properties-updated")) {
          auto updated = QDBusMessage::createSignal("/Menu", "com.canonical.dbusmenu",
                                                    "ItemsPropertiesUpdated");
          const MenuNode toggle = layout().children.front();
          updated << QVariant::fromValue(QList<EntryProperties>{{toggle.id, toggle.properties}})
                  << QVariant::fromValue(QList<RemovedProperties>{});
          connection.send(updated);
        } else {
          auto updated =
              QDBusMessage::createSignal("/Menu", "com.canonical.dbusmenu", "LayoutUpdated");
          updated << uint(revision_) << 0;
          connection.send(updated);
        }
      }
      connection.send(message.createReply());
      return true;
    }
    return false;
  }

  QMap<QString, QString> options_;
  QString title_;
  QString label_;
  int iconChanges_ = 0;
  mutable int reads_ = 0;
  bool filled_ = false;
  bool checked_ = false;
  int revision_ = 1;
  bool answeredLate_ = false;
};

void registerWith(const QDBusConnection& connection, const QString& kind, const QString& name,
                  const QString& path) {
  QString argument = name;
  if (kind == "path") {
    argument = path;
  } else if (kind == "combined") {
    argument = name + path;
  }
  auto message =
      QDBusMessage::createMethodCall("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                     "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem");
  message << argument;
  connection.call(message);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  pellora::registerStatusNotifierTypes();
  qDBusRegisterMetaType<MenuNode>();
  qDBusRegisterMetaType<EntryProperties>();
  qDBusRegisterMetaType<QList<EntryProperties>>();
  qDBusRegisterMetaType<RemovedProperties>();
  qDBusRegisterMetaType<QList<RemovedProperties>>();
  QMap<QString, QString> options;
  const QStringList arguments = application.arguments();
  for (qsizetype index = 1; index < arguments.size(); ++index) {
    const bool takesValue =
        index + 1 < arguments.size() && !arguments.at(index + 1).startsWith("--");
    options.insert(arguments.at(index), takesValue ? arguments.at(index + 1) : QString());
    index += takesValue ? 1 : 0;
  }

  QDBusConnection connection = QDBusConnection::sessionBus();
  if (options.contains("--squat")) {
    connection.registerService("org.kde.StatusNotifierWatcher");
    QFile ready(options.value("--events"));
    if (ready.open(QIODevice::Append | QIODevice::Text)) {
      QTextStream(&ready) << "ready\n";
    }
    return application.exec();
  }
  const QString name = QString("org.kde.StatusNotifierItem-%1-1").arg(getpid());
  const QString path = options.value("--path", "/StatusNotifierItem");
  Item item(options);
  connection.registerVirtualObject(path, &item);
  if (options.value("--menu") == "dbusmenu") {
    connection.registerVirtualObject("/Menu", &item);
  }
  connection.registerService(name);

  socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe);
  signal(SIGUSR1, onSignal);
  signal(SIGUSR2, onSignal);
  signal(SIGHUP, onSignal);
  QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
    char byte = 0;
    if (read(signalPipe[0], &byte, 1) == 1) {
      if (byte == SIGUSR1) {
        item.changeTitle(connection);
      } else if (byte == SIGUSR2) {
        item.changeLabel(connection);
      } else {
        item.changeIcon(connection);
      }
    }
  });

  const QString kind = options.value("--register", "name");
  const int repeat = options.value("--repeat", "1").toInt();
  for (int time = 0; kind != "none" && time < repeat; ++time) {
    registerWith(connection, kind, name, path);
  }
  std::unique_ptr<Item> second;
  if (options.contains("--second-id")) {
    QMap<QString, QString> secondOptions = options;
    secondOptions.insert("--id", options.value("--second-id"));
    secondOptions.insert("--title", options.value("--second-id"));
    secondOptions.insert("--path", "/StatusNotifierItem/2");
    secondOptions.insert("--events", options.value("--events") + "-second");
    second = std::make_unique<Item>(secondOptions);
    connection.registerVirtualObject("/StatusNotifierItem/2", second.get());
    registerWith(connection, "path", name, "/StatusNotifierItem/2");
  }
  QFile ready(options.value("--events"));
  if (ready.open(QIODevice::Append | QIODevice::Text)) {
    QTextStream(&ready) << "ready\n";
  }
  return application.exec();
}
