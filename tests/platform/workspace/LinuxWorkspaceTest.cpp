/*
 * Tests three layers of the Linux workspace. PlistBundleInfoReader reads an Info.plist in XML or
 * binary form and refuses damaged, wrongly shaped, oversized or overly nested files. ProcessTable
 * parses a proc-style folder tree. LinuxWorkspace turns processes whose executables lie inside
 * .app bundles into RunningApplication entries, with an activation policy taken from LSUIElement
 * and LSBackgroundOnly. Most tests build a fake proc tree in a temporary folder and hand it over
 * through ProcessTable. The last test runs real child processes from bundles and checks discovery
 * through MenuBarAgentPlistReader and ending by SIGTERM.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "core/discovery/MenuBarAgentPlistReader.h"
#include "fakes/FakeSystemLog.h"
#include "platform/workspace/FixedApplicationFolders.h"
#include "platform/workspace/LinuxWorkspace.h"
#include "platform/workspace/PlistBundleInfoReader.h"
#include "support/AppBundleWriter.h"
#include "support/ChildProcess.h"
#include "support/HostilePropertyLists.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

using testing::PlistFormat;
using Path = std::filesystem::path;

// Builds the smallest usable information dictionary, whose executable is always "main".
PlistDictionary info(const std::string& bundleID, const std::string& name,
                     PlistDictionary extra = {}) {
  PlistDictionary entries{{"CFBundleIdentifier", bundleID},
                          {"CFBundleName", name},
                          {"CFBundleExecutable", std::string("main")}};
  // Extra entries go after the three fixed keys, in the order given.
  entries.insert(entries.end(), extra.begin(), extra.end());
  return entries;
}

// The same bundle content is written once per format, so both parsers must give identical answers.
TEST(PlistBundleInfoReaderTest, ReadsXmlAndBinaryAndRejectsEverythingElse) {
  testing::TemporaryDirectory temp;
  PlistBundleInfoReader reader;
  for (const auto format : {PlistFormat::xml, PlistFormat::binary}) {
    const auto bundle =
        testing::writeAppBundle(temp.path(), format == PlistFormat::xml ? "Xml" : "Binary",
                                info("com.example.a", "A", {{"LSUIElement", true}}), format);
    const auto read = reader.infoDictionary(bundle);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text("CFBundleIdentifier"), "com.example.a");
    // text() yields only string values: a boolean gives nullopt, while value() still returns it.
    EXPECT_EQ(read->text("LSUIElement"), std::nullopt);
    ASSERT_NE(read->value("LSUIElement"), nullptr);
    EXPECT_EQ(*read->value("LSUIElement"), PlistValue(true));
  }
  testing::writeFile(temp / "Garbage.app/Contents/Info.plist", "not a property list");
  testing::writeFile(temp / "Array.app/Contents/Info.plist",
                     "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
  testing::writeFile(temp / "Empty.app/Contents/Info.plist", "");
  // A folder stands where the file should be, so opening it as a file must fail without throwing.
  std::filesystem::create_directories(temp / "Folder.app/Contents/Info.plist");
  // Nesting 100,000 levels deep must be refused rather than recursed into.
  testing::writeFile(temp / "Deep.app/Contents/Info.plist",
                     testing::HostilePropertyLists::deepXml(100'000));
  auto huge = testing::HostilePropertyLists::deepXml(1);
  // Padding the one-level plist with maximumInfoBytes spaces pushes it just past the size limit
  // while keeping it valid, so it is refused on size alone.
  huge.insert(huge.find("<plist"), std::string(PlistBundleInfoReader::maximumInfoBytes, ' '));
  testing::writeFile(temp / "Huge.app/Contents/Info.plist", huge);
  // Missing.app is never created, covering a bundle with no information file.
  for (const char* name : {"Garbage.app", "Array.app", "Empty.app", "Folder.app", "Missing.app",
                           "Deep.app", "Huge.app"}) {
    EXPECT_EQ(reader.infoDictionary(temp / name), std::nullopt) << name;
  }
}

TEST(ProcessTableTest, ReadsWhatItCanAndSkipsTheRest) {
  testing::TemporaryDirectory proc;
  std::filesystem::create_directories(proc / "12");
  std::filesystem::create_symlink("/x/A.app/Contents/MacOS/a", proc / "12/exe");
  // The command field "(we ird) (name)" holds spaces and parentheses. The state 'S' is found only
  // after the last ')', and the start time 98765 is then field 22 counted from the pid.
  testing::writeFile(proc / "12/stat",
                     "12 (we ird) (name) S 1 12 12 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 "
                     "98765 1000 100 18446744073709551615");
  std::filesystem::create_directories(proc / "3");
  // Three fields after the name are too few to reach the start time.
  testing::writeFile(proc / "3/stat", "3 (short) S 1");
  // Names that are not positive numbers ("abc", "0", "-4") are skipped. The plain file "25" is
  // still listed, so identifiers come from names alone, and the expected list is ascending.
  std::filesystem::create_directories(proc / "abc");
  std::filesystem::create_directories(proc / "0");
  std::filesystem::create_directories(proc / "-4");
  testing::writeFile(proc / "25", "a file");

  const ProcessTable table(proc.path());
  EXPECT_EQ(table.processIdentifiers(), (std::vector<std::int32_t>{3, 12, 25}));
  // The executable is the target of the "exe" link, which need not exist on disk.
  EXPECT_EQ(table.executable(12), Path("/x/A.app/Contents/MacOS/a"));
  EXPECT_EQ(table.executable(3), std::nullopt);
  const auto status = table.status(12);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->state, 'S');
  EXPECT_EQ(status->startTime, 98765u);
  EXPECT_EQ(table.status(3), std::nullopt) << "too few fields";
  EXPECT_EQ(table.status(99), std::nullopt);
  // A missing root yields an empty list rather than an error.
  EXPECT_TRUE(ProcessTable(proc / "missing").processIdentifiers().empty());
}

// Each test gets fresh folders for bundles and for the fake proc tree.
class ProcTreeWorkspaceTest : public ::testing::Test {
 protected:
  // A process entry whose executable lies at `executable`.
  void addProcess(std::int32_t pid, const Path& executable, bool withStatus = true) {
    // The stat line written below has state 'S' and start time 500 in field 22. Leaving it out
    // imitates a process that ended while being read.
    const auto folder = proc / std::to_string(pid);
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(executable, folder / "exe");
    if (withStatus) {
      testing::writeFile(folder / "stat", std::to_string(pid) +
                                              " (main) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 "
                                              "500 0 0");
    }
  }

  // A new workspace is built on every call with no application folders, so nothing it learned
  // carries over between calls.
  std::vector<std::shared_ptr<RunningApplication>> listed() {
    return LinuxWorkspace(bundles, log, {}, ProcessTable(proc.path())).runningApplications();
  }

  testing::TemporaryDirectory apps;
  testing::TemporaryDirectory proc;
  PlistBundleInfoReader bundles;
  FakeSystemLog log;
};

TEST_F(ProcTreeWorkspaceTest, BundledProcessesBecomeApplicationsWithTheirPolicies) {
  struct Case {
    const char* name;
    PlistDictionary extra;
    ActivationPolicy policy;
  };
  // LSUIElement counts as set when it is true, "YES" or 1. LSBackgroundOnly gives prohibited and
  // wins when both are set.
  const Case cases[] = {
      {"Regular", {}, ActivationPolicy::regular},
      {"Agent", {{"LSUIElement", true}}, ActivationPolicy::accessory},
      {"AgentText", {{"LSUIElement", std::string("YES")}}, ActivationPolicy::accessory},
      {"AgentNumber", {{"LSUIElement", std::int64_t{1}}}, ActivationPolicy::accessory},
      {"AgentOff", {{"LSUIElement", false}}, ActivationPolicy::regular},
      {"Daemon", {{"LSBackgroundOnly", std::string("1")}}, ActivationPolicy::prohibited},
      {"Both", {{"LSUIElement", true}, {"LSBackgroundOnly", true}}, ActivationPolicy::prohibited},
  };
  // Identifiers rise from 100 in case order, so the sorted listing lines up with the cases.
  std::int32_t pid = 100;
  for (const auto& c : cases) {
    const auto bundle = testing::writeAppBundle(
        apps.path(), c.name, info(std::string("com.example.") + c.name, c.name, c.extra),
        pid % 2 ? PlistFormat::binary : PlistFormat::xml);
    addProcess(pid++, bundle / "Contents/MacOS/main");
  }

  const auto applications = listed();
  ASSERT_EQ(applications.size(), std::size(cases));
  for (std::size_t i = 0; i < applications.size(); ++i) {
    const auto& application = *applications[i];
    EXPECT_EQ(application.processIdentifier(), static_cast<std::int32_t>(100 + i));
    EXPECT_EQ(application.bundleIdentifier(), std::string("com.example.") + cases[i].name);
    EXPECT_EQ(application.localizedName(), cases[i].name);
    // The bundle URL is the .app folder, three levels above Contents/MacOS/main.
    EXPECT_EQ(application.bundleURL(), apps / (std::string(cases[i].name) + ".app"));
    EXPECT_EQ(application.activationPolicy(), cases[i].policy) << cases[i].name;
    EXPECT_FALSE(application.isActive());
  }
}

TEST_F(ProcTreeWorkspaceTest, BadEntriesAreSkippedOrFallBack) {
  const auto good = testing::writeAppBundle(apps.path(), "Good", info("com.example.good", "Good"),
                                            PlistFormat::xml);
  addProcess(10, good / "Contents/MacOS/main");
  addProcess(11, good / "Contents/MacOS/main", false);  // exited while being read
  addProcess(12, "/usr/bin/plain");                     // not in a bundle
  // A ".bundle" folder is not an application bundle.
  addProcess(13, apps / "Fake.bundle/Contents/MacOS/main");
  // Without the Contents level the executable is not treated as part of the bundle.
  addProcess(14, apps / "Loose.app/MacOS/main");
  std::filesystem::create_directories(proc / "15");  // no executable to read
  // An unterminated key makes this plist unreadable, yet the bundle itself exists.
  testing::writeFile(apps / "Broken.app/Contents/Info.plist", "<plist><dict><key>");
  addProcess(16, apps / "Broken.app/Contents/MacOS/broken");
  // A blank name and a numeric identifier are both unusable values.
  const auto untitled = testing::writeAppBundle(
      apps.path(), "Untitled", {{"CFBundleName", std::string("  ")}, {"CFBundleIdentifier", 4.0}},
      PlistFormat::binary);
  addProcess(17, untitled / "Contents/MacOS/tool");

  const auto applications = listed();
  // Only 10, 16 and 17 survive. The damaged bundle and the bundle with unusable values fall back
  // to no identifier, the executable's file name and the regular policy.
  ASSERT_EQ(applications.size(), 3u);
  EXPECT_EQ(applications[0]->processIdentifier(), 10);
  EXPECT_EQ(applications[1]->processIdentifier(), 16);
  EXPECT_EQ(applications[1]->bundleIdentifier(), std::nullopt);
  EXPECT_EQ(applications[1]->localizedName(), "broken");
  EXPECT_EQ(applications[1]->activationPolicy(), ActivationPolicy::regular);
  EXPECT_EQ(applications[2]->bundleIdentifier(), std::nullopt);
  EXPECT_EQ(applications[2]->localizedName(), "tool");
}

TEST_F(ProcTreeWorkspaceTest, ABundleWithAnUnreadableInformationFileIsListedByNameAndLoggedOnce) {
  const auto deep = apps / "Deep.app";
  testing::writeFile(deep / "Contents/Info.plist",
                     testing::HostilePropertyLists::deepBinary(100'000));
  addProcess(20, deep / "Contents/MacOS/deep");
  const auto good = testing::writeAppBundle(apps.path(), "Good", info("com.example.good", "Good"),
                                            PlistFormat::xml);
  addProcess(21, good / "Contents/MacOS/main");
  addProcess(22, apps / "Bare.app/Contents/MacOS/bare");  // no information file at all

  LinuxWorkspace workspace(bundles, log, {}, ProcessTable(proc.path()));
  // Two refreshes on the same workspace show that the damaged bundle is reported only once.
  for (int refresh = 0; refresh < 2; ++refresh) {
    const auto applications = workspace.runningApplications();
    ASSERT_EQ(applications.size(), 3u);
    EXPECT_EQ(applications[0]->bundleIdentifier(), std::nullopt);
    EXPECT_EQ(applications[0]->localizedName(), "deep");
    EXPECT_EQ(applications[1]->bundleIdentifier(), "com.example.good");
  }
  // Bare.app has no information file at all and adds no log line, so only the damaged file counts
  // as unreadable.
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"[Pellora] Unreadable bundle " + deep.string() +
                                     ": its Contents/Info.plist is damaged, too large or nested "
                                     "too deeply"});
}

TEST_F(ProcTreeWorkspaceTest, SettingsCannotBeOpenedHere) {
  LinuxWorkspace workspace(bundles, log, {}, ProcessTable(proc.path()));
  // The system settings URL cannot be opened on this platform: the call returns false and leaves
  // one log line.
  EXPECT_FALSE(workspace.openURL("x-apple.systempreferences:somewhere"));
  EXPECT_EQ(log.lines().size(), 1u);
  const auto current = workspace.currentApplication();
  ASSERT_NE(current, nullptr);
  // The current application is this test process itself.
  EXPECT_EQ(current->processIdentifier(), getpid());
}

// Real processes started from bundles on disk.
TEST(LinuxWorkspaceProcessTest, RunningAccessoryApplicationIsDiscoveredAndCanBeTerminated) {
  testing::TemporaryDirectory apps;
  const auto meter = testing::writeAppBundle(
      apps.path(), "Meter",
      info("com.example.meter", "Meter",
           {{"LSUIElement", true}, {"CFBundleDisplayName", std::string("Meter Pro")}}),
      PlistFormat::binary);
  const auto editor = testing::writeAppBundle(
      apps.path(), "Editor", info("com.example.editor", "Editor"), PlistFormat::xml);
  // Each bundle runs a copy of sleep with the argument 30, which keeps it alive for the whole
  // test.
  testing::ChildProcess meterProcess(testing::installExecutable(meter, "main"), {"30"});
  testing::ChildProcess editorProcess(testing::installExecutable(editor, "main"), {"30"});

  PlistBundleInfoReader bundles;
  FakeSystemLog log;
  // No ProcessTable is passed, so the workspace must find the real child processes on the machine.
  LinuxWorkspace workspace(bundles, log, {apps.path()});
  const auto running = workspace.runningApplications();
  std::shared_ptr<RunningApplication> meterApplication;
  for (const auto& application : running) {
    if (application->processIdentifier() == meterProcess.pid()) {
      meterApplication = application;
    }
  }
  ASSERT_NE(meterApplication, nullptr);
  EXPECT_EQ(meterApplication->bundleIdentifier(), "com.example.meter");
  // CFBundleDisplayName "Meter Pro" is preferred over CFBundleName "Meter".
  EXPECT_EQ(meterApplication->localizedName(), "Meter Pro");
  EXPECT_EQ(meterApplication->activationPolicy(), ActivationPolicy::accessory);
  EXPECT_FALSE(meterApplication->isTerminated());

  FixedApplicationFolders folders({apps.path()});
  // The cache is reached through a static accessor, so it is emptied before discovery starts.
  MenuBarAgentPlistReader::metadataCache().removeAll();
  // Only this test's processes: other programs' bundles may run on the machine meanwhile.
  std::vector<std::shared_ptr<RunningApplication>> ours;
  // Both sides are canonicalised so that a temporary path reached through a symlink still compares
  // equal.
  const auto folder = std::filesystem::weakly_canonical(apps.path());
  for (const auto& application : running) {
    const auto url = application->bundleURL();
    if (url && std::filesystem::weakly_canonical(*url).parent_path() == folder) {
      ours.push_back(application);
    }
  }
  const auto discovered =
      MenuBarAgentPlistReader::discoverRunningAccessoryApps(std::nullopt, ours, {bundles, folders});
  ASSERT_EQ(discovered.size(), 1u) << "the regular editor is no menu bar application";
  EXPECT_EQ(discovered[0].bundleIdentifier, "com.example.meter");
  EXPECT_EQ(discovered[0].displayName, "Meter Pro");
  EXPECT_TRUE(discovered[0].isRunning);
  // The bundle lies inside a folder listed in FixedApplicationFolders.
  EXPECT_FALSE(discovered[0].runsOutsideApplications);
  EXPECT_EQ(discovered[0].appURL, meter);
  // The editor's path is found through the folder given to the workspace at construction.
  EXPECT_EQ(workspace.urlForApplication("com.example.editor"), editor);

  EXPECT_TRUE(meterApplication->terminate());
  const auto ending = meterProcess.waitForEnd(10);
  ASSERT_TRUE(ending);
  // The child did not exit normally; it was ended by SIGTERM, with status 0.
  EXPECT_EQ(*ending, (testing::ChildProcess::Ending{false, 0, SIGTERM}));
  EXPECT_TRUE(meterApplication->isTerminated());
  // Once the process is gone, a second terminate request reports failure.
  EXPECT_FALSE(meterApplication->terminate());
}

}  // namespace
}  // namespace pellora
