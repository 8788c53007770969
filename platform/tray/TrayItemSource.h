#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "platform/tray/ItemSignalListener.h"
#include "platform/tray/TrayBus.h"
#include "platform/tray/TrayItem.h"

namespace pellora {

class StatusNotifierWatcher;

// The desktop's tray items. On `start` a host becomes the session's watcher when none is on the
// bus and registers as a host either way; a reader does neither. Both then follow the watcher's
// list, each item's change signals (heard on a connection of their own, see
// `ItemSignalListener`) and item connections leaving the bus. Every read of an item is
// asynchronous with a time limit, so a slow or hung item delays only itself. An item is listed
// once its properties and its owner process are known; items of this process (its own tray icon)
// never are. An item that floods the bus with change signals is not heard for a while
// (`maximumSignalsPerSecond`).
//
// Threading: construct, start and destroy on the main thread, whose Qt event loop delivers
// the bus traffic. `snapshot` and the item calls (`activate`, ...) may be used from any thread.
class TrayItemSource final : public QObject {
  Q_OBJECT

 public:
  // How long one read of an item may take before the item counts as not answering.
  static constexpr int itemCallTimeoutMilliseconds = 500;
  static constexpr int minimumRereadMilliseconds = 250;
  static constexpr int minimumPublishMilliseconds = 100;
  static constexpr int publishSlackMilliseconds = 20;
  // Pauses before the first read is tried again (each doubles the one before); after the last
  // the item counts as never answering.
  static constexpr int firstRetryMilliseconds = 1000;
  static constexpr int retries = 4;
  // An item sending more change signals than this within a second is no longer heard for
  // `floodPauseMilliseconds`: its signals stop reaching this process at the bus, and it is read
  // once afterwards. Every signal still costs the process that receives it, so a flood would
  // otherwise hold up the whole bus connection, the watcher's answers with it.
  static constexpr int maximumSignalsPerSecond = 50;
  static constexpr int floodPauseMilliseconds = 2000;
  using Snapshot = std::shared_ptr<const std::vector<TrayItem>>;

  // What the source is to the other programs on the bus.
  enum class Role {
    // Shows the items: serves the watcher when no one does and registers as a host, so items
    // and other hosts take it into account.
    host,
    // Only reads the items the watcher lists: takes no name and registers nothing, so a program
    // hosting the items sees no difference. Without a watcher on the bus it lists nothing.
    reader,
  };

  explicit TrayItemSource(TrayBus bus, Role role = Role::host, QObject* parent = nullptr);
  ~TrayItemSource() override;

  void start();
  // Whether answers from the bus are still awaited (the watcher's list, an item's owner or
  // properties) or a change of the list is not yet published.
  bool isReading() const { return callsInFlight_ > 0 || publishTimer_.isActive(); }

  // The listed items in registration order.
  Snapshot snapshot() const;
  // Whether this process serves the watcher.
  bool ownsWatcher() const { return watcher_ != nullptr; }
  // Whether some other host may show the items (so this one cannot hide them): a watcher of
  // another process, which comes with its own host, or other hosts registered with ours. Known
  // without asking the bus.
  bool anotherHostShowsItems() const;
  // Whether a connection holds the watcher's name without serving the watcher: no other host
  // shows the items then, and none of them is listed until the name is freed.
  bool watcherNameSquatted() const { return watcherNameSquatted_; }
  // Called on the main thread after `anotherHostShowsItems` or `watcherNameSquatted` changed.
  void setHostsChanged(std::function<void()> callback) { hostsChanged_ = std::move(callback); }
  // Called on the main thread after the listed items changed (several changes that arrive
  // together are reported once).
  void setItemsChanged(std::function<void()> callback) { itemsChanged_ = std::move(callback); }

  // The item's own actions, at a screen position; sent without waiting for an answer.
  void activate(const TrayItemAddress& address, int x, int y) const;
  void secondaryActivate(const TrayItemAddress& address, int x, int y) const;
  void contextMenu(const TrayItemAddress& address, int x, int y) const;
  // A wheel turn over the item: `orientation` "vertical" or "horizontal"; also sent without
  // waiting for an answer.
  void scroll(const TrayItemAddress& address, int delta, const QString& orientation) const;

  QDBusConnection connection() const { return connection_; }
  // The process whose items are never listed; this process unless set otherwise.
  void setOwnProcessIdentifier(std::int32_t pid) { ownProcess_ = pid; }
  // The first pause before a read is tried again (`firstRetryMilliseconds` unless set).
  void setFirstRetryDelay(int milliseconds) { firstRetryDelay_ = milliseconds; }

 private Q_SLOTS:
  void itemRegistered(const QString& entry);
  void itemUnregistered(const QString& entry);
  void watcherOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

 private:
  struct Record;

  void joinWatcher();
  void hostsMayHaveChanged();
  void setWatcherNameSquatted(bool squatted);
  void readForeignWatcherList();
  void registerHost();
  // Subscribes to (or leaves) the item signals of a watcher of another process.
  void followForeignWatcher(bool follow);
  // Hears the change signals of one item, and reads it once they are heard.
  void listenTo(const QString& key);
  void stopListeningTo(const TrayItemAddress& address);
  void itemSignal(const ItemSignalListener::Signal& heard);
  // Counts a signal of `key`; false when the item sends too many and is not heard for a while.
  bool withinSignalBudget(const QString& key, Record& record);
  void track(const QString& entry, const TrayItemAddress& address);
  void trackResolved(const QString& entry, const TrayItemAddress& address);
  void readOwnerProcess(const QString& key);
  void setOwnerProcess(const QString& key, std::int32_t pid);
  enum class Read { title, all };
  // Asks for a read of `key`: started now, or after the one in flight or the pause between reads.
  void requestRead(const QString& key, Read read);
  void startRead(const QString& key);
  void readAll(const QString& key);
  void readEachProperty(const QString& key);
  void readTitle(const QString& key);
  // `answered` is false when the item gave none of its properties.
  void finishRead(const QString& key, bool answered);
  void startReadAfter(const QString& key, int milliseconds);
  // The item never answered its first reads: forgotten, and dropped from our watcher's list.
  void giveUp(const QString& key);
  void ownerLeft(const QString& owner);
  void forget(const QString& key);
  bool isListed(const Record& record) const;
  // Changes a record and publishes the list when the record is or was listed.
  void change(Record& record, const std::function<void(Record&)>& mutate);
  // Keeps the record as it is when nothing differs.
  void setProperties(Record& record, TrayItemProperties properties);
  void applyProperty(Record& record, const QString& name, const QVariant& value);
  void schedulePublish();
  // A call counted in `callsInFlight_` was answered, after its handler ran.
  void callEnded();
  void readsSettled();
  int untilPublishAllowed() const;
  void publish();
  void callItem(const TrayItemAddress& address, const char* method, int x, int y) const;
  // Sends `message` with the item time limit; `onReply` gets the answer or the error.
  void callAsync(const QDBusMessage& message, std::function<void(const QDBusPendingCall&)> onReply);

  QDBusConnection connection_;
  const QString busAddress_;
  const Role role_;
  // Made by `start`, once the toolkit's connection is known to work.
  std::unique_ptr<ItemSignalListener> signals_;
  QDBusServiceWatcher ownerWatcher_;
  QDBusServiceWatcher watcherWatcher_;
  StatusNotifierWatcher* watcher_ = nullptr;
  QString hostName_;
  // By "<unique connection><path>"; insertion order kept in `order_`.
  std::map<QString, std::unique_ptr<Record>> records_;
  std::vector<QString> order_;
  // The process behind each unique connection, asked once however many items it serves; and
  // the records waiting for a question in flight.
  std::map<QString, std::int32_t> ownerProcesses_;
  std::map<QString, std::vector<QString>> ownerLookups_;
  std::uint64_t nextSequence_ = 0;
  QTimer publishTimer_;
  QElapsedTimer clock_;
  qint64 lastPublish_ = -minimumPublishMilliseconds;
  int firstRetryDelay_ = firstRetryMilliseconds;
  int callsInFlight_ = 0;
  std::int32_t ownProcess_;
  std::function<void()> itemsChanged_;
  std::function<void()> hostsChanged_;
  // A watcher of another process serves the list.
  bool foreignWatcher_ = false;
  bool anotherHostShown_ = false;
  bool watcherNameSquatted_ = false;
  bool followsForeignWatcher_ = false;

  mutable std::mutex snapshotMutex_;
  Snapshot snapshot_;
};

}  // namespace pellora
