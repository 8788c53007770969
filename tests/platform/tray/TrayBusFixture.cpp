/*
 * Runs each tray test against a private session bus with the fixture's own tray source already
 * started on it. SetUpTestSuite makes sure a QCoreApplication exists before any connection is
 * opened. SetUp then opens a freshly named connection, starts the source and requires it to own
 * the watcher name. TearDown destroys the source before dropping that connection and any extra
 * ones the tests opened. Helper programs are launched as child processes and append lines to one
 * shared events file. Tests poll that file, and the source's snapshot, through waitFor, which
 * keeps the event loop turning so D-Bus traffic is handled while they wait.
 */
#include "TrayBusFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>

namespace pellora::testing {

// Qt allows one application object per process, so one is made only when none exists yet. argc and
// argv are static because QCoreApplication keeps referring to them for as long as it lives, and
// the object is never deleted.
void TrayBusFixture::SetUpTestSuite() {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "pellora_platform_tray_tests";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
  }
}

QDBusConnection TrayBusFixture::connect(const QString& name) const {
  // Qt reuses a connection that already carries this name, so callers pass names unique within the
  // test.
  return QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), name);
}

TrayBus TrayBusFixture::trayBus(const QString& name) const {
  return TrayBus::at(QString::fromStdString(bus_.address()), name);
}

void TrayBusFixture::SetUp() {
  ASSERT_TRUE(bus_.isRunning()) << "dbus-daemon could not be started";
  // A new UUID per test keeps Qt from handing back a named connection that an earlier test left
  // open.
  connectionName_ = QUuid::createUuid().toString();
  TrayBus bus = trayBus(connectionName_);
  ASSERT_TRUE(bus.connection.isConnected());
  source_ = std::make_unique<TrayItemSource>(std::move(bus));
  source_->start();
  // Tests assume the fixture's source is the watcher, so a test stops here if another owner holds
  // the name.
  ASSERT_TRUE(source_->ownsWatcher());
}

void TrayBusFixture::TearDown() {
  // The source is destroyed first so it is gone before the named connection it was built on is
  // removed.
  source_.reset();
  QDBusConnection::disconnectFromBus(connectionName_);
  for (const auto& name : extraConnections_) {
    QDBusConnection::disconnectFromBus(name);
  }
}

// The condition is checked before the clock, so one that already holds returns true even with zero
// seconds. For example, 1.0 gives a limit of 1000 ms, and false comes only once more than 1000 ms
// have passed with the condition still false. Each pass handles events for up to 5 ms.
bool TrayBusFixture::waitFor(double seconds, const std::function<bool()>& condition) {
  QElapsedTimer timer;
  timer.start();
  const auto limit = static_cast<qint64>(seconds * 1000);
  while (!condition()) {
    if (timer.elapsed() > limit) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

std::unique_ptr<ChildProcess> TrayBusFixture::startRawItem(const std::vector<std::string>& options,
                                                           const std::string& program) {
  std::filesystem::path executable = PELLORA_TEST_TRAY_ITEM;
  if (!program.empty()) {
    // The copy gives the child a different executable name. A hard link is tried first and a full
    // copy is made if linking fails. An existing copy is reused, so repeated calls with one name
    // run the same file.
    const auto copy = directory_ / "bin" / program;
    std::filesystem::create_directories(copy.parent_path());
    if (!std::filesystem::exists(copy)) {
      std::error_code error;
      std::filesystem::create_hard_link(executable, copy, error);
      if (error) {
        std::filesystem::copy_file(executable, copy);
      }
    }
    executable = copy;
  }
  // The events file always comes first, and caller options follow it.
  std::vector<std::string> arguments{"--events", eventsFile().string()};
  arguments.insert(arguments.end(), options.begin(), options.end());
  // Items of one test share the events file: this one is ready when one more says so.
  const std::size_t readyBefore = readyCount();
  auto child = std::make_unique<ChildProcess>(executable.string(), arguments,
                                              std::vector{bus_.environmentEntry()});
  // EXPECT rather than ASSERT, so the child is still returned and owned even if it never reported
  // ready.
  EXPECT_TRUE(waitFor(startDeadline, [&] { return readyCount() > readyBefore; }));
  return child;
}

std::unique_ptr<ChildProcess> TrayBusFixture::startQtTrayIcon(bool withMenu) {
  std::vector<std::string> arguments{eventsFile().string()};
  if (withMenu) {
    arguments.push_back("--menu");
  }
  // The offscreen platform has no tray at all; on X11 the toolkit picks the bus protocol.
  if (!xvfb_) {
    // The X server is started lazily and shared by every later Qt or Ayatana item in the same
    // test.
    xvfb_ = std::make_unique<XvfbServer>();
  }
  EXPECT_TRUE(xvfb_->running()) << xvfb_->failure();
  const std::size_t readyBefore = readyCount();
  auto child = std::make_unique<ChildProcess>(
      PELLORA_TEST_QT_TRAY_ICON, arguments,
      std::vector<std::string>{bus_.environmentEntry(), "QT_QPA_PLATFORM=xcb",
                               "DISPLAY=" + xvfb_->display()});
  EXPECT_TRUE(waitFor(startDeadline, [&] { return readyCount() > readyBefore; }))
      << (events().empty() ? std::string("no events") : events().front());
  return child;
}

std::unique_ptr<ChildProcess> TrayBusFixture::startAyatanaItem(const std::string& id,
                                                               const std::string& title,
                                                               const std::string& script) {
  if (!xvfb_) {
    xvfb_ = std::make_unique<XvfbServer>();
  }
  EXPECT_TRUE(xvfb_->running()) << xvfb_->failure();
  const std::size_t readyBefore = readyCount();
  auto child = std::make_unique<ChildProcess>(
      "/usr/bin/python3",
      std::vector<std::string>{script.empty() ? PELLORA_TEST_AYATANA_ITEM : script,
                               eventsFile().string(), id, title},
      std::vector<std::string>{bus_.environmentEntry(), "DISPLAY=" + xvfb_->display(),
                               "GDK_BACKEND=x11"});
  EXPECT_TRUE(waitFor(startDeadline, [&] { return readyCount() > readyBefore; }));
  return child;
}

std::optional<TrayItem> TrayBusFixture::itemOf(pid_t pid) const {
  // This is a linear scan of the current snapshot, and it returns the first item whose owner
  // process matches.
  for (const auto& item : *source_->snapshot()) {
    if (item.ownerProcessIdentifier == pid) {
      return item;
    }
  }
  return std::nullopt;
}

// The file is read fresh and split on newlines. A final line without a newline is kept, and a
// trailing newline adds no empty entry. For example, "ready\nread GetAll\n" gives {"ready", "read
// GetAll"}, while "a\n\nb" keeps the empty middle line. A missing file gives an empty list.
std::vector<std::string> TrayBusFixture::events() const {
  std::vector<std::string> lines;
  if (!std::filesystem::exists(eventsFile())) {
    return lines;
  }
  std::string text = readFile(eventsFile());
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

std::size_t TrayBusFixture::readyCount() const {
  const auto lines = events();
  // Only lines that are exactly "ready" count, and the file is re-read on every call.
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "ready"));
}

bool TrayBusFixture::hasEvent(const std::string& line) const {
  const auto lines = events();
  // Matches whole lines only, so "Activate 10" does not match "Activate 10 20".
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace pellora::testing
