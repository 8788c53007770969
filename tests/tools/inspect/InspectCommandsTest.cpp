/*
 * Tests the inspect tool's menubar-entries and layout commands. Most tests call the commands in
 * this process through `inspect`; the last one runs the built program through `runProgram`. Each
 * test gets a fresh temporary directory from the fixture. `writeBinaryPlist` builds the menu bar
 * preferences input, and `kExpectedEntries` is the JSON the command must print for it.
 * `ScopedDataHome` redirects XDG_DATA_HOME for the layout lookup and restores it afterwards, so it
 * must stay alive across every `inspect` call that depends on it.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "InspectProgram.h"
#include "core/layout/UserLayoutConfig.h"
#include "support/TemporaryDirectory.h"

namespace pellora::inspect {
namespace {

namespace fs = std::filesystem;
using pellora::testing::readFile;
using pellora::testing::writeFile;

using testing::inspect;
using testing::runProgram;

// Three entries: two with numeric positions, one of which carries a hint after "::", and one whose
// value is a string. The expectations show that the string value turns into position 9999.
void writeBinaryPlist(const fs::path& path) {
  plist_t positions = plist_new_dict();
  // The text after "status:" and before "::" becomes bundleIdentifier; the text after "::" becomes
  // itemHint ("World Clock").
  plist_dict_set_item(positions, "status:com.example.clock::World Clock", plist_new_uint(12));
  plist_dict_set_item(positions, "status:com.apple.controlcenter::Item-0", plist_new_uint(3));
  plist_dict_set_item(positions, "status:com.example.unplaced", plist_new_string("?"));
  plist_t root = plist_new_dict();
  plist_dict_set_item(root, "TrailingItemPreferredPositions", positions);
  char* data = nullptr;
  uint32_t length = 0;
  // plist_to_bin hands back a malloc'd buffer, hence the free below. `root` owns `positions`, so
  // freeing `root` releases both.
  plist_to_bin(root, &data, &length);
  writeFile(path, std::string(data, length));
  free(data);
  plist_free(root);
}

// ordered_json keeps key order, so comparing against dump(2) also pins the field order. The
// entries are in ascending trailingPosition: 3, 12, 9999.
const nlohmann::ordered_json kExpectedEntries = nlohmann::ordered_json::parse(R"([
  {"bundleIdentifier": "com.apple.controlcenter", "trailingPosition": 3, "itemHint": null,
   "isSystemItem": true},
  {"bundleIdentifier": "com.example.clock", "trailingPosition": 12, "itemHint": "World Clock",
   "isSystemItem": false},
  {"bundleIdentifier": "com.example.unplaced", "trailingPosition": 9999, "itemHint": null,
   "isSystemItem": false}
])");

// Points the per-user data folder at a scratch folder for one test.
class ScopedDataHome {
 public:
  explicit ScopedDataHome(const fs::path& folder) {
    // Remembers whether the variable was set at all, so the destructor can unset it instead of
    // setting it to an empty value.
    if (const char* old = std::getenv("XDG_DATA_HOME")) {
      previous_ = old;
    }
    // This changes the environment of the whole test process until the destructor runs.
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
  }
  ~ScopedDataHome() {
    if (previous_) {
      setenv("XDG_DATA_HOME", previous_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }

 private:
  std::optional<std::string> previous_;
};

class InspectCommandsTest : public ::testing::Test {
 protected:
  pellora::testing::TemporaryDirectory directory;
};

TEST_F(InspectCommandsTest, MenuBarEntriesPrintsTheReadersEntriesAsOneArray) {
  writeBinaryPlist(directory / "agent.plist");
  const auto outcome = inspect({"menubar-entries", (directory / "agent.plist").string()});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(nlohmann::ordered_json::parse(outcome.out), kExpectedEntries);
  // The parsed comparison checks the content; the string comparison pins the formatting, with
  // two-space indentation and one trailing newline.
  EXPECT_EQ(outcome.out, kExpectedEntries.dump(2) + "\n");
}

TEST_F(InspectCommandsTest, MenuBarEntriesOfAMissingOrBrokenFileIsAnEmptyArray) {
  writeFile(directory / "broken.plist", "<plist><dict><key>x");
  // A missing file and a truncated plist must both produce "[]" with status 0 rather than an
  // error.
  for (const auto& file : {directory / "missing.plist", directory / "broken.plist"}) {
    const auto outcome = inspect({"menubar-entries", file.string()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "[]\n");
  }
}

TEST_F(InspectCommandsTest, ExtraArgumentsAreAUsageError) {
  // Status 2 is the usage-error status for both commands. The help text must name both, each with
  // its optional FILE.
  EXPECT_EQ(inspect({"menubar-entries", "a", "b"}).status, 2);
  EXPECT_EQ(inspect({"layout", "a", "b"}).status, 2);
  const auto help = inspect({"--help"});
  EXPECT_NE(help.out.find("menubar-entries [FILE]"), std::string::npos);
  EXPECT_NE(help.out.find("layout [FILE]"), std::string::npos);
}

TEST_F(InspectCommandsTest, LayoutPrintsTheConfigurationAsTheStoreWouldWriteIt) {
  const auto file = directory / "layout.json";
  // Only the placement appears in the expected output. The other keys here, the unknown one
  // included, end up at the values of a default UserLayoutConfig.
  writeFile(file, R"({"placements": {"com.example.a": "hidden"}, "statusIconName": "switch.2",
                      "language": "tlh", "futureKey": 1})");
  const auto outcome = inspect({"layout", file.string()});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  UserLayoutConfig expected;
  expected.placements = {{"com.example.a", ItemPlacement::hidden}};
  EXPECT_EQ(outcome.out, expected.encoded() + "\n");
}

TEST_F(InspectCommandsTest, LayoutOfAnUndecodableFileSaysSoOnceAndPrintsTheDefaults) {
  const auto file = directory / "layout.json";
  // The value "dense" makes decoding fail. The test expects the defaults on stdout, an error
  // naming the key, and the file left unchanged byte for byte.
  const std::string bad = R"({"densityMode": "dense"})";
  writeFile(file, bad);
  const auto outcome = inspect({"layout", file.string()});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, UserLayoutConfig{}.encoded() + "\n");
  EXPECT_NE(outcome.err.find("fails to decode"), std::string::npos);
  EXPECT_NE(outcome.err.find("densityMode"), std::string::npos);
  // Counting newlines checks that the error is reported exactly once.
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1);
  EXPECT_EQ(readFile(file), bad);
}

TEST_F(InspectCommandsTest, LayoutOfAMissingFileIsTheDefaultsWithoutComplaint) {
  const auto outcome = inspect({"layout", (directory / "none.json").string()});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, UserLayoutConfig{}.encoded() + "\n");
}

TEST_F(InspectCommandsTest, DefaultLayoutLocationReadsTheLegacyFileWithoutCopyingIt) {
  // The guard lasts until the end of the test, covering both `inspect` calls.
  const ScopedDataHome dataHome(directory / "data");
  UserLayoutConfig legacy;
  legacy.hotKeyEnabled = false;
  // At first only the legacy folder holds a layout. The call must read that file, name the legacy
  // folder on stderr, and not create the current folder.
  writeFile(directory / "data/Vantrel/layout.json", legacy.encoded());

  const auto fromLegacy = inspect({"layout"});
  EXPECT_EQ(fromLegacy.status, 0);
  EXPECT_EQ(fromLegacy.out, legacy.encoded() + "\n");
  EXPECT_NE(fromLegacy.err.find("Vantrel"), std::string::npos);
  EXPECT_FALSE(fs::exists(directory / "data/Pellora"));

  UserLayoutConfig current;
  current.showInactiveApps = true;
  // Once the current folder has a file, that file wins over the legacy one and nothing is printed
  // on stderr.
  writeFile(directory / "data/Pellora/layout.json", current.encoded());
  const auto fromCurrent = inspect({"layout"});
  EXPECT_EQ(fromCurrent.out, current.encoded() + "\n");
  EXPECT_EQ(fromCurrent.err, "");
}

TEST_F(InspectCommandsTest, TheBuiltToolReadsTheUsersOwnFiles) {
  const auto home = directory / "home";
  writeBinaryPlist(home / "Library/Preferences/com.apple.MenuBarAgent.plist");
  UserLayoutConfig layout;
  layout.densityMode = PanelDensityMode::standard;
  writeFile(home / ".local/share/Pellora/layout.json", layout.encoded());
  // The built tool gets only these variables, so it must find both files through HOME alone: the
  // plist under Library/Preferences and the layout under .local/share, the data folder used when
  // XDG_DATA_HOME is unset. ASAN_OPTIONS turns on leak detection in sanitizer builds.
  const std::vector<std::string> environment{"HOME=" + home.string(),
                                             "ASAN_OPTIONS=detect_leaks=1"};

  // The test directory also serves as scratch space for the captured stdout and stderr files.
  const auto entries = runProgram({"menubar-entries"}, environment, directory.path());
  EXPECT_EQ(entries.status, 0) << entries.err;
  EXPECT_EQ(nlohmann::ordered_json::parse(entries.out), kExpectedEntries);

  const auto shown = runProgram({"layout"}, environment, directory.path());
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, layout.encoded() + "\n");

  const auto version = runProgram({"--version"}, environment, directory.path());
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("pellora-inspect ")) << version.out;
}

}  // namespace
}  // namespace pellora::inspect
