#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTimer>

#include "platform/tray/TrayItemSource.h"
#include "support/ChildProcess.h"
#include "support/PrivateSessionBus.h"

namespace pellora {
namespace {

constexpr int kItemCount = 200;
constexpr int kChurnCount = 10'000;
// Memory is compared after this many rounds, once caches and pools have reached their size.
constexpr int kChurnWarmUp = 1'000;
constexpr double kDeadlineSeconds = 30;
constexpr int kWakeUpMilliseconds = 100;

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "pellora_TrayItemSourceBenchmark";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

// Sleeps between events as the program's own event loop does: a loop that spins would take a
// core from the item processes and the bus daemon it waits for.
bool runUntil(const std::function<bool()>& condition) {
  QElapsedTimer timer;
  timer.start();
  // Wakes the loop now and then, so that the deadline is noticed without any traffic.
  QTimer wakeUp;
  wakeUp.start(kWakeUpMilliseconds);
  while (!condition()) {
    if (timer.elapsed() > kDeadlineSeconds * 1000) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A private bus with this process as the watcher and a helper serving 200 items.
struct World {
  World() : watcher(TrayBus::at(QString::fromStdString(bus.address()), "w")) {
    watcher.start();
    helper = std::make_unique<testing::ChildProcess>(
        PELLORA_BENCH_TRAY_ITEMS_HELPER, std::vector<std::string>{std::to_string(kItemCount)},
        std::vector<std::string>{bus.environmentEntry()});
    runUntil([&] { return watcher.snapshot()->size() == kItemCount; });
  }

  testing::PrivateSessionBus bus;
  TrayItemSource watcher;
  std::unique_ptr<testing::ChildProcess> helper;
};

World& world() {
  application();
  static World instance;
  return instance;
}

void BM_StartToAllListed(benchmark::State& state) {
  World& shared = world();
  int round = 0;
  for (auto _ : state) {
    const QString name = QStringLiteral("host-%1").arg(++round);
    {
      TrayItemSource host(TrayBus::at(QString::fromStdString(shared.bus.address()), name));
      const auto start = std::chrono::steady_clock::now();
      host.start();
      if (!runUntil([&] { return host.snapshot()->size() == kItemCount; })) {
        state.SkipWithError("not every item was listed");
        break;
      }
      state.SetIterationTime(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    QDBusConnection::disconnectFromBus(name);
  }
}
BENCHMARK(BM_StartToAllListed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

QString firstTitle(const TrayItemSource& source) {
  for (const auto& item : *source.snapshot()) {
    if (item.address.path == QLatin1String("/StatusNotifierItem/0")) {
      return item.properties.title;
    }
  }
  return {};
}

void BM_RefreshAfterTitleChange(benchmark::State& state) {
  World& shared = world();
  for (auto _ : state) {
    const QString before = firstTitle(shared.watcher);
    const auto start = std::chrono::steady_clock::now();
    shared.helper->sendSignal(SIGUSR1);
    if (!runUntil([&] { return firstTitle(shared.watcher) != before; })) {
      state.SkipWithError("the title change never arrived");
      break;
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_RefreshAfterTitleChange)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);

// An item served by a connection of this process that comes and goes.
class ChurnItem final : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    connection.send(
        message.createReply(QVariant::fromValue(QVariantMap{{"Id", QStringLiteral("churn")}})));
    return true;
  }
};

void BM_ItemsComeAndGo(benchmark::State& state) {
  World& shared = world();
  // Items of this process are the ones that come and go here.
  shared.watcher.setOwnProcessIdentifier(-1);
  ChurnItem item;
  long warmedUp = 0;
  for (auto _ : state) {
    for (int round = 0; round < kChurnCount; ++round) {
      if (round == kChurnWarmUp) {
        warmedUp = residentKiB();
      }
      const QString name = QStringLiteral("churn-%1").arg(round);
      bool listed = false;
      {
        QDBusConnection connection =
            QDBusConnection::connectToBus(QString::fromStdString(shared.bus.address()), name);
        connection.registerVirtualObject(QStringLiteral("/StatusNotifierItem"), &item);
        auto message = QDBusMessage::createMethodCall(
            "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
            "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem");
        message << QStringLiteral("/StatusNotifierItem");
        connection.send(message);
        listed = runUntil([&] { return shared.watcher.snapshot()->size() > kItemCount; });
        connection.unregisterObject(QStringLiteral("/StatusNotifierItem"));
      }
      // The connection closes once no handle to it is left.
      QDBusConnection::disconnectFromBus(name);
      const bool gone = runUntil([&] { return shared.watcher.snapshot()->size() == kItemCount; });
      if (!listed || !gone) {
        state.SkipWithError(listed ? "an item did not go" : "an item did not come");
        return;
      }
    }
  }
  state.counters["residentGrowthKiB"] = static_cast<double>(residentKiB() - warmedUp);
  state.counters["rounds"] = kChurnCount;
}
BENCHMARK(BM_ItemsComeAndGo)->Iterations(1)->Unit(benchmark::kSecond);

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Milliseconds until a registration from a new connection is answered by `shared`'s watcher.
double registrationMilliseconds(World& shared, const QString& name) {
  QDBusConnection connection =
      QDBusConnection::connectToBus(QString::fromStdString(shared.bus.address()), name);
  auto message =
      QDBusMessage::createMethodCall("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                     "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem");
  message << QStringLiteral("/StatusNotifierItem");
  QElapsedTimer timer;
  timer.start();
  QDBusPendingCall call = connection.asyncCall(message);
  runUntil([&] { return call.isFinished(); });
  const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  QDBusConnection::disconnectFromBus(name);
  return elapsed;
}

// One item sends the signal named by the argument as fast as it can for the benchmark's
// duration; this process hosts it among the 200 others. Reports this process's share of a core,
// its resident growth, and how long a registration made meanwhile waited for its answer.
void BM_SignalFlood(benchmark::State& state, const char* signalName) {
  // Within the 30 s a wait may take.
  constexpr int kFloodSeconds = 25;
  World& shared = world();
  for (auto _ : state) {
    testing::ChildProcess flooder(PELLORA_BENCH_TRAY_ITEMS_HELPER,
                                  std::vector<std::string>{"1", signalName},
                                  std::vector<std::string>{shared.bus.environmentEntry()});
    // A flooding item may answer its reads too late to be listed: the figures then say so.
    const bool listed =
        runUntil([&] { return shared.watcher.snapshot()->size() == kItemCount + 1; });
    const long residentBefore = residentKiB();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    double registration = 0;
    runUntil([&] {
      if (registration == 0 && wall.elapsed() > kFloodSeconds * 500) {
        registration = registrationMilliseconds(shared, QStringLiteral("late-%1").arg(signalName));
      }
      return wall.elapsed() > kFloodSeconds * 1000;
    });
    state.counters["cpuPercentOfACore"] =
        100 * (cpuSeconds() - cpuBefore) / (static_cast<double>(wall.elapsed()) / 1000);
    state.counters["residentGrowthKiB"] = static_cast<double>(residentKiB() - residentBefore);
    state.counters["registrationMs"] = registration;
    state.counters["flooderListed"] = listed ? 1 : 0;
  }
  runUntil([&] { return shared.watcher.snapshot()->size() == kItemCount; });
}
BENCHMARK_CAPTURE(BM_SignalFlood, NewTitle, "NewTitle")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_SignalFlood, NewStatus, "NewStatus")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace pellora
