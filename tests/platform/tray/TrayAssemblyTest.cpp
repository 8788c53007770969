#include <gtest/gtest.h>
#include <signal.h>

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
  void popUp(DBusMenuClient&, const DBusMenuItem& root, QPoint at) override {
    shown.push_back({root, at});
  }
  std::vector<std::pair<DBusMenuItem, QPoint>> shown;
};

class TrayAssemblyTest : public TrayBusFixture {
 protected:
  void SetUp() override {
    TrayBusFixture::SetUp();
    // The fixture's own source keeps the watcher; the assembly is a host of its own.
    writeFile(data_ / "applications/org.example.RawNotes.desktop",
              "[Desktop Entry]\nType=Application\nName=Raw Notes\nExec=raw-notes\n"
              "StartupWMClass=raw-notes-item\n");
    const QString name = connectionName_ + QStringLiteral("-assembly");
    extraConnections_.push_back(name);
    assembly_ = std::make_unique<TrayAssembly>(
        workspace_, accessibility_, &presenter_, connect(name),
        std::make_shared<DesktopEntryIndex>(std::vector{data_.path()}, std::vector<std::string>{}));
    assembly_->presser().setAnchor([] { return QPoint(120, 8); });
    assembly_->start();
  }
  void TearDown() override {
    assembly_.reset();
    TrayBusFixture::TearDown();
  }

  std::shared_ptr<RunningApplication> runningOwner(pid_t pid) {
    for (const auto& application : assembly_->workspace().runningApplications()) {
      if (application->processIdentifier() == pid) {
        return application;
      }
    }
    return nullptr;
  }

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
  auto matched = startRawItem({"--id", "raw-notes-item"});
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
  EXPECT_EQ(loose->bundleIdentifier(), "loose-item");
  EXPECT_EQ(loose->localizedName(), "Loose");
  EXPECT_FALSE(loose->bundleURL().has_value());
}

TEST_F(TrayAssemblyTest, TheAccessibilityScanFindsTheItemsWithTheirLabels) {
  auto item = startRawItem({"--id", "raw-notes-item", "--label", "3 new"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return runningOwner(item->pid()) != nullptr; }));
  VirtualTimeScheduler scheduler;
  std::optional<std::vector<LiveStatusItemInfo>> found;
  AccessibilityStatusScanner::scanRunningStatusApps(
      std::nullopt, [&](std::vector<LiveStatusItemInfo> result) { found = std::move(result); },
      {assembly_->workspace(), assembly_->accessibility(), scheduler});
  scheduler.runUntilIdle();
  ASSERT_TRUE(found.has_value());
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ(found->front().bundleIdentifier, "org.example.RawNotes");
  EXPECT_EQ(found->front().displayName, "Raw Notes");
  EXPECT_EQ(found->front().liveStatusText, "3 new");
  EXPECT_EQ(found->front().pid, item->pid());
}

TEST_F(TrayAssemblyTest, PressingActivatesAndTheSecondaryPressAsksForTheItemsMenu) {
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

TEST_F(TrayAssemblyTest, ExportedMenusAreShownHereAndMenuOnlyItemsOpenThemOnThePrimaryPress) {
  auto item = startRawItem(
      {"--menu", "dbusmenu", "--register", "path", "--path", "/org/ayatana/NotificationItem/raw"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return runningOwner(item->pid()) != nullptr; }));
  const auto extras = extrasOf(item->pid());
  ASSERT_EQ(extras.size(), 1u);
  EXPECT_EQ(assembly_->accessibility().performAction(extras[0], "AXPress"),
            AccessibilityError::success);
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return presenter_.shown.size() == 1; }));
  EXPECT_EQ(presenter_.shown[0].second, QPoint(120, 8));
  EXPECT_EQ(presenter_.shown[0].first.children.size(), 3u);
  EXPECT_FALSE(hasEvent("Activate 120 8"));
}

TEST_F(TrayAssemblyTest, ChangedTextsAreToldApartFromItemsThatComeAndGo) {
  int itemsChanged = 0;
  int textsChanged = 0;
  assembly_->setItemsChanged([&] { ++itemsChanged; });
  assembly_->setItemTextsChanged([&] { ++textsChanged; });
  auto item = startRawItem({"--id", "texts-item", "--label", "1"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemsChanged == 1; }));
  EXPECT_EQ(textsChanged, 0);

  item->sendSignal(SIGUSR2);  // a new label
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return textsChanged == 1; }));
  item->sendSignal(SIGUSR1);  // a new title
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return textsChanged == 2; }));
  EXPECT_EQ(itemsChanged, 1);

  auto second = startRawItem({"--id", "second-item"});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemsChanged == 2; }));
  const pid_t pid = second->pid();
  second.reset();
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return itemsChanged == 3; }));
  EXPECT_EQ(runningOwner(pid), nullptr);
  EXPECT_EQ(textsChanged, 2);
}

TEST_F(TrayAssemblyTest, ItemsOfThisProcessAreNeverListed) {
  // An item served by this very process, as the program's own tray icon would be.
  class OwnItem final : public QDBusVirtualObject {
   public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
      connection.send(message.createReply(QVariant::fromValue(QVariantMap{{"Id", "own"}})));
      return true;
    }
  } own;
  const QString name = connectionName_ + QStringLiteral("-own");
  extraConnections_.push_back(name);
  QDBusConnection ownConnection = connect(name);
  ownConnection.registerVirtualObject(QStringLiteral("/StatusNotifierItem"), &own);
  auto message =
      QDBusMessage::createMethodCall("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                     "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem");
  message << ownConnection.baseService();
  ownConnection.asyncCall(message);
  auto other = startRawItem({});
  ASSERT_TRUE(waitFor(appearanceDeadline, [&] { return runningOwner(other->pid()) != nullptr; }));
  EXPECT_EQ(assembly_->source().snapshot()->size(), 1u);
  ownConnection.unregisterObject(QStringLiteral("/StatusNotifierItem"));
}

}  // namespace
}  // namespace pellora::testing
