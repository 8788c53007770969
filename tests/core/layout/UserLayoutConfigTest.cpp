/*
 * Tests UserLayoutConfig's JSON decoding and encoding and its normalisation of the status icon and
 * update feed. Decoding is strict for the layout maps, statusIconName, densityMode and the
 * booleans other than autoCheckUpdates: one bad value fails the whole file and fills a failure
 * message. language, autoCheckUpdates and updateFeedURL are tolerant: a bad value falls back to
 * its default while the rest is kept. fromJSON migrates old icon names and replaces the retired
 * update host; make does the same except that it keeps that host. Encoding writes all eleven keys
 * sorted and indented by two spaces.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/layout/UserLayoutConfig.h"
#include "pellora/BuildConfig.h"

namespace pellora {
namespace {

using Config = UserLayoutConfig;

// Decodes without asking for a failure message.
std::optional<Config> decoded(const std::string& json) {
  return Config::decode(json);
}

TEST(UserLayoutConfigTest, DefaultsAreTheDocumentedOnes) {
  const Config config;
  EXPECT_TRUE(config.placements.empty());
  EXPECT_TRUE(config.sortOrders.empty());
  EXPECT_TRUE(config.customTitles.empty());
  EXPECT_FALSE(config.isTopBarHidingEnabled);
  EXPECT_FALSE(config.showInactiveApps);
  EXPECT_EQ(config.statusIconName, "bento.drawer");
  EXPECT_TRUE(config.hotKeyEnabled);
  EXPECT_EQ(config.densityMode, PanelDensityMode::miniIcons);
  EXPECT_EQ(config.language, AppLanguage::system);
  EXPECT_TRUE(config.autoCheckUpdates);
  // The default feed is the build-time constant, served over https at the /api/update path.
  EXPECT_EQ(config.updateFeedURL, build::kDefaultUpdateFeedURL);
  EXPECT_TRUE(std::string_view(build::kDefaultUpdateFeedURL).starts_with("https://"));
  EXPECT_TRUE(std::string_view(build::kDefaultUpdateFeedURL).ends_with("/api/update"));
  EXPECT_EQ(Config::availableStatusIcons.front(), "bento.drawer");
  EXPECT_EQ(Config::availableStatusIcons.size(), 5u);
}

TEST(UserLayoutConfigTest, EmptyObjectAndNullsDecodeToTheDefaults) {
  EXPECT_EQ(decoded("{}"), Config{});
  // A null for every key, plus an unknown key of any shape, leaves every default.
  EXPECT_EQ(decoded(R"({"placements": null, "sortOrders": null, "customTitles": null,
      "isTopBarHidingEnabled": null, "showInactiveApps": null, "statusIconName": null,
      "hotKeyEnabled": null, "densityMode": null, "language": null,
      "autoCheckUpdates": null, "updateFeedURL": null, "unknownKey": [1, 2]})"),
            Config{});
}

TEST(UserLayoutConfigTest, DecodesEveryField) {
  // The order 4.0 is accepted as the integer 4, while 1.5 further down is rejected.
  const auto config = decoded(R"({
    "placements": {"com.example.a": "largeCard", "com.example.b": "hidden"},
    "sortOrders": {"com.example.a": -3, "com.example.b": 12, "com.example.c": 4.0},
    "customTitles": {"com.example.a": " Mail "},
    "isTopBarHidingEnabled": true, "showInactiveApps": true,
    "statusIconName": "tray.full.fill", "hotKeyEnabled": false, "densityMode": "standard",
    "language": "ko", "autoCheckUpdates": false, "updateFeedURL": "https://example.org/feed"})");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->placements,
            (std::map<std::string, ItemPlacement>{{"com.example.a", ItemPlacement::largeCard},
                                                  {"com.example.b", ItemPlacement::hidden}}));
  EXPECT_EQ(config->sortOrders,
            (std::map<std::string, std::int64_t>{
                {"com.example.a", -3}, {"com.example.b", 12}, {"com.example.c", 4}}));
  EXPECT_EQ(config->customTitles.at("com.example.a"), " Mail ");
  EXPECT_TRUE(config->isTopBarHidingEnabled);
  EXPECT_TRUE(config->showInactiveApps);
  EXPECT_EQ(config->statusIconName, "tray.full.fill");
  EXPECT_FALSE(config->hotKeyEnabled);
  EXPECT_EQ(config->densityMode, PanelDensityMode::standard);
  EXPECT_EQ(config->language, AppLanguage::ko);
  EXPECT_FALSE(config->autoCheckUpdates);
  EXPECT_EQ(config->updateFeedURL, "https://example.org/feed");
}

TEST(UserLayoutConfigTest, BadValuesOfStrictKeysFailTheWholeDecoding) {
  // Each input must fail as a whole and fill failure: wrong enum text or type, map values of the
  // wrong type or null, a fraction, one past the int64 maximum, non-object roots, and truncated or
  // empty text.
  for (const char* json : {
           R"({"densityMode": "dense"})",
           R"({"densityMode": 1})",
           R"({"placements": {"com.example.a": "pinned"}})",
           R"({"placements": {"com.example.a": null}})",
           R"({"placements": ["largeCard"]})",
           R"({"sortOrders": {"com.example.a": "1"}})",
           R"({"sortOrders": {"com.example.a": 1.5}})",
           R"({"sortOrders": {"com.example.a": 9223372036854775808}})",
           R"({"customTitles": {"com.example.a": 7}})",
           R"({"isTopBarHidingEnabled": "yes"})",
           R"({"showInactiveApps": 1})",
           R"({"hotKeyEnabled": "true"})",
           R"({"statusIconName": 3})",
           R"([])",
           R"("text")",
           R"({"placements": )",
           "",
       }) {
    std::string failure;
    EXPECT_EQ(Config::decode(json, &failure), std::nullopt) << json;
    EXPECT_FALSE(failure.empty()) << json;
  }
}

TEST(UserLayoutConfigTest, BadValuesOfTolerantKeysFallBackAndKeepTheRest) {
  // An unknown language, a wrong type or a wrong letter case all give system, while the strict
  // keys beside them still decode.
  const auto config = decoded(R"({"language": "klingon", "autoCheckUpdates": "often",
      "updateFeedURL": 42, "densityMode": "compact",
      "placements": {"com.example.a": "pinnedTopBar"}})");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->language, AppLanguage::system);
  EXPECT_TRUE(config->autoCheckUpdates);
  EXPECT_EQ(config->updateFeedURL, Config::defaultUpdateFeedURL());
  EXPECT_EQ(config->densityMode, PanelDensityMode::compact);
  EXPECT_EQ(config->placements.at("com.example.a"), ItemPlacement::pinnedTopBar);
  EXPECT_EQ(decoded(R"({"language": 5})")->language, AppLanguage::system);
  // De is rejected, so language matching is case-sensitive.
  EXPECT_EQ(decoded(R"({"language": "De"})")->language, AppLanguage::system);
}

TEST(UserLayoutConfigTest, StatusIconNamesOfEarlierVersionsMigrate) {
  struct Case {
    std::optional<std::string> stored;
    std::string expected;
  };
  // Absent, blank and certain earlier icon names map to the default; any other name is trimmed and
  // kept.
  for (const Case& c : std::vector<Case>{
           {std::nullopt, "bento.drawer"},
           {"", "bento.drawer"},
           {" \n\t", "bento.drawer"},
           {"switch.2", "bento.drawer"},
           {"slider.horizontal.2.square", "bento.drawer"},
           {" circle.grid.2x2.fill\n", "bento.drawer"},
           {"  sparkles.rectangle.stack.fill ", "sparkles.rectangle.stack.fill"},
           {"bento.capsule", "bento.capsule"},
           {"anything.else", "anything.else"},
       }) {
    EXPECT_EQ(Config::migratedStatusIconName(c.stored), c.expected) << c.stored.value_or("<none>");
    // fromJSON must give the same mapping, with a missing key matching nullopt.
    const nlohmann::json json =
        c.stored ? nlohmann::json{{"statusIconName", *c.stored}} : nlohmann::json::object();
    EXPECT_EQ(Config::fromJSON(json)->statusIconName, c.expected);
  }
}

TEST(UserLayoutConfigTest, FeedURLsAreTrimmedAndTheRetiredHostIsReplaced) {
  const std::string retired = std::string("https://") + build::kRetiredUpdateHost + "/api/update";
  struct Case {
    std::string stored;
    std::string expected;
  };
  // A blank feed becomes the default. The retired host is replaced even with a query or
  // surrounding whitespace, and any other URL is only trimmed.
  for (const Case& c : std::vector<Case>{
           {"   ", Config::defaultUpdateFeedURL()},
           {retired, Config::defaultUpdateFeedURL()},
           {" " + retired + "?channel=beta\n", Config::defaultUpdateFeedURL()},
           {" https://mirror.example.org/api/update \n", "https://mirror.example.org/api/update"},
       }) {
    EXPECT_EQ(Config::fromJSON({{"updateFeedURL", c.stored}})->updateFeedURL, c.expected)
        << c.stored;
  }
}

TEST(UserLayoutConfigTest, MakeNormalisesIconAndFeedButKeepsTheRetiredHost) {
  const std::string retired = std::string("https://") + build::kRetiredUpdateHost + "/feed";
  // make applies the icon migration and the blank-feed default, but unlike fromJSON it keeps a
  // retired-host URL after trimming it.
  const auto config = Config::make({.statusIconName = "switch.2", .updateFeedURL = " \n"});
  EXPECT_EQ(config.statusIconName, "bento.drawer");
  EXPECT_EQ(config.updateFeedURL, Config::defaultUpdateFeedURL());
  EXPECT_EQ(Config::make({.updateFeedURL = " " + retired + " "}).updateFeedURL, retired);
  EXPECT_EQ(Config::make({.statusIconName = " tray.full.fill "}).statusIconName, "tray.full.fill");
}

TEST(UserLayoutConfigTest, EncodesAllElevenKeysPrettyAndSorted) {
  Config config;
  config.placements = {{"com.zeta", ItemPlacement::hidden},
                       {"com.alpha", ItemPlacement::largeCard}};
  config.sortOrders = {{"com.zeta", 2}, {"com.alpha", -1}};
  config.customTitles = {{"com.alpha", "Alpha \"1\""}};
  config.language = AppLanguage::zhHant;
  config.densityMode = PanelDensityMode::compact;
  // Keys come out in alphabetical order with two-space indents, and the quotes in the title are
  // escaped.
  const std::string expected = R"({
  "autoCheckUpdates": true,
  "customTitles": {
    "com.alpha": "Alpha \"1\""
  },
  "densityMode": "compact",
  "hotKeyEnabled": true,
  "isTopBarHidingEnabled": false,
  "language": "zhHant",
  "placements": {
    "com.alpha": "largeCard",
    "com.zeta": "hidden"
  },
  "showInactiveApps": false,
  "sortOrders": {
    "com.alpha": -1,
    "com.zeta": 2
  },
  "statusIconName": "bento.drawer",
  "updateFeedURL": ")" + Config::defaultUpdateFeedURL() +
                               R"("
})";
  EXPECT_EQ(config.encoded(), expected);
  // Decoding that exact text gives the same config back.
  EXPECT_EQ(Config::decode(config.encoded()), config);
}

TEST(UserLayoutConfigTest, EncodingRoundTrips) {
  EXPECT_EQ(Config::decode(Config{}.encoded()), Config{});
  Config config;
  config.customTitles = {{"com.example.日本", "メール 📬"}};
  // Both int64 ends must survive the trip through JSON numbers.
  config.sortOrders = {{"min", std::numeric_limits<std::int64_t>::min()},
                       {"max", std::numeric_limits<std::int64_t>::max()}};
  config.isTopBarHidingEnabled = true;
  config.hotKeyEnabled = false;
  config.autoCheckUpdates = false;
  config.language = AppLanguage::de;
  config.statusIconName = "any text";
  config.updateFeedURL = "https://mirror.example.org/api/update";
  EXPECT_EQ(Config::decode(config.encoded()), config);
}

TEST(UserLayoutConfigTest, TextThatIsNotUtf8IsEncodedWithoutThrowing) {
  Config config;
  // nlohmann's default dump throws on invalid UTF-8; here encoding must succeed, and the bad byte
  // comes back as the three bytes the test expects.
  config.customTitles = {{"com.example.a", "bad \xff byte"}};
  const auto again = Config::decode(config.encoded());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->customTitles.at("com.example.a"), "bad \xEF\xBF\xBD byte");
}

TEST(UserLayoutConfigTest, NestingBeyondALayoutsFailsBeforeParsingAndBracketsInTextsDoNotCount) {
  // Wraps depth empty lists in one object under a key the decoder ignores.
  const auto nested = [](int depth) {
    return R"({"unknown": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  struct Case {
    std::string json;
    bool decodes;
  };
  // Sixteen lists make seventeen levels, one past the limit. Brackets and braces inside a string
  // value are text and do not count toward the depth.
  const std::vector<Case> cases = {
      {nested(15), true},  // the object and fifteen lists: sixteen levels
      {nested(16), false},
      {nested(1'000'000), false},
      {R"({"customTitles": {"com.example.a": ")" + std::string(100, '[') + R"(\"{{"}})", true},
  };
  for (const auto& c : cases) {
    std::string failure;
    EXPECT_EQ(UserLayoutConfig::decode(c.json, &failure).has_value(), c.decodes)
        << c.json.substr(0, 60);
    if (!c.decodes) {
      EXPECT_EQ(failure, "the file nests deeper than 16 levels");
    }
  }
}

}  // namespace
}  // namespace pellora
