/*
 * Tests LinuxWorkspace against real child processes, reading /proc to check how it starts and
 * finds them. Each bundle's identifier includes the test folder's name, so machine-wide process
 * lookups see only this test's processes. The ticker bundle's named executable is a script that
 * execs a copy of sleeper inside the bundle, so the running process is recognised as the bundle's.
 * The tests cover a detached start and reuse of a running instance, opening through
 * StatusItemTriggerService when accessibility is unavailable, refusal of bundles without a usable
 * executable, and lookup of running instances by identifier.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "core/trigger/StatusItemTriggerService.h"
#include "fakes/FakeApplicationFolders.h"
#include "fakes/FakeApplicationLifecycle.h"
#include "fakes/FakeScreenList.h"
#include "fakes/FakeSystemLog.h"
#include "fakes/FakeTerminationSignals.h"
#include "fakes/FakeVisibilityService.h"
#include "platform/accessibility/UnavailableAccessibilityService.h"
#include "platform/trigger/UnavailableWindowServer.h"
#include "platform/workspace/LinuxWorkspace.h"
#include "platform/workspace/PlistBundleInfoReader.h"
#include "support/AppBundleWriter.h"
#include "support/ChildProcess.h"
#include "support/TemporaryDirectory.h"
#include "support/VirtualTimeScheduler.h"

namespace pellora {
namespace {

using Path = std::filesystem::path;
using testing::PlistFormat;

// The parent and the session of a process, from the fields after the command in its stat line.
struct Relations {
  pid_t parent = 0;
  pid_t session = 0;
};

// The command field in /proc/<pid>/stat is in parentheses and may itself contain spaces or ')', so
// parsing starts after the last ')'; the fields then run state, parent, process group, session. A
// vanished process gives nullopt.
std::optional<Relations> relationsOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line) || line.rfind(')') == std::string::npos) {
    return std::nullopt;
  }
  std::istringstream fields(line.substr(line.rfind(')') + 1));
  char state = 0;
  Relations relations;
  pid_t group = 0;
  if (!(fields >> state >> relations.parent >> group >> relations.session)) {
    return std::nullopt;
  }
  return relations;
}

void writeExecutableScript(const Path& path, const std::string& body) {
  testing::writeFile(path, "#!/bin/sh\n" + body + "\n");
  // Adds the owner's execute bit and keeps every other permission as it was.
  std::filesystem::permissions(path, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
}

// Processes are looked up machine-wide: every test folder has identifiers of its own.
std::string identifierFor(const Path& folder, const std::string& name) {
  // E.g. a folder named "tmpA1" and the name "ticker" give "com.example.ticker.tmpA1".
  return "com.example." + name + "." + folder.filename().string();
}

// "<Name>.app" whose CFBundleExecutable is `executable`.
Path writeBundle(const Path& folder, const std::string& name,
                 std::optional<std::string> executable) {
  PlistDictionary info{{"CFBundleIdentifier", identifierFor(folder, name)}};
  if (executable) {
    info.emplace_back("CFBundleExecutable", *executable);
  }
  return testing::writeAppBundle(folder, name, info, PlistFormat::xml);
}

class LinuxApplicationOpeningTest : public ::testing::Test {
 protected:
  std::vector<std::shared_ptr<RunningApplication>> tickers() const {
    return workspace.runningApplicationsWithBundleIdentifier(identifierFor(apps.path(), "ticker"));
  }

  testing::TemporaryDirectory apps;
  PlistBundleInfoReader bundles;
  FakeSystemLog log;
  LinuxWorkspace workspace{bundles, log, {apps.path()}};
};

TEST_F(LinuxApplicationOpeningTest, StartsTheBundleExecutableDetachedAndThenReusesIt) {
  // The script is what the bundle names; it hands over to a copy of sleep inside the bundle, so
  // that the running process is recognised as the bundle's.
  const Path bundle = writeBundle(apps.path(), "ticker", std::string(" Ticker "));
  testing::installExecutable(bundle, "sleeper");
  writeExecutableScript(bundle / "Contents/MacOS/Ticker", "exec \"$(dirname \"$0\")/sleeper\" 30");

  // The visibility engine ignores SIGTERM; the application opened meanwhile must still take it.
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  // SIGTERM is ignored only while opening and restored right after; terminate() at the end shows
  // the started application still takes it.
  sigaction(SIGTERM, &ignore, &before);
  const bool opened = workspace.openApplication(bundle, true);
  sigaction(SIGTERM, &before, nullptr);
  ASSERT_TRUE(opened);

  std::shared_ptr<RunningApplication> ticker;
  // Waits up to 10 s for exactly one running instance.
  ASSERT_TRUE(testing::eventually(10, [&] {
    const auto running = tickers();
    ticker = running.size() == 1 ? running.front() : nullptr;
    return ticker != nullptr;
  }));
  EXPECT_EQ(ticker->bundleURL(), bundle);
  const auto relations = relationsOf(ticker->processIdentifier());
  ASSERT_TRUE(relations);
  EXPECT_NE(relations->parent, getpid()) << "not left to this program to reap";
  EXPECT_NE(relations->session, getsid(0)) << "in a session of its own";
  std::error_code error;
  // Standard input of the started process points at /dev/null.
  EXPECT_EQ(std::filesystem::read_symlink(
                "/proc/" + std::to_string(ticker->processIdentifier()) + "/fd/0", error),
            "/dev/null");

  // A path that reaches the same bundle through "Contents/.." is treated as that bundle, and the
  // running instance is reused.
  EXPECT_TRUE(workspace.openApplication(apps / "ticker.app/Contents/..", true))
      << "the running instance is used";
  // No second instance appears within half a second.
  EXPECT_FALSE(testing::eventually(0.5, [&] { return tickers().size() > 1; }));

  EXPECT_TRUE(ticker->terminate());
  EXPECT_TRUE(testing::eventually(10, [&] { return ticker->isTerminated(); }));
}

// On this platform the accessibility interface never grants the press, so a click in the panel
// always ends in opening the application.
TEST_F(LinuxApplicationOpeningTest, TriggeredItemOpensItsApplicationWithThisPlatformsStandIns) {
  const Path bundle = writeBundle(apps.path(), "ticker", std::string("Ticker"));
  testing::installExecutable(bundle, "sleeper");
  writeExecutableScript(bundle / "Contents/MacOS/Ticker", "exec \"$(dirname \"$0\")/sleeper\" 30");

  VirtualTimeScheduler scheduler;
  FakeVisibilityService visibility;
  FakeApplicationFolders folders;
  FakeApplicationLifecycle lifecycle;
  FakeTerminationSignals signals;
  // The engine's fakes and the shared workspace let the trigger service reach the real
  // LinuxWorkspace for opening.
  TopBarVisibilityEngine engine("com.quorlin.Pellora", [] { return Path("/Applications/P.app"); },
                                {visibility, workspace, folders, lifecycle, signals, log});
  UnavailableAccessibilityService accessibility(log);
  UnavailableWindowServer windowServer;
  FakeScreenList screens;
  StatusItemTriggerService service(
      engine, {accessibility, workspace, windowServer, windowServer, screens, scheduler});

  MenuBarAppItem item;
  item.bundleIdentifier = identifierFor(apps.path(), "ticker");
  item.isRunning = true;  // as far as the panel knew
  std::vector<std::string> calls;
  service.trigger(
      item, TriggerKind::leftClick, [&] { calls.push_back("dismiss"); },
      [&] { calls.push_back("needAccessibility"); });
  // The press is refused first, and the panel is then dismissed.
  EXPECT_EQ(calls, (std::vector<std::string>{"needAccessibility", "dismiss"}));
  ASSERT_TRUE(testing::eventually(10, [&] { return tickers().size() == 1; }))
      << "found through the application folder and started";
  const auto ticker = tickers().front();

  // Terminating by identifier reaches the process that was opened.
  service.terminateApplication(item.bundleIdentifier);
  EXPECT_TRUE(testing::eventually(10, [&] { return ticker->isTerminated(); }));
}

TEST_F(LinuxApplicationOpeningTest, BundlesWithoutAUsableExecutableAreNotOpened) {
  const Path marker = apps / "escaped";
  // If any case ran this script, the marker file would appear.
  writeExecutableScript(apps / "escape", "touch '" + marker.string() + "'");
  const Path noInformation = apps / "Bare.app";
  std::filesystem::create_directories(noInformation / "Contents/MacOS");
  const Path notExecutable = writeBundle(apps.path(), "Plain", std::string("main"));
  // The file exists but has no execute bit.
  testing::writeFile(notExecutable / "Contents/MacOS/main", "#!/bin/sh\n");
  const Path folder = writeBundle(apps.path(), "Folder", std::string("main"));
  // The executable path names a folder.
  std::filesystem::create_directories(folder / "Contents/MacOS/main");

  struct Case {
    const char* name;
    Path bundle;
  };
  const Case cases[] = {
      {"no information file", noInformation},
      {"no executable named", writeBundle(apps.path(), "Unnamed", std::nullopt)},
      {"blank executable name", writeBundle(apps.path(), "Blank", std::string("  "))},
      {"executable missing", writeBundle(apps.path(), "Missing", std::string("main"))},
      {"name leaving the bundle",
       writeBundle(apps.path(), "Escape", std::string("../../../escape"))},
      {"name of the folder above", writeBundle(apps.path(), "Dots", std::string(".."))},
      {"not executable", notExecutable},
      {"a folder", folder},
      {"no bundle at all", apps / "Nowhere.app"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(workspace.openApplication(c.bundle, true)) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(LinuxApplicationOpeningTest, RunningInstancesAreFoundByIdentifier) {
  const Path ticker = writeBundle(apps.path(), "ticker", std::string("main"));
  const Path other = writeBundle(apps.path(), "other", std::string("main"));
  // The same executable path is started twice, and a third process runs another bundle's copy.
  testing::ChildProcess first(testing::installExecutable(ticker, "main"), {"30"});
  testing::ChildProcess second(ticker / "Contents/MacOS/main", {"30"});
  testing::ChildProcess unrelated(testing::installExecutable(other, "main"), {"30"});

  ASSERT_TRUE(testing::eventually(10, [&] { return tickers().size() == 2; }));
  std::vector<std::int32_t> pids;
  for (const auto& application : tickers()) {
    pids.push_back(application->processIdentifier());
  }
  std::vector<std::int32_t> expected{first.pid(), second.pid()};
  std::sort(expected.begin(), expected.end());  // launch order is process id order here
  EXPECT_EQ(pids, expected);
  EXPECT_TRUE(workspace.runningApplicationsWithBundleIdentifier(identifierFor(apps.path(), "none"))
                  .empty());
  // An empty identifier matches no process.
  EXPECT_TRUE(workspace.runningApplicationsWithBundleIdentifier("").empty());
}

}  // namespace
}  // namespace pellora
