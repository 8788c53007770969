/*
 * Checks the tool's tray-items command against the fixture's private session bus, where a tray
 * watcher runs and raw tray items are started as child processes. inspectTrayItems runs the built
 * tool with its output streams sent to files in a scratch folder, then parses standard output as a
 * JSON array of items. Each test waits until the watcher knows its items before running the tool;
 * otherwise the list could be taken too early. The tests cover what one item reports, dropping
 * items that fail or never answer, leaving out the session's own status item, and a bus with no
 * watcher.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TrayBusFixture.h"
#include "platform/session/DBusSessionInstance.h"
#include "platform/tray/StatusNotifierItemExporter.h"

namespace pellora::testing {
namespace {

using Json = nlohmann::json;

// Runs the built support tool on the test's bus; returns what it printed on each stream.
std::pair<std::string, std::string> inspectTrayItems(const std::string& busEntry,
                                                     const TemporaryDirectory& scratch) {
  const auto out = scratch / "out";
  const auto err = scratch / "err";
  // exec makes the shell become the tool, so the ending seen is the tool's own; $0 is the program
  // and $1 and $2 are the two output files. The XDG folders point into scratch, so only desktop
  // entries the test writes can be found.
  ChildProcess tool("/bin/sh",
                    {"-c", std::string("exec \"$0\" tray-items >\"$1\" 2>\"$2\""),
                     PELLORA_INSPECT_PROGRAM, out.string(), err.string()},
                    {busEntry, "XDG_DATA_DIRS=" + (scratch / "data").string(),
                     "XDG_DATA_HOME=" + (scratch / "home").string()});
  // Answers come from this process's watcher, so the event loop runs while the tool works.
  std::optional<ChildProcess::Ending> ending;
  // Polling with a zero wait keeps this process's event loop turning for up to ten seconds; if the
  // tool has not ended by then, ending stays empty and the check below fails.
  TrayBusFixture::waitFor(10.0, [&] {
    ending = tool.waitForEnd(0);
    return ending.has_value();
  });
  // Exit status 0 is required even when nothing is listed, as in the test without a watcher.
  EXPECT_TRUE(ending && ending->exited && ending->status == 0);
  return {readFile(out), readFile(err)};
}

using TrayItemsCommandTest = TrayBusFixture;

TEST_F(TrayItemsCommandTest, ListsTheItemsOfTheWatcherWithTheirDesktopEntry) {
  TemporaryDirectory scratch;
  writeFile(
      scratch / "data/applications/org.example.Raw.desktop",
      "[Desktop Entry]\nType=Application\nName=Raw\nExec=raw-tool\nStartupWMClass=raw-tool\n");
  auto item = startRawItem({"--id", "raw-tool", "--title", "Raw Tool"}, "raw-tool");
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(item->pid()).has_value(); }));
  // The bundle identifier expected below is the desktop file's name without ".desktop", and
  // desktopEntry is that file's full path under scratch.
  const auto [out, err] = inspectTrayItems(bus_.environmentEntry(), scratch);
  const Json items = Json::parse(out);
  ASSERT_EQ(items.size(), 1u) << out << err;
  EXPECT_EQ(items[0]["id"], "raw-tool");
  EXPECT_EQ(items[0]["title"], "Raw Tool");
  EXPECT_EQ(items[0]["status"], "Active");
  EXPECT_EQ(items[0]["objectPath"], "/StatusNotifierItem");
  EXPECT_EQ(items[0]["ownerPid"], item->pid());
  EXPECT_EQ(items[0]["bundleIdentifier"], "org.example.Raw");
  EXPECT_EQ(items[0]["desktopEntry"],
            (scratch / "data/applications/org.example.Raw.desktop").string());
}

TEST_F(TrayItemsCommandTest, ListsWhatPelloraListsAndNotItemsThatNeverAnswer) {
  TemporaryDirectory scratch;
  auto fine = startRawItem({"--id", "fine"});
  auto ghost = startRawItem({"--reads", "fail", "--id", "ghost"});
  auto hung = startRawItem({"--hang", "--id", "hung"});
  // Only the answering item is awaited, yet exactly one entry must come out: ghost fails every
  // read and hung never replies.
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(fine->pid()).has_value(); }));
  const auto [out, err] = inspectTrayItems(bus_.environmentEntry(), scratch);
  const Json items = Json::parse(out);
  ASSERT_EQ(items.size(), 1u) << out << err;
  EXPECT_EQ(items[0]["id"], "fine");
  EXPECT_EQ(items[0]["ownerPid"], fine->pid());
}

TEST_F(TrayItemsCommandTest, PelloraOwnStatusItemIsNoItemItLists) {
  TemporaryDirectory scratch;
  auto item = startRawItem({"--id", "other"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemOf(item->pid()).has_value(); }));
  // This process stands in for Pellora: it holds the session's name and serves a status item.
  const QString name = connectionName_ + QStringLiteral("-own");
  extraConnections_.push_back(name);
  QDBusConnection own = connect(name);
  // Owning the session's service name makes this connection count as the app itself, so the item
  // its exporter serves must be left out.
  ASSERT_TRUE(own.registerService(QString::fromLatin1(DBusSessionInstance::kServiceName)));
  StatusNotifierItemExporter exporter(own, QStringLiteral("com.quorlin.Pellora"),
                                      QStringLiteral("Pellora"));
  // The wait makes sure the exporter's item is known to the watcher, so its absence from the list
  // is not just a matter of timing.
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return exporter.isRegistered(); }));

  const auto [out, err] = inspectTrayItems(bus_.environmentEntry(), scratch);
  const Json items = Json::parse(out);
  ASSERT_EQ(items.size(), 1u) << out << err;
  EXPECT_EQ(items[0]["id"], "other");
}

// A bare bus has no watcher, so the tool has to print an empty array and explain why on standard
// error.
TEST(TrayItemsCommandWithoutWatcherTest, SaysSoAndPrintsAnEmptyArray) {
  PrivateSessionBus bus;
  ASSERT_TRUE(bus.isRunning());
  TemporaryDirectory scratch;
  const auto [out, err] = inspectTrayItems(bus.environmentEntry(), scratch);
  EXPECT_EQ(Json::parse(out), Json::array());
  EXPECT_NE(err.find("No tray watcher"), std::string::npos) << err;
}

}  // namespace
}  // namespace pellora::testing
