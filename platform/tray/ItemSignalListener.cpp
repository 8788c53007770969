/*
 * Keeps a private bus connection of its own, driven by Qt's event loop, and reports signals from
 * the status notifier items it listens to. LibraryCallbacks turns the library's watches into
 * QSocketNotifiers. Each wake-up hands the socket condition to the library and dispatches the
 * queued messages to handleMessage. listen sends AddMatch and keeps its callback under the call's
 * serial until any answer arrives. When the connection drops it is closed and every waiting
 * callback runs, so no caller waits forever.
 */
#include "platform/tray/ItemSignalListener.h"

#include <dbus/dbus.h>

#include <QSocketNotifier>
#include <QTimer>

namespace pellora {
namespace {

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

// Both were checked when the item's address was read: neither can hold a quote.
QByteArray ruleFor(const QString& sender, const QString& path) {
  // The rule limits delivery to signals of the item interface from that sender at that path.
  return QStringLiteral("type='signal',sender='%1',path='%2',interface='%3'")
      .arg(sender, path, QLatin1String(kItemInterface))
      .toUtf8();
}

std::optional<QString> firstText(DBusMessage* message) {
  DBusMessageIter arguments;
  // A signal whose first argument is missing or not a string gives no text.
  if (!dbus_message_iter_init(message, &arguments) ||
      dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_STRING) {
    return std::nullopt;
  }
  const char* text = nullptr;
  dbus_message_iter_get_basic(&arguments, &text);
  return QString::fromUtf8(text);
}

QSocketNotifier* notifierOf(DBusWatch* watch) {
  return static_cast<QSocketNotifier*>(dbus_watch_get_data(watch));
}

}  // namespace

struct ItemSignalListener::LibraryCallbacks {
  static dbus_bool_t addWatch(DBusWatch* watch, void* listener) {
    const unsigned int flags = dbus_watch_get_flags(watch);
    const bool reads = (flags & DBUS_WATCH_READABLE) != 0;
    // Each watch gets one notifier: for reading when the library asks for it, else for writing.
    auto* notifier = new QSocketNotifier(static_cast<qintptr>(dbus_watch_get_unix_fd(watch)),
                                         reads ? QSocketNotifier::Read : QSocketNotifier::Write);
    notifier->setEnabled(dbus_watch_get_enabled(watch) != 0);
    auto* self = static_cast<ItemSignalListener*>(listener);
    // Deleting the notifier in removeWatch also ends this connection, so the lambda never uses a
    // watch the library has dropped.
    QObject::connect(notifier, &QSocketNotifier::activated, self, [self, watch, reads] {
      self->serve(watch, reads ? DBUS_WATCH_READABLE : DBUS_WATCH_WRITABLE);
    });
    // No free function is given, because removeWatch deletes the notifier itself.
    dbus_watch_set_data(watch, notifier, nullptr);
    return 1;
  }

  static void removeWatch(DBusWatch* watch, void*) {
    delete notifierOf(watch);
    dbus_watch_set_data(watch, nullptr, nullptr);
  }

  static void toggleWatch(DBusWatch* watch, void*) {
    if (QSocketNotifier* notifier = notifierOf(watch)) {
      notifier->setEnabled(dbus_watch_get_enabled(watch) != 0);
    }
  }

  static DBusHandlerResult handleMessage(DBusConnection*, DBusMessage* message, void* listener) {
    auto& self = *static_cast<ItemSignalListener*>(listener);
    switch (dbus_message_get_type(message)) {
      case DBUS_MESSAGE_TYPE_METHOD_RETURN:
      case DBUS_MESSAGE_TYPE_ERROR:
        // Replies of any kind go to answered, which matches them by serial against pending
        // AddMatch calls; replies to anything else find nothing there.
        self.answered(dbus_message_get_reply_serial(message));
        return DBUS_HANDLER_RESULT_HANDLED;
      case DBUS_MESSAGE_TYPE_SIGNAL:
        // The library itself raises this local signal when the connection is lost.
        if (dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected")) {
          self.disconnected();
        } else if (dbus_message_has_interface(message, kItemInterface) && self.signalHeard_) {
          self.signalHeard_({QString::fromUtf8(dbus_message_get_sender(message)),
                             QString::fromUtf8(dbus_message_get_path(message)),
                             QString::fromUtf8(dbus_message_get_member(message)),
                             firstText(message)});
        }
        return DBUS_HANDLER_RESULT_HANDLED;
      default:
        // Calls to this connection get the library's "unknown method" answer.
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
  }
};

ItemSignalListener::ItemSignalListener(const QString& address) {
  connectTo(address);
}

ItemSignalListener::~ItemSignalListener() {
  if (connection_) {
    // Closing removes the watches, and with them their notifiers.
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
  }
}

void ItemSignalListener::connectTo(const QString& address) {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* connection = nullptr;
  if (address.isEmpty()) {
    // A private connection belongs to this listener alone, so closing it affects no other user of
    // the session bus.
    connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  } else {
    connection = dbus_connection_open_private(address.toUtf8().constData(), &error);
    // A connection to an explicit address must still register with the bus before it can call
    // AddMatch; dbus_bus_get_private registers on its own.
    if (connection && !dbus_bus_register(connection, &error)) {
      dbus_connection_close(connection);
      dbus_connection_unref(connection);
      connection = nullptr;
    }
  }
  // Only whether a connection exists matters; the error text is not used.
  dbus_error_free(&error);
  if (!connection) {
    return;
  }
  // Without this the library would end the whole process when the bus goes away.
  dbus_connection_set_exit_on_disconnect(connection, false);
  // Both the filter and the watches carry this as their data, so the destructor closes the
  // connection before the listener is gone.
  if (!dbus_connection_add_filter(connection, &LibraryCallbacks::handleMessage, this, nullptr) ||
      !dbus_connection_set_watch_functions(connection, &LibraryCallbacks::addWatch,
                                           &LibraryCallbacks::removeWatch,
                                           &LibraryCallbacks::toggleWatch, this, nullptr)) {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return;
  }
  connection_ = connection;
  // What arrived with the registration's answer.
  dispatchAll();
}

void ItemSignalListener::serve(DBusWatch* watch, unsigned int condition) {
  // Handling reads or writes the socket, and dispatching afterwards delivers whatever was read.
  dbus_watch_handle(watch, condition);
  dispatchAll();
}

void ItemSignalListener::dispatchAll() {
  // Each call dispatches at most one message, so this loops until the queue is empty.
  while (connection_ && dbus_connection_dispatch(connection_) == DBUS_DISPATCH_DATA_REMAINS) {
  }
}

void ItemSignalListener::listen(const QString& sender, const QString& path,
                                std::function<void()> onListening) {
  const unsigned int serial = sendRuleCall("AddMatch", sender, path);
  // Without a connection, or when sending fails, the callback runs at once, and the caller reads
  // the item without hearing its changes.
  if (serial == 0) {
    onListening();
    return;
  }
  awaitingRules_.emplace(serial, std::move(onListening));
}

void ItemSignalListener::stopListening(const QString& sender, const QString& path) {
  sendRuleCall("RemoveMatch", sender, path);
}

unsigned int ItemSignalListener::sendRuleCall(const char* method, const QString& sender,
                                              const QString& path) {
  if (!connection_) {
    return 0;
  }
  DBusMessage* call =
      dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, method);
  if (!call) {
    return 0;
  }
  const QByteArray rule = ruleFor(sender, path);
  const char* text = rule.constData();
  dbus_uint32_t serial = 0;
  const bool sent = dbus_message_append_args(call, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID) &&
                    dbus_connection_send(connection_, call, &serial);
  dbus_message_unref(call);
  // Bus serials start at 1, so 0 is free to mean that nothing was sent.
  return sent ? serial : 0;
}

void ItemSignalListener::answered(unsigned int serial) {
  // A refused rule calls back too: the item is read all the same, only its changes go unheard.
  auto waiting = awaitingRules_.extract(serial);
  if (!waiting.empty()) {
    waiting.mapped()();
  }
}

void ItemSignalListener::disconnected() {
  // Released after the library has finished handing out this message.
  QTimer::singleShot(0, this, [this] {
    // exchange makes this run only once even if Disconnected arrives twice.
    DBusConnection* connection = std::exchange(connection_, nullptr);
    if (!connection) {
      return;
    }
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    // The map is swapped out before the callbacks run. A callback that calls listen again
    // therefore finds no connection and is answered at once, instead of changing the map being
    // walked.
    for (auto& [serial, onListening] : std::exchange(awaitingRules_, {})) {
      onListening();
    }
  });
}

}  // namespace pellora
