#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>

struct DBusConnection;
struct DBusWatch;

namespace pellora {

// The tray items' signals, heard on a bus connection of its own that the main thread's event loop
// reads. The toolkit's bus connections read every message on a thread of their own and hand it on
// to the main thread, so two threads wake for each signal; here one does. That halves what a
// label ticking ten times a second costs.
//
// The bus applies a rule some time after it is asked for it, and the items are read on another
// connection: `listen` calls back once the rule holds, so a read started then misses no change.
//
// Threading: construct, use and destroy on the main thread; callbacks come from its event loop.
// Failure: a bus that refuses the connection, or drops it later, leaves nothing heard; `listen`
// then calls back at once, so the items are still read.
class ItemSignalListener final : public QObject {
 public:
  struct Signal {
    // The sender's unique name.
    QString sender;
    QString path;
    QString member;
    // The first argument, when it is text (the new status or label).
    std::optional<QString> text;
  };

  // `address` empty: the session bus.
  explicit ItemSignalListener(const QString& address);
  ~ItemSignalListener() override;
  ItemSignalListener(const ItemSignalListener&) = delete;
  ItemSignalListener& operator=(const ItemSignalListener&) = delete;

  bool isConnected() const { return connection_ != nullptr; }
  void setSignalHeard(std::function<void(const Signal&)> callback) {
    signalHeard_ = std::move(callback);
  }
  // Hears every signal of the item interface that `sender` sends from `path`.
  void listen(const QString& sender, const QString& path, std::function<void()> onListening);
  void stopListening(const QString& sender, const QString& path);

 private:
  // The functions the bus library calls, which keep its types out of this header.
  struct LibraryCallbacks;

  void connectTo(const QString& address);
  // Reads or writes what the socket allows, then hands on what arrived.
  void serve(DBusWatch* watch, unsigned int condition);
  void dispatchAll();
  // Sends AddMatch or RemoveMatch; the serial of the call, 0 when it could not be sent.
  unsigned int sendRuleCall(const char* method, const QString& sender, const QString& path);
  void answered(unsigned int serial);
  void disconnected();

  DBusConnection* connection_ = nullptr;
  std::function<void(const Signal&)> signalHeard_;
  // By the serial of the AddMatch call that waits for the bus's answer.
  std::map<unsigned int, std::function<void()>> awaitingRules_;
};

}  // namespace pellora
