/*
 * Tests how MenuBarAgentPlistReader turns a positions table into sorted entries. parse takes
 * key/value pairs and keeps only keys starting "status:". It splits each into an identifier and an
 * optional hint after "::", merges keys of one identifier, and orders by position, then
 * identifier. sanitizeHint and isSystemBundle are checked on their own. The fixture writes real
 * binary and XML files through libplist so that read is exercised end to end. Each unreadable,
 * malformed, too deep or too large file tried there must give an empty list.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>

#include "core/discovery/MenuBarAgentPlistReader.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

using Reader = MenuBarAgentPlistReader;

// Builds an expected entry, computing the system flag with the reader's own isSystemBundle so that
// expectations only pin id, position and hint.
DiscoveredPlistEntry entry(std::string id, std::int64_t position,
                           std::optional<std::string> hint = {}) {
  const bool system = Reader::isSystemBundle(id);
  return {std::move(id), position, std::move(hint), system};
}

TEST(MenuBarAgentPlistReaderTest, ParsesStatusKeysIntoMergedSortedEntries) {
  // Three keys are dropped here: "status:::Clock" has an empty identifier, "status:   " is blank,
  // and the last has no "status:" prefix.
  const auto entries = Reader::parse({
      {"status:com.example.clock", std::int64_t{12}},
      {"status:  com.example.spaced  ::Clock", std::int64_t{3}},
      {"status:::Clock", std::int64_t{1}},
      {"status:   ", std::int64_t{1}},
      {"NSStatusItem Visible Item-0", std::int64_t{0}},
      {"status:com.example.text", std::string("3")},
      {"status:com.example.real", 3.9},
      {"status:com.example.negative", -2.7},
      {"status:com.example.flag", true},
      {"status:com.example.date", std::monostate{}},
      {"status:com.apple.clock", std::int64_t{12}},
  });
  // Order traced from the input. -2.7 truncates to -2, true counts as 1 and 3.9 becomes 3. The
  // spaced key is trimmed to "com.example.spaced" with hint "Clock" and sorts after
  // "com.example.real" at the tie of 3. The two 12s sort by identifier. The text "3" and the empty
  // value are not numbers, so both fall back to 9999.
  EXPECT_EQ(entries, (std::vector<DiscoveredPlistEntry>{
                         entry("com.example.negative", -2),
                         entry("com.example.flag", 1),
                         entry("com.example.real", 3),
                         entry("com.example.spaced", 3, "Clock"),
                         entry("com.apple.clock", 12),
                         entry("com.example.clock", 12),
                         entry("com.example.date", 9999),
                         entry("com.example.text", 9999),
                     }));
  // Index 4 is com.apple.clock and index 5 is com.example.clock, so the flag follows the
  // identifier and not the shared position.
  EXPECT_TRUE(entries[4].isSystemItem);
  EXPECT_FALSE(entries[5].isSystemItem);
}

// Merged keys take the smaller position, 7. The hint comes from the first key, even though the
// second key holds the position.
TEST(MenuBarAgentPlistReaderTest, MergesKeysOfOneApplicationKeepingTheFirstUsableHint) {
  EXPECT_EQ(Reader::parse({{"status:com.example.a::Wi-Fi", std::int64_t{40}},
                           {"status:com.example.a::Item-2", std::int64_t{7}}}),
            (std::vector{entry("com.example.a", 7, "Wi-Fi")}));
  EXPECT_EQ(Reader::parse({{"status:com.example.a::First", std::int64_t{40}},
                           {"status:com.example.a::Second::extra", std::int64_t{7}}}),
            (std::vector{entry("com.example.a", 7, "First")}));
}

// Ties on position fall back to identifier order, not input order: "a" precedes "b" although "b"
// came first.
TEST(MenuBarAgentPlistReaderTest, EqualPositionsAreOrderedByIdentifier) {
  const auto entries = Reader::parse({{"status:b", std::int64_t{5}},
                                      {"status:a", std::int64_t{5}},
                                      {"status:c", std::int64_t{1}}});
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].bundleIdentifier, "c");
  EXPECT_EQ(entries[1].bundleIdentifier, "a");
  EXPECT_EQ(entries[2].bundleIdentifier, "b");
}

// Rejected: "Item-" and dashed generated names, reverse-DNS names, "AppLogo", signed or unsigned
// integers, and blank text.
TEST(MenuBarAgentPlistReaderTest, SanitizeHintRejectsGeneratedNames) {
  for (const char* rejected : {"Item-0", "VavivIdi-12", "com.apple.menuextra.clock",
                               "com.example.StatusItem-3", "AppLogo", "12", "-5", "+7", "   "}) {
    EXPECT_EQ(Reader::sanitizeHint(std::string(rejected)), std::nullopt) << rejected;
  }
  // Kept: a bare "StatusItem-3", mixed letters and digits, a lone dash, and a digit string too
  // long for 64 bits.
  for (const char* kept : {"StatusItem-3", "Beta2", "-", "4a", "99999999999999999999"}) {
    EXPECT_EQ(Reader::sanitizeHint(std::string(kept)), kept) << kept;
  }
  EXPECT_EQ(Reader::sanitizeHint(std::string("  Battery \n")), "Battery");
  EXPECT_EQ(Reader::sanitizeHint(std::nullopt), std::nullopt);
}

// The prefix test is case-sensitive and needs the dot after "apple", so "com.applesauce.x" and
// "Com.apple.clock" are not system bundles.
TEST(MenuBarAgentPlistReaderTest, SystemBundlesAreTheKnownOwnersAndTheApplePrefix) {
  EXPECT_EQ(Reader::knownSystemOwners().size(), 7u);
  EXPECT_TRUE(Reader::isSystemBundle("com.apple.controlcenter"));
  EXPECT_TRUE(Reader::isSystemBundle("com.apple.clock"));
  EXPECT_FALSE(Reader::isSystemBundle("com.applesauce.x"));
  EXPECT_FALSE(Reader::isSystemBundle("Com.apple.clock"));
}

class MenuBarAgentPlistFileTest : public ::testing::Test {
 protected:
  // Writes a preferences file with the given positions table, binary or XML.
  std::filesystem::path writePlist(plist_t positions, bool binary) {
    // The root dictionary owns the positions table once it is set. plist_free(root) then releases
    // both, so callers must not free positions themselves.
    plist_t root = plist_new_dict();
    // A null table writes a root with no positions key, which lets a test cover a list missing the
    // table.
    if (positions) {
      plist_dict_set_item(root, "TrailingItemPreferredPositions", positions);
    }
    char* data = nullptr;
    uint32_t length = 0;
    if (binary) {
      plist_to_bin(root, &data, &length);
    } else {
      plist_to_xml(root, &data, &length);
    }
    // Each format has its own file name, so a binary and an XML write in one test do not overwrite
    // each other.
    const auto path = directory / (binary ? "binary.plist" : "xml.plist");
    testing::writeFile(path, std::string(data, length));
    free(data);
    plist_free(root);
    return path;
  }

  testing::TemporaryDirectory directory;
};

TEST_F(MenuBarAgentPlistFileTest, ReadsBinaryAndXmlFiles) {
  for (bool binary : {true, false}) {
    plist_t positions = plist_new_dict();
    plist_dict_set_item(positions, "status:com.example.clock", plist_new_uint(12));
    plist_dict_set_item(positions, "status:com.example.neg",
                        plist_new_uint(static_cast<uint64_t>(-4)));
    plist_dict_set_item(positions, "status:com.example.data", plist_new_data("x", 1));
    plist_dict_set_item(positions, "status:com.example.list", plist_new_array());
    plist_dict_set_item(positions, "other", plist_new_string("ignored"));
    // Data and array values become 9999 and sort after 12 by identifier ("data" before "list").
    // The non-status key "other" is ignored.
    EXPECT_EQ(Reader::read(writePlist(positions, binary)),
              (std::vector{entry("com.example.neg", -4), entry("com.example.clock", 12),
                           entry("com.example.data", 9999), entry("com.example.list", 9999)}))
        << (binary ? "binary" : "xml");
  }
}

TEST_F(MenuBarAgentPlistFileTest, EveryFailureGivesAnEmptyList) {
  // Cases: a missing file, bytes that are no property list, a root without the table, a table that
  // is a string, a root array and a directory.
  EXPECT_TRUE(Reader::read(directory / "missing.plist").empty());
  const auto garbage = directory / "garbage.plist";
  testing::writeFile(garbage, "this is not a property list \x01\x02");
  EXPECT_TRUE(Reader::read(garbage).empty());
  EXPECT_TRUE(Reader::read(writePlist(nullptr, false)).empty());
  EXPECT_TRUE(Reader::read(writePlist(plist_new_string("not a dictionary"), true)).empty());
  const auto array = directory / "array.plist";
  testing::writeFile(array, "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
  EXPECT_TRUE(Reader::read(array).empty());
  EXPECT_TRUE(Reader::read(directory.path()).empty());  // a folder cannot be read as a file
}

// The home preferences list is read at every start and refresh: one that would crash libplist
// or cost gigabytes gives an empty list like any other unreadable file.
TEST_F(MenuBarAgentPlistFileTest, ListsTooDeepOrTooLargeGiveAnEmptyList) {
  // Wraps extra text inside the root dict after a valid one-entry table. The wrapper is 173 bytes,
  // so the "within" case totals 4,194,277 bytes and the "beyond" case 4,194,477.
  const auto preferences = [](const std::string& extra) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
           "<key>TrailingItemPreferredPositions</key><dict>"
           "<key>status:com.example.clock</key><integer>12</integer></dict>" +
           extra + "</dict></plist>";
  };
  const auto nested = [](int depth) {
    std::string text = "<key>Nested</key>";
    for (int level = 0; level < depth; ++level) {
      text += "<array>";
    }
    for (int level = 0; level < depth; ++level) {
      text += "</array>";
    }
    return text;
  };
  const auto file = directory / "preferences.plist";
  // read says whether the one clock entry must come back (true) or the list must be empty (false).
  struct Case {
    std::string name;
    std::string content;
    bool read;
  };
  const std::vector<Case> cases = {
      {"plain", preferences(""), true},
      {"200,000 levels", preferences(nested(200'000)), false},
      {"within 4 MiB", preferences(std::string(4 * 1024 * 1024 - 200, ' ')), true},
      {"beyond 4 MiB", preferences(std::string(4 * 1024 * 1024, ' ')), false},
  };
  for (const auto& c : cases) {
    testing::writeFile(file, c.content);
    EXPECT_EQ(Reader::read(file).empty(), !c.read) << c.name;
  }
}

}  // namespace
}  // namespace pellora
