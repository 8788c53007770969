#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <thread>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/composition/ApplicationGraph.h"
#include "core/layout/LayoutStore.h"
#include "core/layout/UserLayoutConfig.h"
#include "support/ChildProcess.h"
#include "support/PrivateSessionBus.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

using Json = nlohmann::ordered_json;
using testing::ChildProcess;
using testing::TemporaryDirectory;

constexpr const char* kItemBundle = "org.example.SameList";

// Runs this process's event loop, where the program's graph answers the bus, until `condition`
// holds or `seconds` have passed.
bool waitFor(double seconds, const std::function<bool()>& condition) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > static_cast<qint64>(seconds * 1000)) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

Json optionalText(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

// The item as the support tool prints it.
Json itemJSON(const MenuBarAppItem& item) {
  return {
      {"bundleIdentifier", item.bundleIdentifier},
      {"displayName", item.displayName},
      {"customTitle", optionalText(item.customTitle)},
      {"liveStatusText", optionalText(item.liveStatusText)},
      {"itemHint", optionalText(item.itemHint)},
      {"trailingPosition", item.trailingPosition},
      {"isRunning", item.isRunning},
      {"isSystemItem", item.isSystemItem},
      {"runsOutsideApplications", item.runsOutsideApplications},
      {"placement", rawValue(item.placement)},
      {"sortOrder", item.sortOrder},
      {"appURL", item.appURL ? Json(item.appURL->string()) : Json(nullptr)},
  };
}

// Sets an environment variable for the test and puts the earlier value back afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* earlier = getenv(name)) {
      earlier_ = earlier;
    }
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (earlier_) {
      setenv(name_, earlier_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> earlier_;
};

// The running program's graph in this process, hosting the desktop's tray items on a private
// session bus, with its data folder (desktop entries, layout) in a folder of the test's own. The
// support tool runs beside it as a process of its own, on the same bus and folders.
class ApplicationGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.isRunning()) << "dbus-daemon could not be started";
    // The entry starts the item's own program: only such an entry may name a tray item.
    testing::writeFile(data_ / "applications/org.example.SameList.desktop",
                       std::string("[Desktop Entry]\nType=Application\nName=Same List\nExec=") +
                           PELLORA_TEST_TRAY_ITEM + "\nStartupWMClass=same-list-item\n");
    // No update check reaches for the network while the test runs.
    UserLayoutConfig layout;
    layout.autoCheckUpdates = false;
    testing::writeFile(layoutFile(), layout.encoded());
    connectionName_ = QUuid::createUuid().toString();
    graph_ = std::make_unique<ApplicationGraph>(ApplicationGraph::Options{
        .bus = TrayBus::at(QString::fromStdString(bus_.address()), connectionName_),
        .layoutFile = layoutFile()});
    graph_->launch();
  }

  void TearDown() override {
    graph_.reset();
    QDBusConnection::disconnectFromBus(connectionName_);
  }

  std::filesystem::path layoutFile() const { return LayoutStore::layoutFileIn(data_.path()); }

  std::optional<MenuBarAppItem> programItem(const std::string& bundleID) {
    for (const auto& item : graph_->delegate().viewModel().items()) {
      if (item.bundleIdentifier == bundleID) {
        return item;
      }
    }
    return std::nullopt;
  }

  // Runs `pellora-inspect items` while this process keeps answering the bus.
  std::optional<Json> inspectItems() {
    const auto out = logs_ / "out";
    const auto err = logs_ / "err";
    ChildProcess tool("/bin/sh",
                      {"-c", "exec \"$0\" items >\"$1\" 2>\"$2\"", PELLORA_INSPECT_PROGRAM,
                       out.string(), err.string()},
                      {bus_.environmentEntry()});
    std::optional<ChildProcess::Ending> ending;
    waitFor(60, [&] { return (ending = tool.waitForEnd(0)).has_value(); });
    EXPECT_EQ(ending, ChildProcess::kSucceeded) << testing::readFile(err);
    if (!ending) {
      return std::nullopt;
    }
    return Json::parse(testing::readFile(out));
  }

  testing::PrivateSessionBus bus_;
  TemporaryDirectory data_;
  TemporaryDirectory logs_;
  // The tool and the program read desktop entries and the layout from here.
  ScopedEnvironment dataHome_{"XDG_DATA_HOME", data_.path().string()};
  ScopedEnvironment dataDirs_{"XDG_DATA_DIRS", (data_ / "shared").string()};
  QString connectionName_;
  std::unique_ptr<ApplicationGraph> graph_;
};

TEST_F(ApplicationGraphTest, TheSupportToolListsTheItemsTheRunningProgramListsAndDisturbsNothing) {
  ASSERT_TRUE(waitFor(10, [&] { return graph_->ports().tray()->source().ownsWatcher(); }))
      << "the program did not become the tray watcher";
  ChildProcess item(PELLORA_TEST_TRAY_ITEM,
                    {"--events", (logs_ / "item-events").string(), "--id", "same-list-item",
                     "--title", "Same List", "--label", "7 new"},
                    {bus_.environmentEntry()});
  ASSERT_TRUE(waitFor(20, [&] {
    const auto listed = programItem(kItemBundle);
    return listed && listed->liveStatusText == "7 new";
  })) << "the program never listed the tray item with its label";
  // The first sight of an application known only through its tray item places it after the
  // others; from then on the layout remembers it. The tool reads the layout in effect, so the
  // program's list is taken as its next refresh gives it, with what it recorded written.
  auto& viewModel = graph_->delegate().viewModel();
  viewModel.refreshAll(true);
  viewModel.layoutStore().flush();

  TrayHostPresence& hosts = *graph_->ports().trayHosts();
  bool anotherHostSeen = hosts.anotherHostShowsItems();
  const auto watching =
      hosts.observe([&] { anotherHostSeen = anotherHostSeen || hosts.anotherHostShowsItems(); });
  const auto toolItems = inspectItems();
  ASSERT_TRUE(toolItems.has_value());

  auto programItems = Json::array();
  for (const auto& each : viewModel.items()) {
    programItems.push_back(itemJSON(each));
  }
  EXPECT_EQ(*toolItems, programItems);
  // The tool read the items without registering as a host beside the program, which would have
  // told the program that another host shows them, and left the watcher to the program.
  EXPECT_FALSE(anotherHostSeen);
  EXPECT_TRUE(graph_->ports().tray()->source().ownsWatcher());
  EXPECT_TRUE(programItem(kItemBundle).has_value());
}

// Quitting while the reads of a tray item that just arrived wait in the pool: the graph ends the
// pool's work before its ports go, so nothing queued runs against the tray, the workspace or the
// bundle reader after them.
TEST_F(ApplicationGraphTest, EndingTheRunLeavesNoQueuedWorkToRunAgainstItsPorts) {
  ASSERT_TRUE(waitFor(10, [&] { return graph_->ports().tray()->source().ownsWatcher(); }));
  // Every worker is kept busy until the graph is being destroyed (or the test ends), so the
  // work the item's arrival starts waits in the queue.
  const auto release = std::make_shared<std::atomic<bool>>(false);
  const auto blocked = std::make_shared<std::atomic<int>>(0);
  struct Release {
    std::shared_ptr<std::atomic<bool>> flag;
    ~Release() { *flag = true; }
  } releaseAtTheEnd{release};
  const int workers = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
  for (int i = 0; i < workers; ++i) {
    graph_->scheduler().postBackground(QualityOfService::userInteractive, [release, blocked] {
      ++*blocked;
      while (!*release) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ASSERT_TRUE(waitFor(10, [&] { return *blocked == workers; }));
  ChildProcess item(PELLORA_TEST_TRAY_ITEM,
                    {"--events", (logs_ / "item-events").string(), "--id", "same-list-item",
                     "--title", "Same List", "--label", "7 new"},
                    {bus_.environmentEntry()});
  ASSERT_TRUE(waitFor(10, [&] { return graph_->ports().tray()->source().isReading(); }))
      << "the program never started reading the item";
  // Whatever the reads hand to the pool is queued by now.
  waitFor(1, [] { return false; });
  std::thread releaser([release] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    *release = true;
  });
  graph_.reset();
  releaser.join();
}

}  // namespace
}  // namespace pellora
