/*
 * Tests the inspect tool's items command, which builds one list from the menu bar preferences, the
 * bundles, the running processes and the layout. The fixture builds a home folder holding the
 * agent plist, four bundles and a layout file. The first test runs the built program through
 * `aloneWith`, so the Meter companion is the only other process in the tool's process table, and
 * it compares only the entries whose identifiers start with kPrefix. The other tests run the
 * command in this process: one checks that a named layout file is never written, the other that
 * wrong arguments give status 2.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "InspectProgram.h"
#include "core/layout/UserLayoutConfig.h"
#include "support/AppBundleWriter.h"
#include "support/ChildProcess.h"
#include "support/MenuBarAgentPlistWriter.h"
#include "support/TemporaryDirectory.h"

namespace pellora::inspect {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using pellora::testing::readFile;
using pellora::testing::writeFile;

// Identifiers no other test or program uses, so that the test can set aside menu bar
// applications that happen to run on the machine while it runs.
constexpr const char* kPrefix = "com.example.itemstool.";

// For example, id("stocks") gives "com.example.itemstool.stocks".
std::string id(const std::string& name) {
  return kPrefix + name;
}

// Collects every path under `folder`, sorted because the iteration order is unspecified. Two
// listings are equal only if no file or folder was added or removed.
std::vector<std::string> listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.push_back(entry.path().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A home folder that is also the data folder: menu bar agent preferences, three application
// bundles (one started as an accessory process, one installed, one only remembered by the layout,
// besides the program's own bundle) and a layout file.
class ItemsCommandTest : public ::testing::Test {
 protected:
  ItemsCommandTest() {
    // The "::Quotes" suffix becomes Stocks' itemHint. "gone" has a position but no bundle, and the
    // program's own entry must not appear in the output.
    pellora::testing::writeMenuBarAgentPlist(
        home / "Library/Preferences/com.apple.MenuBarAgent.plist",
        {{"status:" + id("stocks") + "::Quotes", 20},
         {"status:com.quorlin.Pellora", 1},
         {"status:" + id("gone"), 5}});
    bundle("Stocks", id("stocks"), {});
    bundle("Pellora", "com.quorlin.Pellora", {});
    bundle("Notes", id("notes"), {});
    // Only Meter is an accessory (LSUIElement), and its display name differs from its bundle name.
    // Its bundle path is kept so the test can install an executable in it.
    meter = bundle("Meter", id("meter"),
                   {{"LSUIElement", true}, {"CFBundleDisplayName", std::string("Meter Pro")}});
    UserLayoutConfig layout;
    // "lost" exists only in the layout, with a stored large card and no bundle.
    layout.placements = {{id("notes"), ItemPlacement::hidden},
                         {id("lost"), ItemPlacement::largeCard}};
    layout.sortOrders = {{id("notes"), 0}};
    layout.customTitles = {{id("stocks"), "Market"}};
    writeFile(layoutFile, layout.encoded());
  }

  // `extra` is taken by value and gets the identifier and name appended, so callers list only the
  // additional keys.
  fs::path bundle(const std::string& name, const std::string& bundleID, PlistDictionary extra) {
    extra.emplace_back("CFBundleIdentifier", bundleID);
    extra.emplace_back("CFBundleName", name);
    return pellora::testing::writeAppBundle(home / "Applications", name, extra,
                                            pellora::testing::PlistFormat::xml);
  }

  std::string path(const std::string& relative) const { return (home / relative).string(); }

  pellora::testing::TemporaryDirectory scratch;
  fs::path home = scratch / "home";
  // The first test also uses `home` as XDG_DATA_HOME, which puts the layout at
  // home/Pellora/layout.json.
  fs::path layoutFile = home / "Pellora/layout.json";
  fs::path meter;
};

// The tool sees Meter running and nothing else: another bundled program running on the machine
// (here a stranger started by the test) would take first-seen places and orders.
TEST_F(ItemsCommandTest, PrintsTheMergedListAsTheAppBuildsItAndLeavesTheLayoutFileAlone) {
  // Aardvark lives outside home/Applications and is started as an accessory with the argument
  // "30". Because of the launcher's separate process table, the tool must not see it.
  const fs::path stranger =
      pellora::testing::writeAppBundle(scratch / "elsewhere/Applications", "Aardvark",
                                       {{"CFBundleIdentifier", std::string("org.example.aardvark")},
                                        {"CFBundleName", std::string("Aardvark")},
                                        {"LSUIElement", true}},
                                       pellora::testing::PlistFormat::xml);
  pellora::testing::ChildProcess strangerProcess(
      pellora::testing::installExecutable(stranger, "aardvark"), {"30"});
  // Meter's executable is installed inside its bundle and becomes the launcher's companion, the
  // one running process the tool can see.
  const fs::path meterProgram = pellora::testing::installExecutable(meter, "meter");
  // These snapshots let the test check afterwards that the tool neither rewrote the layout nor
  // added or removed anything under `home`.
  const std::string layoutBefore = readFile(layoutFile);
  const auto filesBefore = listing(home);

  const auto outcome =
      testing::runProgram({"items"},
                          {"HOME=" + home.string(), "XDG_DATA_HOME=" + home.string(),
                           "ASAN_OPTIONS=detect_leaks=1", "PATH=/usr/bin:/bin"},
                          scratch.path(), testing::aloneWith(meterProgram, "30"));

  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  auto ours = Json::array();
  // Entries without the test's prefix are dropped, so the comparison covers only what this fixture
  // set up.
  for (const auto& item : Json::parse(outcome.out)) {
    if (item.at("bundleIdentifier").get<std::string>().starts_with(kPrefix)) {
      ours.push_back(item);
    }
  }
  // Notes keeps its stored order 0; Stocks and Meter are seen for the first time and get the
  // next orders and featured cards (the gone application's stored card counts towards six).
  const Json expected = Json::array({
      {{"bundleIdentifier", id("notes")},
       {"displayName", "Notes"},
       {"customTitle", nullptr},
       {"liveStatusText", nullptr},
       {"itemHint", nullptr},
       {"trailingPosition", 4800},
       {"isRunning", false},
       {"isSystemItem", false},
       {"runsOutsideApplications", true},
       {"placement", "hidden"},
       {"sortOrder", 0},
       {"appURL", path("Applications/Notes.app")}},
      {{"bundleIdentifier", id("stocks")},
       {"displayName", "Stocks"},
       {"customTitle", "Market"},
       {"liveStatusText", nullptr},
       {"itemHint", "Quotes"},
       {"trailingPosition", 20},
       {"isRunning", false},
       {"isSystemItem", false},
       {"runsOutsideApplications", true},
       {"placement", "largeCard"},
       {"sortOrder", 1},
       {"appURL", path("Applications/Stocks.app")}},
      {{"bundleIdentifier", id("meter")},
       {"displayName", "Meter Pro"},
       {"customTitle", nullptr},
       {"liveStatusText", nullptr},
       {"itemHint", nullptr},
       {"trailingPosition", 4500},
       {"isRunning", true},
       {"isSystemItem", false},
       {"runsOutsideApplications", true},
       {"placement", "largeCard"},
       {"sortOrder", 2},
       {"appURL", path("Applications/Meter.app")}},
  });
  EXPECT_EQ(ours, expected);
  // The program's own bundle is left out even though the plist lists it. The stranger is absent
  // because it ran outside the tool's process table.
  EXPECT_EQ(outcome.out.find("com.quorlin.Pellora"), std::string::npos);
  EXPECT_EQ(outcome.out.find("org.example.aardvark"), std::string::npos);
  EXPECT_EQ(readFile(layoutFile), layoutBefore);
  EXPECT_EQ(listing(home), filesBefore);
}

TEST_F(ItemsCommandTest, ANamedLayoutFileIsReadButNeverCreatedOrReplaced) {
  // The parent of `missing` does not exist, so the check below also shows that no folder was
  // created for it.
  const auto missing = scratch / "elsewhere/layout.json";
  const auto broken = scratch / "broken.json";
  writeFile(broken, R"({"densityMode": "dense"})");
  for (const auto& file : {missing, broken}) {
    const auto outcome = testing::inspect({"items", "--layout", file.string()});
    EXPECT_EQ(outcome.status, 0) << file;
    EXPECT_TRUE(Json::parse(outcome.out).is_array());
  }
  EXPECT_FALSE(fs::exists(scratch / "elsewhere"));
  EXPECT_EQ(readFile(broken), R"({"densityMode": "dense"})");
  // Besides leaving broken.json unchanged, no side file with an ".invalid" suffix may appear.
  EXPECT_FALSE(fs::exists(scratch / "broken.json.invalid"));
}

TEST_F(ItemsCommandTest, OtherArgumentsAreAUsageError) {
  // A --layout with no value, a stray word, and an extra word after the file each give status 2
  // and the usage line.
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"items", "--layout"}, {"items", "extra"}, {"items", "--layout", "a", "b"}}) {
    const auto outcome = testing::inspect(arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("items [--layout FILE]"), std::string::npos);
  }
}

}  // namespace
}  // namespace pellora::inspect
