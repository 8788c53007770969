#include "platform/tray/TrayItemSource.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>

#include "platform/tray/CallWithAnswer.h"
#include "platform/tray/StatusNotifierWatcher.h"
#include "platform/tray/TrayPropertyDecoding.h"

namespace pellora {
namespace {

const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kWatcherService = QString::fromLatin1(StatusNotifierWatcher::serviceName);
const QString kWatcherPath = QString::fromLatin1(StatusNotifierWatcher::objectPath);
const QString kWatcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

// Signals whose new value is read or taken along; other signals of the interface mean nothing.
constexpr const char* kChangeSignals[] = {"NewTitle", "NewStatus", "XAyatanaNewLabel"};
// Signals after which every property is read again.
constexpr const char* kRereadSignals[] = {"NewIcon",    "NewAttentionIcon", "NewOverlayIcon",
                                          "NewToolTip", "NewMenu",          "NewIconThemePath"};

bool isOneOf(const QString& name, const auto& names) {
  return std::any_of(std::begin(names), std::end(names),
                     [&](const char* each) { return name == QLatin1String(each); });
}

// Properties read one by one when an item cannot answer GetAll.
constexpr const char* kPropertyNames[] = {"Id",
                                          "Title",
                                          "Category",
                                          "Status",
                                          "IconName",
                                          "IconThemePath",
                                          "IconPixmap",
                                          "ToolTip",
                                          "XAyatanaLabel",
                                          "ItemIsMenu",
                                          "Menu",
                                          "AttentionIconName",
                                          "AttentionIconPixmap",
                                          "OverlayIconName",
                                          "OverlayIconPixmap"};

std::atomic<int> hostCounter{0};

bool isTimeout(const QDBusError& error) {
  return error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout ||
         error.type() == QDBusError::TimedOut;
}

}  // namespace

struct TrayItemSource::Record {
  TrayItem item;
  std::uint64_t sequence = 0;
  bool hasProperties = false;
  bool hasOwner = false;
  bool readInFlight = false;
  // A read waits for the pause between reads or before a retry.
  bool readScheduled = false;
  // What changed since the last read started: read once the pause after it is over.
  std::optional<Read> pending;
  qint64 lastReadStarted = -minimumRereadMilliseconds;
  // First reads that failed in a row.
  int failedReads = 0;
  // The signals of the current second, and whether they are heard at all.
  qint64 signalSecondStarted = 0;
  int signalsThisSecond = 0;
  bool heard = true;
};

TrayItemSource::TrayItemSource(TrayBus bus, Role role, QObject* parent)
    : QObject(parent),
      connection_(std::move(bus.connection)),
      busAddress_(std::move(bus.address)),
      role_(role),
      ownProcess_(static_cast<std::int32_t>(getpid())),
      snapshot_(std::make_shared<const std::vector<TrayItem>>()) {
  clock_.start();
  publishTimer_.setSingleShot(true);
  connect(&publishTimer_, &QTimer::timeout, this, &TrayItemSource::publish);
  ownerWatcher_.setConnection(connection_);
  ownerWatcher_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  connect(&ownerWatcher_, &QDBusServiceWatcher::serviceUnregistered, this,
          &TrayItemSource::ownerLeft);
  watcherWatcher_.setConnection(connection_);
  watcherWatcher_.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
  watcherWatcher_.addWatchedService(kWatcherService);
  connect(&watcherWatcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          &TrayItemSource::watcherOwnerChanged);
}

TrayItemSource::~TrayItemSource() {
  if (!hostName_.isEmpty()) {
    connection_.unregisterService(hostName_);
  }
}

void TrayItemSource::start() {
  if (!connection_.isConnected()) {
    return;
  }
  signals_ = std::make_unique<ItemSignalListener>(busAddress_);
  signals_->setSignalHeard([this](const ItemSignalListener::Signal& heard) { itemSignal(heard); });
  if (role_ == Role::host) {
    hostName_ = QStringLiteral("org.kde.StatusNotifierHost-%1-%2")
                    .arg(getpid())
                    .arg(hostCounter.fetch_add(1) + 1);
    connection_.registerService(hostName_);
  }
  joinWatcher();
}

// One rule naming the item's connection and path, for every signal of its interface: the bus
// sends this process only the signals of the items it hears. The read waits for the rule, so no
// change falls between the two; meanwhile it counts as a call in flight.
void TrayItemSource::listenTo(const QString& key) {
  const TrayItemAddress address = records_.at(key)->item.address;
  ++callsInFlight_;
  signals_->listen(address.service, address.path, [this, key] {
    if (records_.contains(key)) {
      requestRead(key, Read::all);
    }
    callEnded();
  });
}

void TrayItemSource::stopListeningTo(const TrayItemAddress& address) {
  signals_->stopListening(address.service, address.path);
}

void TrayItemSource::joinWatcher() {
  if (!watcher_ && role_ == Role::host) {
    auto watcher = std::make_unique<StatusNotifierWatcher>(connection_, this);
    if (watcher->start()) {
      watcher_ = watcher.release();
      connect(watcher_, &StatusNotifierWatcher::StatusNotifierItemRegistered, this,
              &TrayItemSource::itemRegistered);
      connect(watcher_, &StatusNotifierWatcher::StatusNotifierItemUnregistered, this,
              &TrayItemSource::itemUnregistered);
      connect(watcher_, &StatusNotifierWatcher::StatusNotifierHostRegistered, this,
              &TrayItemSource::hostsMayHaveChanged);
      connect(watcher_, &StatusNotifierWatcher::StatusNotifierHostUnregistered, this,
              &TrayItemSource::hostsMayHaveChanged);
      watcher_->addHost(connection_.baseService());
      followForeignWatcher(false);
      foreignWatcher_ = false;
      hostsMayHaveChanged();
      return;
    }
  }
  foreignWatcher_ = true;
  hostsMayHaveChanged();
  followForeignWatcher(true);
  registerHost();
  readForeignWatcherList();
}

void TrayItemSource::followForeignWatcher(bool follow) {
  if (std::exchange(followsForeignWatcher_, follow) == follow) {
    return;
  }
  // Once this process serves the name, these would deliver its own watcher's signals a second
  // time.
  for (const auto& [member, slot] :
       {std::pair{"StatusNotifierItemRegistered", SLOT(itemRegistered(QString))},
        std::pair{"StatusNotifierItemUnregistered", SLOT(itemUnregistered(QString))}}) {
    const QString name = QString::fromLatin1(member);
    if (follow) {
      connection_.connect(kWatcherService, kWatcherPath, kWatcherInterface, name, this, slot);
    } else {
      connection_.disconnect(kWatcherService, kWatcherPath, kWatcherInterface, name, this, slot);
    }
  }
}

void TrayItemSource::registerHost() {
  if (role_ == Role::reader) {
    return;
  }
  auto message = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, kWatcherInterface,
                                                QStringLiteral("RegisterStatusNotifierHost"));
  message << hostName_;
  // Some watchers do not implement it; the items are followed all the same.
  connection_.send(message);
}

void TrayItemSource::readForeignWatcherList() {
  auto message = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, kPropertiesInterface,
                                                QStringLiteral("Get"));
  message << kWatcherInterface << QStringLiteral("RegisteredStatusNotifierItems");
  // Reading the list must not start a watcher the bus knows how to launch.
  message.setAutoStartService(false);
  callAsync(message, [this](const QDBusPendingCall& answer) {
    QDBusPendingReply<QDBusVariant> reply = answer;
    // Meanwhile this program took the name over: its own answer from before the watcher was
    // served says nothing about another program.
    if (watcher_ || reply.reply().service() == connection_.baseService()) {
      return;
    }
    if (reply.isError()) {
      // The name's owner answered, but serves no watcher. Silence is not counted: a watcher
      // that quits while asked leaves the same silence behind.
      const auto type = reply.error().type();
      setWatcherNameSquatted(
          type == QDBusError::UnknownObject || type == QDBusError::UnknownInterface ||
          type == QDBusError::UnknownMethod || type == QDBusError::UnknownProperty);
      return;
    }
    setWatcherNameSquatted(false);
    for (const QString& entry : reply.value().variant().toStringList()) {
      itemRegistered(entry);
    }
  });
}

void TrayItemSource::watcherOwnerChanged(const QString&, const QString&, const QString& newOwner) {
  if (watcher_) {
    return;
  }
  setWatcherNameSquatted(false);
  // The watcher went away or was replaced: serve it ourselves if no one does, and let the new
  // one know this host. Items register again with the new watcher on their own.
  QTimer::singleShot(0, this, [this, replaced = !newOwner.isEmpty()] {
    // A reader never serves the watcher; the items come back with the next one.
    if (!replaced && role_ == Role::reader) {
      return;
    }
    if (!replaced) {
      foreignWatcher_ = false;
      joinWatcher();
      return;
    }
    registerHost();
    readForeignWatcherList();
  });
}

void TrayItemSource::itemRegistered(const QString& entry) {
  if (auto address = TrayItemAddress::fromWatcherEntry(entry)) {
    track(entry, *address);
  }
}

void TrayItemSource::itemUnregistered(const QString& entry) {
  const auto address = TrayItemAddress::fromWatcherEntry(entry);
  std::vector<QString> gone;
  for (const auto& [key, record] : records_) {
    if (record->item.entry == entry || (address && record->item.address == *address)) {
      gone.push_back(key);
    }
  }
  for (const auto& key : gone) {
    forget(key);
  }
}

void TrayItemSource::track(const QString& entry, const TrayItemAddress& address) {
  if (address.isUniqueName()) {
    trackResolved(entry, address);
    return;
  }
  auto message = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService,
                                                QStringLiteral("GetNameOwner"));
  message << address.service;
  callAsync(message, [this, entry, address](const QDBusPendingCall& answer) {
    QDBusPendingReply<QString> reply = answer;
    if (!reply.isError()) {
      trackResolved(entry, {reply.value(), address.path});
    }
  });
}

void TrayItemSource::trackResolved(const QString& entry, const TrayItemAddress& address) {
  const QString key = address.watcherEntry();
  if (records_.contains(key)) {
    requestRead(key, Read::all);
    return;
  }
  auto record = std::make_unique<Record>();
  record->item.entry = entry;
  record->item.address = address;
  record->sequence = nextSequence_++;
  records_.emplace(key, std::move(record));
  order_.push_back(key);
  if (!ownerWatcher_.watchedServices().contains(address.service)) {
    ownerWatcher_.addWatchedService(address.service);
  }
  readOwnerProcess(key);
  listenTo(key);
}

void TrayItemSource::readOwnerProcess(const QString& key) {
  const QString service = records_.at(key)->item.address.service;
  if (const auto known = ownerProcesses_.find(service); known != ownerProcesses_.end()) {
    setOwnerProcess(key, known->second);
    return;
  }
  auto& waiting = ownerLookups_[service];
  waiting.push_back(key);
  if (waiting.size() > 1) {
    return;
  }
  auto message = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService,
                                                QStringLiteral("GetConnectionUnixProcessID"));
  message << service;
  callAsync(message, [this, service](const QDBusPendingCall& answer) {
    QDBusPendingReply<uint> reply = answer;
    auto lookup = ownerLookups_.extract(service);
    // An error means the connection is gone; its departure removes the records.
    if (lookup.empty() || reply.isError()) {
      return;
    }
    const auto pid = static_cast<std::int32_t>(reply.value());
    ownerProcesses_[service] = pid;
    for (const QString& waitingKey : lookup.mapped()) {
      setOwnerProcess(waitingKey, pid);
    }
  });
}

void TrayItemSource::setOwnerProcess(const QString& key, std::int32_t pid) {
  const auto record = records_.find(key);
  if (record == records_.end()) {
    return;
  }
  change(*record->second, [pid](Record& changed) {
    changed.item.ownerProcessIdentifier = pid;
    changed.hasOwner = true;
  });
}

void TrayItemSource::requestRead(const QString& key, Read read) {
  Record& record = *records_.at(key);
  record.pending = record.pending ? std::max(*record.pending, read) : read;
  if (record.readInFlight || record.readScheduled) {
    return;
  }
  const qint64 pause = record.lastReadStarted + minimumRereadMilliseconds - clock_.elapsed();
  if (pause > 0) {
    startReadAfter(key, static_cast<int>(pause));
  } else {
    startRead(key);
  }
}

void TrayItemSource::startReadAfter(const QString& key, int milliseconds) {
  records_.at(key)->readScheduled = true;
  QTimer::singleShot(milliseconds, this, [this, key] {
    const auto record = records_.find(key);
    if (record == records_.end()) {
      return;
    }
    record->second->readScheduled = false;
    startRead(key);
  });
}

void TrayItemSource::startRead(const QString& key) {
  Record& record = *records_.at(key);
  const Read read = record.pending.value_or(Read::all);
  record.pending.reset();
  record.readInFlight = true;
  record.lastReadStarted = clock_.elapsed();
  if (read == Read::title && record.hasProperties) {
    readTitle(key);
  } else {
    readAll(key);
  }
}

void TrayItemSource::readAll(const QString& key) {
  const TrayItemAddress address = records_.at(key)->item.address;
  auto message = QDBusMessage::createMethodCall(address.service, address.path, kPropertiesInterface,
                                                QStringLiteral("GetAll"));
  message << kItemInterface;
  callAsync(message, [this, key](const QDBusPendingCall& answer) {
    const auto found = records_.find(key);
    if (found == records_.end()) {
      return;
    }
    QDBusPendingReply<QVariantMap> reply = answer;
    if (reply.isError() && !isTimeout(reply.error())) {
      readEachProperty(key);
      return;
    }
    if (!reply.isError()) {
      setProperties(*found->second, TrayPropertyDecoding::decode(reply.value()));
    }
    finishRead(key, !reply.isError());
  });
}

void TrayItemSource::readEachProperty(const QString& key) {
  const TrayItemAddress address = records_.at(key)->item.address;
  auto remaining = std::make_shared<int>(static_cast<int>(std::size(kPropertyNames)));
  auto collected = std::make_shared<QVariantMap>();
  for (const char* name : kPropertyNames) {
    auto message = QDBusMessage::createMethodCall(address.service, address.path,
                                                  kPropertiesInterface, QStringLiteral("Get"));
    message << kItemInterface << QString::fromLatin1(name);
    callAsync(message, [this, key, remaining, collected, name](const QDBusPendingCall& answer) {
      QDBusPendingReply<QDBusVariant> reply = answer;
      if (!reply.isError()) {
        collected->insert(QString::fromLatin1(name), reply.value().variant());
      }
      if (--*remaining > 0) {
        return;
      }
      const auto record = records_.find(key);
      if (record == records_.end()) {
        return;
      }
      // Missing properties keep their defaults and the item is kept; an item that gave none of
      // them is not one.
      if (!collected->isEmpty()) {
        setProperties(*record->second, TrayPropertyDecoding::decode(*collected));
      }
      finishRead(key, !collected->isEmpty());
    });
  }
}

void TrayItemSource::readTitle(const QString& key) {
  const TrayItemAddress address = records_.at(key)->item.address;
  auto message = QDBusMessage::createMethodCall(address.service, address.path, kPropertiesInterface,
                                                QStringLiteral("Get"));
  message << kItemInterface << QStringLiteral("Title");
  callAsync(message, [this, key](const QDBusPendingCall& answer) {
    QDBusPendingReply<QDBusVariant> reply = answer;
    const auto record = records_.find(key);
    if (record == records_.end()) {
      return;
    }
    if (!reply.isError()) {
      applyProperty(*record->second, QStringLiteral("Title"), reply.value().variant());
    }
    finishRead(key, true);
  });
}

void TrayItemSource::finishRead(const QString& key, bool answered) {
  Record& record = *records_.at(key);
  record.readInFlight = false;
  if (!answered && !record.hasProperties) {
    // Many items never signal again: an item slow on its first answer is asked again.
    if (record.failedReads >= retries) {
      giveUp(key);
      return;
    }
    const int pause = firstRetryDelay_ << record.failedReads;
    ++record.failedReads;
    record.pending = Read::all;
    startReadAfter(key, pause);
    return;
  }
  record.failedReads = 0;
  if (record.pending) {
    requestRead(key, *record.pending);
  }
}

void TrayItemSource::giveUp(const QString& key) {
  const TrayItemAddress address = records_.at(key)->item.address;
  forget(key);
  if (watcher_) {
    watcher_->dropItem(address);
  }
}

void TrayItemSource::itemSignal(const ItemSignalListener::Signal& heard) {
  const QString key = heard.sender + heard.path;
  const auto record = records_.find(key);
  if (record == records_.end()) {
    return;
  }
  // Every signal counts, known or not: the item's one rule lets them all through.
  if (!withinSignalBudget(key, *record->second)) {
    return;
  }
  const QString& name = heard.member;
  if (!isOneOf(name, kChangeSignals) && !isOneOf(name, kRereadSignals)) {
    return;
  }
  Record& item = *record->second;
  const bool carriesValue =
      (name == QLatin1String("NewStatus") || name == QLatin1String("XAyatanaNewLabel")) &&
      heard.text.has_value();
  if (!item.hasProperties) {
    requestRead(key, Read::all);
  } else if (carriesValue) {
    applyProperty(item,
                  name == QLatin1String("NewStatus") ? QStringLiteral("Status")
                                                     : QStringLiteral("XAyatanaLabel"),
                  *heard.text);
    // The answer in flight comes on the other connection and may predate this value.
    if (item.readInFlight) {
      requestRead(key, Read::all);
    }
  } else if (name == QLatin1String("NewTitle")) {
    requestRead(key, Read::title);
  } else if (isOneOf(name, kRereadSignals)) {
    requestRead(key, Read::all);
  }
}

bool TrayItemSource::withinSignalBudget(const QString& key, Record& record) {
  if (!record.heard) {
    // Sent before the bus heard that this process stopped listening.
    return false;
  }
  const qint64 now = clock_.elapsed();
  if (now - record.signalSecondStarted >= 1000) {
    record.signalSecondStarted = now;
    record.signalsThisSecond = 0;
  }
  if (++record.signalsThisSecond <= maximumSignalsPerSecond) {
    return true;
  }
  record.heard = false;
  stopListeningTo(record.item.address);
  QTimer::singleShot(floodPauseMilliseconds, this, [this, key] {
    const auto paused = records_.find(key);
    if (paused == records_.end() || paused->second->heard) {
      return;
    }
    paused->second->heard = true;
    paused->second->signalsThisSecond = 0;
    listenTo(key);
  });
  return false;
}

void TrayItemSource::ownerLeft(const QString& owner) {
  ownerWatcher_.removeWatchedService(owner);
  ownerProcesses_.erase(owner);
  ownerLookups_.erase(owner);
  std::vector<QString> gone;
  for (const auto& [key, record] : records_) {
    if (record->item.address.service == owner) {
      gone.push_back(key);
    }
  }
  for (const auto& key : gone) {
    forget(key);
  }
}

void TrayItemSource::forget(const QString& key) {
  const auto record = records_.find(key);
  if (record == records_.end()) {
    return;
  }
  const bool wasListed = isListed(*record->second);
  if (record->second->heard) {
    stopListeningTo(record->second->item.address);
  }
  records_.erase(record);
  order_.erase(std::remove(order_.begin(), order_.end(), key), order_.end());
  if (wasListed) {
    schedulePublish();
  }
}

bool TrayItemSource::isListed(const Record& record) const {
  return record.hasProperties && record.hasOwner &&
         record.item.ownerProcessIdentifier != ownProcess_;
}

void TrayItemSource::change(Record& record, const std::function<void(Record&)>& mutate) {
  const bool wasListed = isListed(record);
  mutate(record);
  if (wasListed || isListed(record)) {
    schedulePublish();
  }
}

void TrayItemSource::setProperties(Record& record, TrayItemProperties properties) {
  if (record.hasProperties && record.item.properties == properties) {
    return;
  }
  change(record, [&properties](Record& changed) {
    changed.item.properties = std::move(properties);
    changed.hasProperties = true;
  });
}

void TrayItemSource::applyProperty(Record& record, const QString& name, const QVariant& value) {
  TrayItemProperties properties = record.item.properties;
  TrayPropertyDecoding::apply(properties, name, value);
  setProperties(record, std::move(properties));
}

// While reads are in flight, more changes are on their way (a start or a new connection reads
// many items at once): the list goes out when the last answer is in, or after one interval at the
// latest. Lists never go out closer together than the interval.
void TrayItemSource::schedulePublish() {
  if (publishTimer_.isActive()) {
    return;
  }
  publishTimer_.start(callsInFlight_ > 0 ? minimumPublishMilliseconds : untilPublishAllowed());
}

void TrayItemSource::callEnded() {
  if (--callsInFlight_ == 0) {
    readsSettled();
  }
}

void TrayItemSource::readsSettled() {
  if (publishTimer_.isActive()) {
    publishTimer_.start(untilPublishAllowed());
  }
}

int TrayItemSource::untilPublishAllowed() const {
  const qint64 wait = lastPublish_ + minimumPublishMilliseconds - clock_.elapsed();
  // A list due within the slack goes out at once: a timer that short costs a wake-up of its own
  // (a label ticking at the interval would cost one per tick), for nothing a person could see.
  return wait <= publishSlackMilliseconds ? 0 : static_cast<int>(wait);
}

void TrayItemSource::publish() {
  lastPublish_ = clock_.elapsed();
  // Only changes of listed items schedule this, so the new list differs from the last one.
  auto items = std::make_shared<std::vector<TrayItem>>();
  items->reserve(order_.size());
  for (const auto& key : order_) {
    const Record& record = *records_.at(key);
    if (isListed(record)) {
      items->push_back(record.item);
    }
  }
  {
    std::lock_guard lock(snapshotMutex_);
    snapshot_ = std::move(items);
  }
  if (itemsChanged_) {
    itemsChanged_();
  }
}

TrayItemSource::Snapshot TrayItemSource::snapshot() const {
  std::lock_guard lock(snapshotMutex_);
  return snapshot_;
}

bool TrayItemSource::anotherHostShowsItems() const {
  return watcher_ ? watcher_->hasHostOtherThan(connection_.baseService())
                  : foreignWatcher_ && !watcherNameSquatted_;
}

void TrayItemSource::hostsMayHaveChanged() {
  const bool shown = anotherHostShowsItems();
  if (std::exchange(anotherHostShown_, shown) != shown && hostsChanged_) {
    hostsChanged_();
  }
}

void TrayItemSource::setWatcherNameSquatted(bool squatted) {
  if (std::exchange(watcherNameSquatted_, squatted) == squatted) {
    return;
  }
  const bool shown = anotherHostShowsItems();
  anotherHostShown_ = shown;
  if (hostsChanged_) {
    hostsChanged_();
  }
}

void TrayItemSource::callItem(const TrayItemAddress& address, const char* method, int x,
                              int y) const {
  auto message = QDBusMessage::createMethodCall(address.service, address.path, kItemInterface,
                                                QString::fromLatin1(method));
  message << x << y;
  connection_.send(message);
}

void TrayItemSource::callAsync(const QDBusMessage& message,
                               std::function<void(const QDBusPendingCall&)> onReply) {
  ++callsInFlight_;
  callWithAnswer(connection_, message, itemCallTimeoutMilliseconds, this,
                 [this, onReply = std::move(onReply)](const QDBusPendingCall& answer) {
                   onReply(answer);
                   // After the handler, so that the reads it starts keep the count above zero.
                   callEnded();
                 });
}

void TrayItemSource::activate(const TrayItemAddress& address, int x, int y) const {
  callItem(address, "Activate", x, y);
}

void TrayItemSource::secondaryActivate(const TrayItemAddress& address, int x, int y) const {
  callItem(address, "SecondaryActivate", x, y);
}

void TrayItemSource::contextMenu(const TrayItemAddress& address, int x, int y) const {
  callItem(address, "ContextMenu", x, y);
}

void TrayItemSource::scroll(const TrayItemAddress& address, int delta,
                            const QString& orientation) const {
  auto message = QDBusMessage::createMethodCall(address.service, address.path, kItemInterface,
                                                QStringLiteral("Scroll"));
  message << delta << orientation;
  connection_.send(message);
}

}  // namespace pellora
