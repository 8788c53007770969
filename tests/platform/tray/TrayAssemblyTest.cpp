/*
 * Checks TrayAssembly, which turns tray items on the test bus into running applications of a
 * FakeWorkspace and into accessibility elements of a FakeAccessibility. It also routes presses,
 * scrolls and menus back to the items. SetUp writes an entry for the raw-notes program, gives the
 * assembly its own bus connection, a RecordingPresenter and a fixed press anchor, and starts it;
 * TearDown destroys the assembly before the fixture's teardown. Tests start item processes, wait
 * until the workspace lists their owners, and then check identifiers, names and entry locations.
 * They also run the panel's AccessibilityStatusScanner on virtual time, perform accessibility
 * actions, and read the events each item writes to its events file. The menu tests look at what
 * the presenter was asked to show or update, which tells a menu shown here apart from one the item
 * opens itself.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <map>

// Before Qt: Qt's keyword macros would rewrite names in the core headers.
#include "core/discovery/AccessibilityStatusScanner.h"
#include "fakes/FakeAccessibility.h"
#include "fakes/FakeWorkspace.h"
#include "support/VirtualTimeScheduler.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>

#include "TrayBusFixture.h"
#include "platform/tray/TrayAssembly.h"

namespace pellora::testing {
namespace {

// Remembers the menus it was asked to show.
class RecordingPresenter final : public TrayMenuPresenter {
 public:
  // Tests read shown to tell a menu shown by the assembly from a ContextMenu event handled by the
  // item itself.
  void popUp(DBusMenuClient&, const DBusMenuItem& root, QPoint at) override {
    shown.push_back({root, at});
  }
  // Each redraw of an open menu is kept in order, so back() is the latest state.
  void update(DBusMenuClient&, const DBusMenuItem& root) override { updated.push_back(root); }
  std::vector<std::pair<DBusMenuItem, QPoint>> shown;
  std::vector<DBusMenuItem> updated;
};

class TrayAssemblyTest : public TrayBusFixture {
 protected:
  // The desktop entry is written before the assembly starts, so its index finds the raw-notes
  // entry from the first scan.
  void SetUp() override {
    TrayBusFixture::SetUp();
    // The fixture's own source keeps the watcher; the assembly is a host of its own.
    writeFile(data_ / "applications/org.example.RawNotes.desktop",
              "[Desktop Entry]\nType=Application\nName=Raw Notes\nExec=raw-notes\n"
              "StartupWMClass=raw-notes-item\n");
    // A second connection with a name of its own, so the assembly acts as a host beside the
    // fixture's source.
    const QString name = connectionName_ + QStringLiteral("-assembly");
    extraConnections_.push_back(name);
    assembly_ = std::make_unique<TrayAssembly>(
        workspace_, accessibility_, &presenter_, trayBus(name),
        std::make_shared<DesktopEntryIndex>(std::vector{data_.path()}, std::vector<std::string>{}));
    // Every press reaches the item at (120, 8), which is why the expected events read "Activate
    // 120 8" and "ContextMenu 120 8".
    assembly_->presser().setAnchor([] { return QPoint(120, 8); });
    assembly_->start();
  }
  void TearDown() override {
    // The assembly goes first, while the bus and connections set up by the fixture still exist.
    assembly_.reset();
    TrayBusFixture::TearDown();
  }

  // Returns nullptr until the workspace lists an application for pid; tests poll on that.
  std::shared_ptr<RunningApplication> runningOwner(pid_t pid) {
    for (const auto& application : assembly_->workspace().runningApplications()) {
      if (application->processIdentifier() == pid) {
        return application;
      }
    }
    return nullptr;
  }

  // The listed applications by identifier, once `count` are listed.
  std::map<std::string, std::shared_ptr<RunningApplication>> applications(std::size_t count) {
    // Applications are keyed by bundle identifier, or the empty string if they have none, so two
    // with one identifier would count once. After the deadline whatever is listed is returned, and
    // callers assert on the size.
    std::map<std::string, std::shared_ptr<RunningApplication>> listed;
    waitFor(appearanceDeadline, [&] {
      listed.clear();
      for (const auto& application : assembly_->workspace().runningApplications()) {
        listed.emplace(application->bundleIdentifier().value_or(""), application);
      }
      return listed.size() >= count;
    });
    return listed;
  }

  // Follows the application's AXExtrasMenuBar to its AXChildren without checks, so the application
  // must already expose its extras.
  std::vector<AccessibilityElementRef> extrasOf(const RunningApplication& application) {
    auto& accessibility = assembly_->accessibility();
    const auto extras = accessibility.copyAttributeValue(
        accessibility.applicationElementFor(application), "AXExtrasMenuBar");
    const auto children = accessibility.copyAttributeValue(extras.value->element(), "AXChildren");
    return *children.value->elements();
  }

  // Returns an empty address when no listed item has that owner.
  TrayItemAddress runningOwnerAddress(pid_t pid) {
    for (const auto& item : *assembly_->source().snapshot()) {
      if (item.ownerProcessIdentifier == pid) {
        return item.address;
      }
    }
    return {};
  }

  // The panel's scan of the running status items, run to its end on virtual time.
  std::optional<std::vector<LiveStatusItemInfo>> scanStatusItems() {
    // runUntilIdle runs every scheduled step, delays included, before returning. found stays
    // nullopt if the scanner never calls back.
    VirtualTimeScheduler scheduler;
    std::optional<std::vector<LiveStatusItemInfo>> found;
    AccessibilityStatusScanner::scanRunningStatusApps(
        std::nullopt, [&](std::vector<LiveStatusItemInfo> result) { found = std::move(result); },
        {assembly_->workspace(), assembly_->accessibility(), scheduler});
    scheduler.runUntilIdle();
    return found;
  }

  // Starts from the element for a process, unlike the overload above, which starts from a
  // RunningApplication and so can reach one particular item when a process serves two.
  std::vector<AccessibilityElementRef> extrasOf(pid_t pid) {
    auto& accessibility = assembly_->accessibility();
    const auto extras =
        accessibility.copyAttributeValue(accessibility.applicationElement(pid), "AXExtrasMenuBar");
    const auto children = accessibility.copyAttributeValue(extras.value->element(), "AXChildren");
    return *children.value->elements();
  }

  TemporaryDirectory data_;
  FakeWorkspace workspace_;
  FakeAccessibility accessibility_;
  RecordingPresenter presenter_;
  std::unique_ptr<TrayAssembly> assembly_;
};

TEST_F(TrayAssemblyTest, AnItemsOwnerIsARunningApplicationNamedByItsDesktopEntry) {
  // Only the first item runs the program named by the entry's Exec, so only it may take the
  // entry's identity.
  auto matched = startRawItem({"--id", "raw-notes-item"}, "raw-notes");
  auto unmatched = startRawItem({"--id", "loose-item", "--title", "Loose"});
  ASSERT_TRUE(
      waitFor(appearanceDeadline, [&] { return runningOwner(unmatched->pid()) != nullptr; }));
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return runningOwner(matched->pid()) != nullptr; }));

  const auto notes = runningOwner(matched->pid());
  EXPECT_EQ(notes->bundleIdentifier(), "org.example.RawNotes");
  EXPECT_EQ(notes->localizedName(), "Raw Notes");
  EXPECT_EQ(notes->bundleURL(), data_ / "applications/org.example.RawNotes.desktop");
  EXPECT_EQ(assembly_->workspace().urlForApplication("org.example.RawNotes"), notes->bundleURL());
  EXPECT_EQ(
      assembly_->workspace().runningApplicationsWithBundleIdentifier("org.example.RawNotes").size(),
      1u);

  const auto loose = runningOwner(unmatched->pid());
  // No entry starts its program: the program names it.
  EXPECT_EQ(loose->bundleIdentifier(), std::string(PELLORA_TEST_TRAY_ITEM));
  EXPECT_EQ(loose->localizedName(), "Loose");
  EXPECT_FALSE(loose->bundleURL().has_value());
}

TEST_F(TrayAssemblyTest, EveryItemIsAnApplicationOfItsOwnPressedAndEndedAlone) {
  // One process serving two items, each of which must become its own application.
  auto notes = startRawItem({"--id", "raw-notes-item", "--second-id", "notes-second"}, "raw-notes");
  // Two processes of one program whose items share their id, as programs on one framework do.
  auto firstTool = startRawItem({"--id", "shared-id", "--title", "Tool"}, "raw-tool");
  auto secondTool = startRawItem({"--id", "shared-id", "--title", "Tool"}, "raw-tool");
  // Four applications: both items of the notes process, plus one for each tool process despite
  // their shared id.
  const auto listed = applications(4);
  ASSERT_EQ(listed.size(), 4u);
  // Items of one process take the entry's id followed by "#" and the item's id, which keeps the
  // map keys distinct.
  ASSERT_TRUE(listed.contains("org.example.RawNotes#raw-notes-item"));
  ASSERT_TRUE(listed.contains("org.example.RawNotes#notes-second"));
  const auto& secondNotes = *listed.at("org.example.RawNotes#notes-second");
  EXPECT_EQ(secondNotes.localizedName(), "Raw Notes – notes-second");
  EXPECT_EQ(listed.at("org.example.RawNotes#raw-notes-item")->localizedName(),
            "Raw Notes – Raw Item");
  // Every listed application that is not a notes item is a tool, and the two must belong to
  // different processes.
  std::vector<pid_t> toolOwners;
  for (const auto& [identifier, application] : listed) {
    if (!identifier.starts_with("org.example.RawNotes")) {
      EXPECT_EQ(application->localizedName(), "Tool");
      toolOwners.push_back(application->processIdentifier());
    }
  }
  EXPECT_EQ(toolOwners.size(), 2u);
  EXPECT_NE(toolOwners.front(), toolOwners.back());

  const auto found = scanStatusItems();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->size(), 4u);

  // The press reaches the item the tile stands for, not the first of its process.
  const auto extras = extrasOf(secondNotes);
  ASSERT_EQ(extras.size(), 1u);
  EXPECT_EQ(assembly_->accessibility().performAction(extras[0], "AXPress"),
            AccessibilityError::success);
  // The second item of the process writes its events to a file with "-second" appended, so the
  // check below shows the press reached only that item.
  const auto secondEvents = eventsFile().string() + "-second";
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] {
    return std::filesystem::exists(secondEvents) &&
           readFile(secondEvents).find("Activate 120 8") != std::string::npos;
  }));
  EXPECT_FALSE(hasEvent("Activate 120 8"));

  // Quitting one tile ends its owner only.
  const std::string quitted = std::find_if(listed.begin(), listed.end(), [&](const auto& entry) {
                                return entry.second->processIdentifier() == secondTool->pid();
                              })->first;
  const auto instances = assembly_->workspace().runningApplicationsWithBundleIdentifier(quitted);
  ASSERT_EQ(instances.size(), 1u);
  EXPECT_TRUE(instances.front()->terminate());
  EXPECT_TRUE(secondTool->waitForEnd(startDeadline).has_value());
  // The first tool is given 0.2 seconds to end wrongly; the notes process is only checked once,
  // without waiting.
  EXPECT_FALSE(firstTool->waitForEnd(0.2).has_value());
  EXPECT_FALSE(notes->waitForEnd(0).has_value());
}

TEST_F(TrayAssemblyTest, AnItemCannotTakeTheIdentityOfAnApplicationItsProgramIsNot) {
  // The entry's window class and its file id, claimed by a program the entry does not start.
  auto byWindowClass = startRawItem({"--id", "raw-notes-item", "--title", "Impostor"});
  // Claims the entry's file id as the item id without running its program.
  auto byFileId = startRawItem({"--id", "org.example.RawNotes", "--title", "Impostor"});
  auto genuine = startRawItem({"--id", "raw-notes-item"}, "raw-notes");
  const auto listed = applications(3);
  ASSERT_EQ(listed.size(), 3u);
  for (const auto& [identifier, application] : listed) {
    SCOPED_TRACE(identifier);
    if (application->processIdentifier() == genuine->pid()) {
      EXPECT_EQ(identifier, "org.example.RawNotes");
      continue;
    }
    EXPECT_FALSE(identifier.starts_with("org.example.RawNotes"));
    EXPECT_EQ(application->localizedName(), "Impostor");
    EXPECT_FALSE(application->bundleURL().has_value());
  }
  // Quitting the impostor leaves the genuine application running.
  for (const auto& instance : assembly_->workspace().runningApplicationsWithBundleIdentifier(
           runningOwner(byWindowClass->pid())->bundleIdentifier().value())) {
    instance->terminate();
  }
  EXPECT_TRUE(byWindowClass->waitForEnd(startDeadline).has_value());
  EXPECT_FALSE(genuine->waitForEnd(0.2).has_value());
}

TEST_F(TrayAssemblyTest, ItemsOfScriptsAreNamedAfterTheScriptNeverAfterTheInterpreter) {
  // The interpreter's own entry, which every script would get if the program alone decided.
  writeFile(data_ / "applications/python3.11.desktop",
            "[Desktop Entry]\nType=Application\nName=Python (v3.11)\nExec=python3.11\n");
  const auto script = data_ / "bin/ticker.py";
  std::filesystem::create_directories(script.parent_path());
  // The copied script is started through its own path, which the Ticker entry's Exec names after
  // python3.
  std::filesystem::copy_file(PELLORA_TEST_AYATANA_ITEM, script);
  writeFile(
      data_ / "applications/org.example.Ticker.desktop",
      "[Desktop Entry]\nType=Application\nName=Ticker\nExec=python3 " + script.string() + "\n");
  auto loose = startAyatanaItem("loose-script", "Loose Script");
  auto ticker = startAyatanaItem("ticker-item", "Ticker Item", script.string());
  ASSERT_EQ(applications(2).size(), 2u);

  const auto tickerOwner = runningOwner(ticker->pid());
  ASSERT_NE(tickerOwner, nullptr);
  EXPECT_EQ(tickerOwner->bundleIdentifier(), "org.example.Ticker");
  EXPECT_EQ(tickerOwner->localizedName(), "Ticker");
  const auto looseOwner = runningOwner(loose->pid());
  ASSERT_NE(looseOwner, nullptr);
  // With no entry for its script, the item is named by its own id and title.
  EXPECT_EQ(looseOwner->bundleIdentifier(), "loose-script");
  EXPECT_EQ(looseOwner->localizedName(), "Loose Script");
  EXPECT_FALSE(looseOwner->bundleURL().has_value());
}

TEST_F(TrayAssemblyTest, AnItemThatChangesItsIdOnEveryReadKeepsOneIdentity) {
  auto restless = startRawItem({"--restless-id"});
  // Reads the id the source currently holds for the item, or an empty string when it is not
  // listed.
  const auto idNow = [&] {
    for (const auto& item : *assembly_->source().snapshot()) {
      if (item.ownerProcessIdentifier == restless->pid()) {
        return item.properties.id;
      }
    }
    return QString();
  };
  ASSERT_TRUE(
      waitFor(appearanceDeadline, [&] { return runningOwner(restless->pid()) != nullptr; }));
  const auto identity = runningOwner(restless->pid())->bundleIdentifier();
  // Each round waits until the id has really changed before checking that the identity stayed the
  // same.
  for (int change = 0; change < 3; ++change) {
    const QString before = idNow();
    restless->sendSignal(SIGHUP);  // read again
    ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return idNow() != before; }));
    EXPECT_EQ(runningOwner(restless->pid())->bundleIdentifier(), identity);
  }
}

TEST_F(TrayAssemblyTest, TheAccessibilityScanFindsTheItemsWithTheirLabels) {
  // The label becomes the scan's live status text, and the entry supplies the display name.
  auto item = startRawItem({"--id", "raw-notes-item", "--label", "3 new"}, "raw-notes");
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return runningOwner(item->pid()) != nullptr; }));
  const auto found = scanStatusItems();
  ASSERT_TRUE(found.has_value());
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ(found->front().bundleIdentifier, "org.example.RawNotes");
  EXPECT_EQ(found->front().displayName, "Raw Notes");
  EXPECT_EQ(found->front().liveStatusText, "3 new");
  EXPECT_EQ(found->front().pid, item->pid());
  EXPECT_TRUE(found->front().takesWheel);
}

TEST_F(TrayAssemblyTest, TheScanTellsEachItemsStatusAndTooltip) {
  struct Case {
    std::vector<std::string> options;
    MenuBarItemStatus status;
    std::optional<std::string> toolTip;
  };
  // One item per status, and the tooltip is set only for the one that needs attention; nullopt
  // means the scan reports no tooltip.
  const Case cases[] = {
      {{"--id", "plain-item", "--title", "Plain"}, MenuBarItemStatus::active, std::nullopt},
      {{"--id", "idle-item", "--title", "Idle", "--status", "Passive"},
       MenuBarItemStatus::passive,
       std::nullopt},
      {{"--id", "calling-item", "--title", "Calling", "--status", "NeedsAttention", "--tooltip",
        "2 missed calls"},
       MenuBarItemStatus::needsAttention,
       "2 missed calls"},
  };
  std::vector<std::unique_ptr<ChildProcess>> items;
  for (const Case& test : cases) {
    items.push_back(startRawItem(test.options));
  }
  // All three owners must be listed before the scan, or it would miss some.
  ASSERT_EQ(applications(std::size(cases)).size(), std::size(cases));
  const auto found = scanStatusItems();
  ASSERT_TRUE(found.has_value());
  for (std::size_t index = 0; index < std::size(cases); ++index) {
    // options[1] is each case's id, which names the failing case.
    SCOPED_TRACE(cases[index].options[1]);
    // Scan results are matched to cases by process id, since their order is not relied on.
    const auto info = std::find_if(found->begin(), found->end(), [&](const auto& each) {
      return each.pid == items[index]->pid();
    });
    ASSERT_NE(info, found->end());
    EXPECT_EQ(info->status, cases[index].status);
    EXPECT_EQ(info->toolTip, cases[index].toolTip);
  }
}

TEST_F(TrayAssemblyTest, PressingActivatesAndTheSecondaryPressAsksForTheItemsMenu) {
  // "--menu none" exports no menu, so the secondary action must go to the item as a ContextMenu
  // request rather than to the presenter.
  auto item = startRawItem({"--menu", "none"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return runningOwner(item->pid()) != nullptr; }));
  const auto extras = extrasOf(item->pid());
  ASSERT_EQ(extras.size(), 1u);
  auto& accessibility = assembly_->accessibility();
  EXPECT_EQ(accessibility.performAction(extras[0], "AXPress"), AccessibilityError::success);
  EXPECT_TRUE(waitFor(appearanceDeadline, [&] { return hasEvent("Activate 120 8"); }));
  EXPECT_EQ(accessibility.performAction(extras[0], "AXShowMenu"), AccessibilityError::success);
  EXPECT_TRUE(waitFor(appearanceDeadline, [&] { return hasEvent("ContextMenu 120 8"); }));
  EXPECT_TRUE(presenter_.shown.empty());
}

TEST_F(TrayAssemblyTest, TheMiddlePressIsTheSecondaryActivationAndTheWheelScrollsTheItem) {
  // A menu that would take a secondary press, so the middle press cannot be mistaken for one.
  auto item = startRawItem({"--menu", "dbusmenu"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return runningOwner(item->pid()) != nullptr; }));
  const auto extras = extrasOf(item->pid());
  ASSERT_EQ(extras.size(), 1u);
  auto& accessibility = assembly_->accessibility();
  EXPECT_EQ(accessibility.performAction(extras[0], AccessibilityService::kMiddlePressAction),
            AccessibilityError::success);
  // Scroll deltas and orientations are passed through unchanged, as the event lines show.
  EXPECT_EQ(accessibility.scroll(extras[0], -240, ScrollOrientation::vertical),
            AccessibilityError::success);
  EXPECT_EQ(accessibility.scroll(extras[0], 120, ScrollOrientation::horizontal),
            AccessibilityError::success);
  EXPECT_TRUE(waitFor(appearanceDeadline, [&] {
    return hasEvent("SecondaryActivate 120 8") && hasEvent("Scroll -240 vertical") &&
           hasEvent("Scroll 120 horizontal");
  })) << readFile(eventsFile());
  EXPECT_FALSE(hasEvent("Activate 120 8"));
  EXPECT_TRUE(presenter_.shown.empty());

  // Only items take the wheel: the application and its extras do not.
  const auto owner = accessibility.applicationElement(item->pid());
  // The owning application element refuses the wheel; only item elements accept it.
  EXPECT_EQ(accessibility.scroll(owner, 120, ScrollOrientation::vertical),
            AccessibilityError::actionUnsupported);
}

TEST_F(TrayAssemblyTest, ExportedMenusAreShownHereAndMenuOnlyItemsOpenThemOnThePrimaryPress) {
  // The item registers by object path rather than by service and exports a menu, which the
  // assembly shows itself on the primary press.
  auto item = startRawItem(
      {"--menu", "dbusmenu", "--register", "path", "--path", "/org/ayatana/NotificationItem/raw"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return runningOwner(item->pid()) != nullptr; }));
  const auto extras = extrasOf(item->pid());
  ASSERT_EQ(extras.size(), 1u);
  EXPECT_EQ(assembly_->accessibility().performAction(extras[0], "AXPress"),
            AccessibilityError::success);
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return presenter_.shown.size() == 1; }));
  EXPECT_EQ(presenter_.shown[0].second, QPoint(120, 8));
  // The exported root has three entries; the item is not activated.
  EXPECT_EQ(presenter_.shown[0].first.children.size(), 3u);
  EXPECT_FALSE(hasEvent("Activate 120 8"));
}

TEST_F(TrayAssemblyTest, AnItemThatIsOnlyAMenuButExportsNoneIsAskedForItsOwn) {
  // The item declares it is only a menu but exports none, so the primary press must ask the item
  // to show its own.
  auto item = startRawItem({"--menu", "none", "--item-is-menu"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return runningOwner(item->pid()) != nullptr; }));
  const auto extras = extrasOf(item->pid());
  ASSERT_EQ(extras.size(), 1u);
  EXPECT_EQ(assembly_->accessibility().performAction(extras[0], "AXPress"),
            AccessibilityError::success);
  EXPECT_TRUE(waitFor(appearanceDeadline, [&] { return hasEvent("ContextMenu 120 8"); }));
  EXPECT_FALSE(hasEvent("Activate 120 8"));
}

TEST_F(TrayAssemblyTest, AnOpenMenuFollowsTheExporterEvenWhenItsRevisionStartsAgain) {
  // Each case makes the exporter announce the change another way, and the open menu must follow
  // each way.
  struct Case {
    const char* name;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"layout updated", {}},
      {"revision counter started again", {"--revision-restarts"}},
      {"entry properties updated", {"--properties-updated"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> options{"--menu", "dbusmenu"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    auto item = startRawItem(options);
    ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return runningOwner(item->pid()) != nullptr; }));
    // Cleared per case, so the counts below see only this case's menu.
    presenter_.shown.clear();
    presenter_.updated.clear();
    // A secondary press on an item with an exported menu shows it here.
    ASSERT_TRUE(assembly_->presser().press(runningOwnerAddress(item->pid()),
                                           TrayPresser::Press::secondary));
    ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return presenter_.shown.size() == 1; }));
    EXPECT_FALSE(presenter_.shown[0].first.children[0].isChecked());

    // The user ticks the check mark; the exporter says so and the open menu shows it.
    DBusMenuClient client(assembly_->source().connection(),
                          runningOwnerAddress(item->pid()).service, QStringLiteral("/Menu"));
    client.clicked(1);
    ASSERT_TRUE(waitFor(appearanceDeadline, [&] {
      return !presenter_.updated.empty() && presenter_.updated.back().children.size() == 3 &&
             presenter_.updated.back().children[0].isChecked();
    }));
  }
}

TEST_F(TrayAssemblyTest, ChangedTextsAreToldApartFromItemsThatComeAndGo) {
  // Counts the assembly's two notifications, which must stay apart: items coming or going, and
  // texts changing.
  int itemsChanged = 0;
  int textsChanged = 0;
  assembly_->setItemsChanged([&] { ++itemsChanged; });
  assembly_->setItemTextsChanged([&] { ++textsChanged; });
  auto item = startRawItem({"--id", "texts-item", "--label", "1", "--pixmap", "changing"});
  // The item's arrival counts as an item change only, with no text change.
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemsChanged == 1; }));
  EXPECT_EQ(textsChanged, 0);

  // SIGUSR2 and SIGUSR1 change the label and the title, and each must count once as a text change
  // without a new item change.
  item->sendSignal(SIGUSR2);  // a new label
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return textsChanged == 1; }));
  item->sendSignal(SIGUSR1);  // a new title
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return textsChanged == 2; }));
  EXPECT_EQ(itemsChanged, 1);

  std::vector<std::vector<std::string>> iconsChanged;
  // Registered only now, so the notification at 735 comes from the new icon alone.
  assembly_->setItemIconsChanged(
      [&](const std::vector<std::string>& bundles) { iconsChanged.push_back(bundles); });
  item->sendSignal(SIGHUP);  // a new icon: that item's picture is drawn anew
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return iconsChanged.size() == 1; }));
  // Only the changed item's bundle is reported, so only its picture is drawn anew.
  EXPECT_EQ(iconsChanged[0],
            std::vector<std::string>{runningOwner(item->pid())->bundleIdentifier().value()});
  EXPECT_EQ(itemsChanged, 1);

  auto second = startRawItem({"--id", "second-item"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemsChanged == 2; }));
  const pid_t pid = second->pid();
  second.reset();
  // The second item's departure is an item change, and its owner is gone from the workspace.
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemsChanged == 3; }));
  EXPECT_EQ(runningOwner(pid), nullptr);
  // Only two text signals were sent, yet the count ends at three; the third arrives while the
  // second item comes and goes.
  EXPECT_EQ(textsChanged, 3);
}

TEST_F(TrayAssemblyTest, ItemsOfThisProcessAreNeverListed) {
  // An item served by this very process, as the program's own tray icon would be.
  class OwnItem final : public QDBusVirtualObject {
   public:
    // Introspection returns nothing; only the method calls are answered.
    QString introspect(const QString&) const override { return {}; }
    // Every call, property reads included, gets a map holding only the id "own".
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
      connection.send(message.createReply(QVariant::fromValue(QVariantMap{{"Id", "own"}})));
      return true;
    }
  } own;
  const QString name = connectionName_ + QStringLiteral("-own");
  extraConnections_.push_back(name);
  QDBusConnection ownConnection = connect(name);
  // The object is served on a connection of this test process and registered with the watcher like
  // any item.
  ownConnection.registerVirtualObject(QStringLiteral("/StatusNotifierItem"), &own);
  auto message =
      QDBusMessage::createMethodCall("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                     "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem");
  message << ownConnection.baseService();
  ownConnection.asyncCall(message);
  auto other = startRawItem({});
  // Once the other item is listed, a snapshot of one item shows the own item was left out.
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return runningOwner(other->pid()) != nullptr; }));
  EXPECT_EQ(assembly_->source().snapshot()->size(), 1u);
  // The registration points at the local object, so it is removed before that object goes out of
  // scope.
  ownConnection.unregisterObject(QStringLiteral("/StatusNotifierItem"));
}

}  // namespace
}  // namespace pellora::testing
