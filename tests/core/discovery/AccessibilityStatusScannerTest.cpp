/*
 * Drives AccessibilityStatusScanner::scanRunningStatusApps over FakeWorkspace's running
 * applications and FakeAccessibility's element trees on a VirtualTimeScheduler. The tests check
 * which applications are asked, what each reports and in what order. The scan reads each
 * candidate's AXExtrasMenuBar element and its AXChildren, asks once more with a longer limit only
 * after a time-out, and builds one LiveStatusItemInfo per bundle identifier, taking text, frame,
 * status and tool tip from the children. Smaller tests cover the frame helper, the permission
 * request and which bundles may own status items.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/discovery/AccessibilityStatusScanner.h"
#include "fakes/FakeAccessibility.h"
#include "fakes/FakeWorkspace.h"
#include "support/VirtualTimeScheduler.h"

namespace pellora {
namespace {

using Scanner = AccessibilityStatusScanner;
using Item = FakeAccessibility::StatusItem;
using Path = std::filesystem::path;

class AccessibilityStatusScannerTest : public ::testing::Test {
 protected:
  // Adds a running application with an identifier and name derived from `pid`.
  void runApp(std::int32_t pid, std::string bundleID, std::optional<std::string> name = {},
              std::optional<Path> url = {}, bool terminated = false) {
    workspace.addRunning({.pid = pid,
                          .bundleIdentifier = std::move(bundleID),
                          .bundleURL = std::move(url),
                          .localizedName = std::move(name),
                          .terminated = terminated});
  }

  // Runs one scan to its end; checks that it answers once, and only after returning.
  std::vector<LiveStatusItemInfo> scan(std::optional<std::string> excluding = {}) {
    int calls = 0;
    std::vector<LiveStatusItemInfo> result;
    Scanner::scanRunningStatusApps(
        excluding,
        [&](std::vector<LiveStatusItemInfo> found) {
          ++calls;
          result = std::move(found);
        },
        ports);
    // The scan must only post its answer, never call the completion inside scanRunningStatusApps;
    // running the virtual scheduler until idle then lets delays, time-outs and retries play out.
    EXPECT_EQ(calls, 0) << "the completion must not run before the scan returns";
    scheduler.runUntilIdle();
    EXPECT_EQ(calls, 1);
    return result;
  }

  // Collects the limit of each AXExtrasMenuBar request in order, so a retried application shows
  // two entries, such as {0.15f, 0.5f}.
  std::vector<float> extrasTimeouts(std::int32_t pid) const {
    std::vector<float> timeouts;
    for (const auto& request : accessibility.requests(pid)) {
      if (request.attribute == "AXExtrasMenuBar") {
        timeouts.push_back(request.timeout);
      }
    }
    return timeouts;
  }

  VirtualTimeScheduler scheduler;
  FakeWorkspace workspace;
  FakeAccessibility accessibility;
  // Declared after the three objects it is built from, because members are initialized in
  // declaration order.
  Scanner::Ports ports{workspace, accessibility, scheduler};
};

TEST_F(AccessibilityStatusScannerTest, UntrustedScanAnswersEmptyOnTheMainQueueWithoutAsking) {
  // Even without trust the scan answers through the main queue, with an empty list, no requests
  // and no permission prompt.
  accessibility.setTrusted(false);
  runApp(10, "com.example.timer", "Timer");
  accessibility.addMenuBarExtras(10, {Item{.title = "12:00"}});

  EXPECT_TRUE(scan().empty());
  EXPECT_TRUE(accessibility.requests(10).empty());
  EXPECT_EQ(accessibility.promptCount(), 0);
}

TEST_F(AccessibilityStatusScannerTest, CollectsExtrasOfTheCandidatesInRunningOrder) {
  runApp(10, "com.example.timer", "Timer", Path("/Applications/Timer.app"));
  runApp(11, "com.example.plain");  // no extras at all
  runApp(12, "com.example.excluded", "Excluded");
  runApp(FakeWorkspace::ownPID, "com.example.self", "Self");
  // Terminated processes, app extensions (any case of .appex), .xpc services, the scanner's own
  // process, the excluded identifier and entries without an identifier are all skipped.
  runApp(13, "com.example.quit", "Quit", {}, true);
  runApp(14, "com.example.extension", "Extension", Path("/Applications/X.app/Share.APPEX"));
  runApp(15, "com.example.service", "Service", Path("/Library/Helper.xpc"));
  runApp(16, "com.example.Weather");  // no name: the identifier's last part
  workspace.addRunning({.pid = 17, .localizedName = "No identifier"});
  for (std::int32_t pid : {10, 11, 12, 1, 13, 14, 15, 16, 17}) {
    accessibility.addApplication(pid);
  }
  accessibility.addMenuBarExtras(10, {Item{.title = "12:00", .frame = Rect{10, 0, 40, 24}}});
  for (std::int32_t pid : {12, 1, 13, 14, 15, 17}) {
    accessibility.addMenuBarExtras(pid, {Item{.title = "hidden"}});
  }
  // This item has only a description, so the text comes from there.
  accessibility.addMenuBarExtras(16, {Item{.description = "21°"}});

  // Of the nine, only 10 and 16 qualify; 11 has no extras and is left out rather than reported
  // empty.
  const auto found = scan("com.example.excluded");

  // Pid 16 has no name, so "Weather" comes from the identifier's last part, and it has no frame or
  // URL.
  EXPECT_EQ(found, (std::vector<LiveStatusItemInfo>{
                       {"com.example.timer", 10, "Timer", "12:00", Rect{10, 0, 40, 24},
                        Path("/Applications/Timer.app")},
                       {"com.example.Weather", 16, "Weather", "21°", std::nullopt, std::nullopt},
                   }));
  // Skipped applications must not even be queried, not merely filtered out afterwards.
  for (std::int32_t pid : {12, 1, 13, 14, 15, 17}) {
    EXPECT_TRUE(accessibility.requests(pid).empty()) << pid;
  }
}

TEST_F(AccessibilityStatusScannerTest, ApplicationsThatTimedOutAreAskedOnceMoreWithALongerTimeout) {
  // The first pass uses a 0.15 s limit, and only applications that timed out are asked again, with
  // 0.5 s.
  for (std::int32_t pid : {20, 21, 22, 23, 24}) {
    runApp(pid, "com.example.app" + std::to_string(pid), "App");
    accessibility.addMenuBarExtras(pid, {Item{.title = "on"}});
  }
  accessibility.setTimeoutsBeforeAnswering(20, 1);  // answers in the retry
  accessibility.setHung(21);                        // never answers
  accessibility.setAnswerDelay(22, 0.3);            // too slow for the first pass only
  accessibility.setAnswerDelay(23, 0.6);            // too slow for both

  const auto found = scan();

  std::vector<std::string> identifiers;
  for (const auto& info : found) {
    identifiers.push_back(info.bundleIdentifier);
  }
  EXPECT_EQ(identifiers, (std::vector<std::string>{"com.example.app20", "com.example.app22",
                                                   "com.example.app24"}));
  // Pid 24 answered in the first pass, so it got one request; 21 and 23 still fail after the retry
  // and are dropped, while 22 makes it within 0.5 s.
  EXPECT_EQ(extrasTimeouts(20), (std::vector<float>{0.15f, 0.5f}));
  EXPECT_EQ(extrasTimeouts(21), (std::vector<float>{0.15f, 0.5f}));
  EXPECT_EQ(extrasTimeouts(24), (std::vector<float>{0.15f}));
}

TEST_F(AccessibilityStatusScannerTest, TimeOutReadingTheChildrenAlsoEarnsTheRetry) {
  runApp(30, "com.example.later", "Later");
  accessibility.addMenuBarExtras(30, {Item{.title = "soon"}});
  // A time-out on AXChildren, not only on AXExtrasMenuBar, sends the application into the retry.
  accessibility.setAttributeTimeouts(accessibility.menuBarExtras(30), "AXChildren", 1);
  runApp(31, "com.example.stuck", "Stuck");
  accessibility.addMenuBarExtras(31, {Item{.title = "never"}});
  accessibility.setAttributeError(accessibility.menuBarExtras(31), "AXChildren",
                                  AccessibilityError::cannotComplete);

  const auto found = scan();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].liveStatusText, "soon");
  // Pid 31 reports cannotComplete on AXChildren and was still asked again, so that error is
  // treated like a time-out.
  EXPECT_EQ(extrasTimeouts(31), (std::vector<float>{0.15f, 0.5f}));
}

TEST_F(AccessibilityStatusScannerTest, MalformedOrEmptyExtrasLeaveTheApplicationOut) {
  // Builds an application whose AXExtrasMenuBar points to a fresh node without children, so each
  // case below sets AXChildren itself.
  const auto extrasWithoutChildren = [&](std::int32_t pid) {
    const auto root = accessibility.addApplication(pid);
    const auto extras = accessibility.addNode(pid);
    accessibility.setAttribute(root, "AXExtrasMenuBar", accessibility.elementValue(extras));
    return extras;
  };
  runApp(40, "com.example.nochildren", "A");
  accessibility.setAttribute(extrasWithoutChildren(40), "AXChildren", AccessibilityValue{});
  runApp(41, "com.example.emptychildren", "B");
  accessibility.setAttribute(extrasWithoutChildren(41), "AXChildren", accessibility.listValue({}));
  runApp(42, "com.example.textextras", "C");
  accessibility.setAttribute(accessibility.addApplication(42), "AXExtrasMenuBar",
                             FakeAccessibility::textValue("extras"));
  runApp(43, "com.example.mixedchildren", "D");
  const auto extras = extrasWithoutChildren(43);
  accessibility.setAttribute(
      extras, "AXChildren",
      AccessibilityValue{AccessibilityValue::List{accessibility.elementValue(extras),
                                                  FakeAccessibility::textValue("junk")}});
  runApp(44, "com.example.failing", "E");
  accessibility.setAttributeError(accessibility.addApplication(44), "AXExtrasMenuBar",
                                  AccessibilityError::apiDisabled);
  runApp(45, "com.example.childrenerror", "F");
  accessibility.setAttributeError(extrasWithoutChildren(45), "AXChildren",
                                  AccessibilityError::attributeUnsupported);
  runApp(46, "com.example.unknownprocess", "G");  // no element tree at all

  // None of the seven qualifies: missing, empty or non-list children; extras given as text;
  // children holding the extras node itself plus text; an error on either attribute; or no element
  // tree at all.
  EXPECT_TRUE(scan().empty());
  EXPECT_EQ(extrasTimeouts(40).size(), 1u) << "failures other than time-outs are not retried";
}

TEST_F(AccessibilityStatusScannerTest, GarbageAttributesAreSkippedNotFatal) {
  runApp(50, "com.example.garbage", "Garbage");
  // Gives both items attributes of the wrong kinds or with errors.
  const auto items = accessibility.addMenuBarExtras(50, {Item{}, Item{}});
  accessibility.setAttribute(items[0], "AXTitle", accessibility.listValue({items[1]}));
  accessibility.setAttribute(items[0], "AXValue", AccessibilityValue{});
  accessibility.setAttribute(items[0], "AXPosition", FakeAccessibility::sizeValue(1, 2));
  accessibility.setAttribute(items[0], "AXSize", FakeAccessibility::sizeValue(3, 4));
  accessibility.setAttribute(items[0], "AXChildren", FakeAccessibility::textValue("no list"));
  accessibility.setAttributeError(items[1], "AXTitle", AccessibilityError::cannotComplete);
  accessibility.setAttribute(items[1], "AXPosition", FakeAccessibility::pointValue(5, 6));
  accessibility.setAttribute(items[1], "AXSize", FakeAccessibility::textValue("7x8"));
  accessibility.setAttribute(items[1], "AXDescription", FakeAccessibility::textValue(" ok "));

  // Bad values are ignored one attribute at a time: item 0 contributes nothing, item 1's
  // description " ok " is trimmed to "ok", and with no valid size there is no frame.
  EXPECT_EQ(scan(), (std::vector<LiveStatusItemInfo>{
                        {"com.example.garbage", 50, "Garbage", "ok", std::nullopt, std::nullopt}}));
}

TEST_F(AccessibilityStatusScannerTest, DuplicateIdentifiersKeepTheFirstInRunningOrder) {
  runApp(60, "com.example.twin", "First");
  runApp(61, "com.example.twin", "Second");
  accessibility.addMenuBarExtras(60, {Item{.title = "one"}});
  accessibility.addMenuBarExtras(61, {Item{.title = "two"}});
  // Both share an identifier, so only pid 60, first in running order, is reported.
  const auto found = scan();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].pid, 60);
  EXPECT_EQ(found[0].liveStatusText, "one");
}

TEST_F(AccessibilityStatusScannerTest, FrameAndTextComeFromTheFirstChildThatHasThem) {
  runApp(70, "com.example.split", "Split");
  // The frame comes from the second item and the text from the third. "Split" and "SPLIT" equal
  // the application's name ignoring case and are passed over, so the value "3 new" is used, and
  // "late" comes after both are found.
  accessibility.addMenuBarExtras(70, {Item{.title = "Split"}, Item{.frame = Rect{100, 2, 22, 20}},
                                      Item{.title = "SPLIT", .value = "3 new"},
                                      Item{.title = "late", .frame = Rect{200, 2, 22, 20}}});
  const auto found = scan();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].frame, (Rect{100, 2, 22, 20}));
  EXPECT_EQ(found[0].liveStatusText, "3 new");
}

TEST_F(AccessibilityStatusScannerTest, StatusAndTooltipOfAnApplicationComeFromAllItsItems) {
  struct Case {
    const char* name;
    std::vector<std::optional<std::string>> statuses;  // one item each; none says nothing
    std::vector<std::optional<std::string>> tips;
    MenuBarItemStatus status;
    std::optional<std::string> tip;
  };
  const std::string longTip(AccessibilityStatusScanner::maximumToolTipLength + 1, 'x');
  // An application needs attention if any item says so, is passive only when every item says
  // "passive", and is active otherwise, including for unknown words such as "Passive". The tool
  // tip is trimmed help text: a blank tip is passed over, and a tip longer than
  // maximumToolTipLength is dropped.
  const Case cases[] = {
      {"saying nothing", {std::nullopt}, {std::nullopt}, MenuBarItemStatus::active, std::nullopt},
      {"idle", {"passive"}, {" Synced "}, MenuBarItemStatus::passive, "Synced"},
      {"idle and active", {"passive", "active"}, {}, MenuBarItemStatus::active, std::nullopt},
      {"idle and silent", {"passive", std::nullopt}, {}, MenuBarItemStatus::active, std::nullopt},
      {"one asks",
       {"passive", "needsAttention"},
       {"  ", "2 calls"},
       MenuBarItemStatus::needsAttention,
       "2 calls"},
      {"unknown words", {"Passive"}, {longTip}, MenuBarItemStatus::active, std::nullopt},
  };
  std::int32_t pid = 80;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Applications from earlier cases stay in the workspace, so each case uses its own pid and
    // looks only at that pid's result.
    ++pid;
    runApp(pid, "com.example.status" + std::to_string(pid), "Status");
    const auto nodes = accessibility.addMenuBarExtras(
        pid, std::vector<Item>(test.statuses.size(), Item{.title = "on"}));
    for (std::size_t index = 0; index < nodes.size(); ++index) {
      if (test.statuses[index]) {
        accessibility.setAttribute(nodes[index], AccessibilityService::kItemStatusAttribute,
                                   FakeAccessibility::textValue(*test.statuses[index]));
      }
      if (index < test.tips.size() && test.tips[index]) {
        accessibility.setAttribute(nodes[index], AccessibilityService::kHelpAttribute,
                                   FakeAccessibility::textValue(*test.tips[index]));
      }
    }
    const auto found = scan();
    const auto info = std::find_if(found.begin(), found.end(),
                                   [&](const LiveStatusItemInfo& each) { return each.pid == pid; });
    ASSERT_NE(info, found.end());
    EXPECT_EQ(info->status, test.status);
    EXPECT_EQ(info->toolTip, test.tip);
  }
}

TEST_F(AccessibilityStatusScannerTest, LiveTextFollowsTheAcceptanceRules) {
  // The 36 accented letters are 72 code points but 36 characters, which shows that the 36 limit
  // counts characters.
  const std::string accented = [] {
    std::string text;
    for (int i = 0; i < 36; ++i) {
      text += "e\xCC\x81";  // e with a combining accent: one character, two code points
    }
    return text;
  }();
  struct Case {
    Item item;
    std::optional<std::string> expected;
  };
  // Text is trimmed, must not be blank and must fit in 36 characters; "Item-3", "Item-0" and the
  // application's name ignoring case are refused. Title, value and description are tried in that
  // order. A child is read only when the item has no text of its own, and only one level deep.
  const Case cases[] = {
      {Item{.title = std::string(36, 'x')}, std::string(36, 'x')},
      {Item{.title = std::string(37, 'x')}, std::nullopt},
      {Item{.title = accented}, accented},
      {Item{.title = "Item-3"}, std::nullopt},
      {Item{.title = "  \n "}, std::nullopt},
      {Item{.title = "  12:45 \n"}, "12:45"},
      {Item{.title = "TEXTAPP", .value = "Item-0", .description = "busy"}, "busy"},
      {Item{.children = {Item{.title = "textapp"}, Item{.value = "child"}}}, "child"},
      {Item{.title = "own", .children = {Item{.title = "child"}}}, "own"},
      {Item{.children = {Item{.children = {Item{.title = "grandchild"}}}}}, std::nullopt},
  };
  std::int32_t pid = 80;
  for (const auto& c : cases) {
    runApp(pid, "com.example.text" + std::to_string(pid), "TextApp");
    accessibility.addMenuBarExtras(pid, {c.item});
    ++pid;
  }
  const auto found = scan();
  // Applications whose text is refused are still reported, so there is one result per case, in
  // running order.
  ASSERT_EQ(found.size(), std::size(cases));
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].liveStatusText, cases[i].expected) << "case " << i;
  }
}

TEST_F(AccessibilityStatusScannerTest, FrameNeedsAPointAndASize) {
  const auto root = accessibility.addApplication(90);
  const auto good = accessibility.addNode(90);
  accessibility.setAttribute(good, "AXPosition", FakeAccessibility::pointValue(1.5, 2));
  accessibility.setAttribute(good, "AXSize", FakeAccessibility::sizeValue(30, 22));
  const auto noSize = accessibility.addNode(90);
  accessibility.setAttribute(noSize, "AXPosition", FakeAccessibility::pointValue(1, 2));
  const auto swapped = accessibility.addNode(90);
  accessibility.setAttribute(swapped, "AXPosition", FakeAccessibility::sizeValue(1, 2));
  accessibility.setAttribute(swapped, "AXSize", FakeAccessibility::pointValue(3, 4));
  (void)root;

  auto element = [&](FakeAccessibility::NodeID node) {
    return accessibility.elementValue(node).element();
  };
  // frame needs a point-typed AXPosition and a size-typed AXSize; a missing size, swapped kinds or
  // a null element all give nullopt.
  EXPECT_EQ(Scanner::frame(element(good), accessibility), (Rect{1.5, 2, 30, 22}));
  EXPECT_EQ(Scanner::frame(element(noSize), accessibility), std::nullopt);
  EXPECT_EQ(Scanner::frame(element(swapped), accessibility), std::nullopt);
  EXPECT_EQ(Scanner::frame(nullptr, accessibility), std::nullopt);
}

TEST(AccessibilityPermissionTest, SettingsOpenOnlyWhenAskedAndNotTrusted) {
  struct Case {
    bool trusted;
    bool openSettings;
    bool opens;
  };
  // Settings open only when the caller asks and trust is missing; an untrusted call prompts once
  // either way, and a trusted one never prompts.
  for (const Case c : {Case{false, false, false}, Case{false, true, true}, Case{true, true, false},
                       Case{true, false, false}}) {
    FakeWorkspace workspace;
    FakeAccessibility accessibility;
    accessibility.setTrusted(c.trusted);
    Scanner::requestPermission(c.openSettings, accessibility, workspace);
    EXPECT_EQ(accessibility.promptCount(), c.trusted ? 0 : 1);
    EXPECT_EQ(workspace.openedURLs(),
              c.opens ? std::vector<std::string>{"x-apple.systempreferences:com.apple.preference."
                                                 "security?Privacy_Accessibility"}
                      : std::vector<std::string>{});
    EXPECT_EQ(Scanner::isTrusted(accessibility), c.trusted);
  }
}

TEST(MayOwnStatusItemsTest, ExtensionsAndServicesNeverOwnItems) {
  struct Case {
    std::optional<Path> url;
    std::optional<std::string> bundleID;
    bool expected;
  };
  // With neither URL nor identifier the answer is false. An identifier alone is enough, and so are
  // URLs such as an .app bundle or a plain tool. An .appex (any case) or .xpc bundle, with or
  // without a trailing slash, never owns items.
  const Case cases[] = {
      {std::nullopt, std::nullopt, false},
      {std::nullopt, "com.example.a", true},
      {Path("/Applications/A.app"), std::nullopt, true},
      {Path("/Applications/A.app/Contents/PlugIns/Share.APPEX"), "com.example.a", false},
      {Path("/Library/Services/Helper.xpc/"), "com.example.a", false},
      {Path("/usr/local/bin/tool"), "com.example.a", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Scanner::mayOwnStatusItems(c.url, c.bundleID), c.expected)
        << (c.url ? c.url->string() : "(none)");
  }
}

}  // namespace
}  // namespace pellora
