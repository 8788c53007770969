/*
 * Drives the settings window through its controller and view, and checks that the view model and
 * widgets follow. It covers showing, closing and prewarming, keyboard focus and shortcuts, sidebar
 * and status texts, appearance choices and switch rows. It also covers the start-at-login record
 * and the software update group. Each test calls readyModel, and anything the model must see when
 * it is built, such as startAtLogin or currentApplication, is set before that call. Clicks go
 * through the local click, which refuses missing or hidden widgets, and time passes only through
 * the fake scheduler.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <set>

#include "SettingsViewFixture.h"
#include "app/views/board/KanbanAppCard.h"
#include "app/views/board/KanbanBoardPage.h"
#include "app/views/controls/CompactSwitch.h"
#include "app/views/controls/PaintedButton.h"
#include "app/views/controls/SettingsSwitchRow.h"
#include "app/views/controls/TextButton.h"
#include "app/views/kit/Appearance.h"
#include "app/views/kit/ViewLabel.h"
#include "app/views/settings/AppearancePage.h"
#include "app/views/settings/BorderlessSettingsWindow.h"
#include "app/views/settings/SettingsSidebar.h"
#include "app/views/settings/SettingsWindowView.h"
#include "app/views/settings/SoftwareUpdateGroup.h"
#include "platform/autostart/XdgAutostartEntry.h"
#include "support/TemporaryDirectory.h"

namespace pellora::testing {
namespace {

using SettingsWindowTest = SettingsViewFixture;

void click(QWidget* widget) {
  // An ASSERT in this void helper only returns from the helper, but the failure still marks the
  // test.
  ASSERT_NE(widget, nullptr);
  // isHidden catches a widget hidden itself, not one under a hidden parent.
  ASSERT_FALSE(widget->isHidden()) << widget->objectName().toStdString();
  // Lets layouts requested by the change just made settle, as the event loop would.
  QApplication::processEvents();
  // Presses and releases at the centre of the widget's own rectangle.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                    QRect(QPoint(), widget->size()).center());
}

TEST_F(SettingsWindowTest, ShowAndCloseKeepOneWindowAndTrackVisibility) {
  auto& vm = readyModel();
  BorderlessSettingsWindow* window = controller().window();
  // show selects the tab in the view model and the matching page in the view.
  controller().show(SettingsTab::appearance);
  EXPECT_TRUE(controller().isVisible());
  EXPECT_TRUE(vm.isSettingsWindowVisible());
  EXPECT_EQ(vm.settingsTab(), SettingsTab::appearance);
  EXPECT_EQ(view().currentPage(), view().appearancePage());

  window->close();  // the platform's close button only hides
  EXPECT_FALSE(controller().isVisible());
  EXPECT_FALSE(vm.isSettingsWindowVisible());
  controller().show(SettingsTab::apps);
  // Showing again reuses the same window object rather than building a new one.
  EXPECT_EQ(controller().window(), window);
  EXPECT_EQ(view().currentPage(), view().boardPage());
}

// Tab reaches every control of both pages, in the window's order, and Space presses the one it
// is on.
TEST_F(SettingsWindowTest, TabReachesEveryControlAndSpacePressesIt) {
  auto& vm = readyModel();
  for (const SettingsTab tab : {SettingsTab::apps, SettingsTab::appearance}) {
    controller().show(tab);
    QWidget& window = *controller().window();
    QApplication::processEvents();
    std::set<QWidget*> reached;
    // Every widget that takes focus during the 120 presses is recorded.
    for (int press = 0; press < 120; ++press) {
      QWidget* focus = QApplication::focusWidget();
      // With no focus, or with focus outside this window, the press goes to the window itself.
      QTest::keyClick(focus && focus->window() == &window ? focus : &window, Qt::Key_Tab);
      reached.insert(QApplication::focusWidget());
    }
    for (QWidget* control : window.findChildren<QWidget*>()) {
      // Only buttons and line edits count as controls here, and only the visible, enabled ones
      // must have been reached.
      const bool isControl = qobject_cast<QAbstractButton*>(control) != nullptr ||
                             qobject_cast<QLineEdit*>(control) != nullptr;
      if (isControl && control->isVisibleTo(&window) && control->isEnabled()) {
        EXPECT_TRUE(reached.contains(control))
            << rawValue(tab) << ": " << control->metaObject()->className() << " "
            << control->objectName().toStdString();
      }
    }
  }
  QWidget* tray = view().appearancePage()->statusIconChoice("tray.full.fill");
  // The choice must not already be selected, or the Space press below would show nothing.
  ASSERT_NE(vm.statusIconName(), "tray.full.fill");
  // Tabs on from wherever the focus was left, at most 120 times, until the tray choice has focus.
  for (int press = 0; press < 120 && QApplication::focusWidget() != tray; ++press) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  ASSERT_EQ(QApplication::focusWidget(), tray);
  QTest::keyClick(tray, Qt::Key_Space);
  EXPECT_EQ(vm.statusIconName(), "tray.full.fill");
}

TEST_F(SettingsWindowTest, PrewarmedWindowDoesNotCountAsVisibleAndShowWinsOverItsEnd) {
  readyModel();
  // A second controller over the same model, whose window is prewarmed before it is ever shown.
  SettingsWindowController late(model(), scheduler);
  late.prewarm();
  EXPECT_TRUE(late.isPrewarming());
  EXPECT_FALSE(late.isVisible());
  // Shown during the prewarm. Running the scheduler through the prewarm's length must neither hide
  // the window nor leave it faded.
  late.show(SettingsTab::apps);
  scheduler.advanceBy(SettingsWindowController::kPrewarmSeconds);
  EXPECT_TRUE(late.isVisible());
  EXPECT_EQ(late.window()->windowOpacity(), 1.0);
  late.close();
}

TEST_F(SettingsWindowTest, ShowStartsPermissionPollingAndTheStaleRefreshLater) {
  readyModel();
  controller().show(SettingsTab::apps);
  accessibility.setTrusted(true);
  // 1.6 seconds after showing, the model must already see the fake's trusted state.
  scheduler.advanceBy(1.6);
  EXPECT_TRUE(model().isAccessibilityTrusted());
  controller().close();
  accessibility.setTrusted(false);
  // After close, twice that time passes and the model keeps the last trusted value.
  scheduler.advanceBy(3.2);
  EXPECT_TRUE(model().isAccessibilityTrusted()) << "polling stops when the window closes";
}

TEST_F(SettingsWindowTest, CloseShortcutIsControlWInEitherCaseWhateverElseIsHeld) {
  struct Case {
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool closes;
  };
  // Control with W closes in either letter case, also with Shift, Alt or Meta held; without
  // Control, nothing closes.
  const std::vector<Case> cases = {
      {Qt::ControlModifier, "w", true},
      {Qt::ControlModifier, "W", true},
      {Qt::ControlModifier, QString(QChar(0x17)), true},
      {Qt::ControlModifier | Qt::ShiftModifier, "W", true},
      {Qt::ControlModifier | Qt::AltModifier, "w", true},
      {Qt::ControlModifier | Qt::MetaModifier, "w", true},
      {Qt::NoModifier, "w", false},
      {Qt::ShiftModifier, "W", false},
  };
  auto& vm = readyModel();
  for (const auto& c : cases) {
    // Shown again each round, because a closing case hides the window.
    controller().show(SettingsTab::apps);
    // Sent to the search field, so the shortcut is shown to work while a text field has the focus.
    pressKey(*view().boardPage()->searchField(), Qt::Key_W, c.modifiers, c.text);
    EXPECT_EQ(!controller().isVisible(), c.closes)
        << "modifiers " << c.modifiers.toInt() << " text " << c.text.toStdString();
    EXPECT_EQ(!vm.isSettingsWindowVisible(), c.closes);
  }
}

TEST_F(SettingsWindowTest, EscapeCancelsARenameFirstThenCloses) {
  auto& vm = readyModel();
  controller().show(SettingsTab::apps);
  KanbanAppCard* card = view().boardPage()->card(kB);
  vm.beginRenaming(card->item());
  ASSERT_NE(card->renameField(), nullptr);
  // Types into the rename field, so there is an edit to cancel.
  QTest::keyClicks(card->renameField(), "x");
  // The first Escape only ends the rename; the window stays open.
  pressKey(*card->renameField(), Qt::Key_Escape, Qt::NoModifier, {});
  EXPECT_FALSE(vm.renamingBundleID().has_value());
  EXPECT_TRUE(controller().isVisible());
  // A second Escape, with no rename left, closes the window.
  pressKey(*view().boardPage(), Qt::Key_Escape, Qt::NoModifier, {});
  EXPECT_FALSE(controller().isVisible());
}

TEST_F(SettingsWindowTest, ClosingEndsRenameAndDragAndSaves) {
  auto& vm = readyModel();
  controller().show(SettingsTab::apps);
  vm.beginRenaming(view().boardPage()->card(kB)->item());
  view().boardPage()->card(kB)->beginDrag();
  // Drains the writes caused by beginning the rename and the drag, so the count below covers only
  // the close.
  takeLayoutWrites();
  controller().close();
  EXPECT_FALSE(vm.renamingBundleID().has_value());
  EXPECT_FALSE(vm.draggingBundleID().has_value());
  EXPECT_EQ(takeLayoutWrites(), 1);
}

TEST_F(SettingsWindowTest, SidebarControlsCallTheViewModel) {
  auto& vm = readyModel();
  controller().show(SettingsTab::apps);
  SettingsSidebar* sidebar = view().sidebar();
  click(sidebar->tabButton(SettingsTab::appearance));
  EXPECT_EQ(vm.settingsTab(), SettingsTab::appearance);
  click(sidebar->tabButton(SettingsTab::apps));
  EXPECT_EQ(vm.settingsTab(), SettingsTab::apps);

  // The badge stays hidden until an update is available, and clicking it opens the appearance tab.
  EXPECT_TRUE(sidebar->updateBadge()->isHidden());
  vm.updateState.set(UpdateState::available({.version = "2.0.0"}));
  click(sidebar->updateBadge());
  EXPECT_EQ(vm.settingsTab(), SettingsTab::appearance);

  const bool hiding = vm.isTopBarHidingEnabled();
  // The switch flips both the view-model value and its own state, whichever way they started.
  click(sidebar->hidingSwitch());
  EXPECT_EQ(vm.isTopBarHidingEnabled(), !hiding);
  EXPECT_EQ(sidebar->hidingSwitch()->isOn(), !hiding);
}

TEST_F(SettingsWindowTest, SidebarStatusFollowsTheEngineState) {
  struct Case {
    bool hiding;
    VisibilityEngineStatus status;
    std::string text;
    SystemColor dot;
  };
  // With hiding off, the text says tucking is off whatever the status. With hiding on, each status
  // has its own text and dot colour; for example, active(3) reads "Pell · 3 tucked" in green.
  const std::vector<Case> cases = {
      {false, VisibilityEngineStatus::active(3), "Top-bar tucking off",
       SystemColor::secondaryLabel},
      {true, VisibilityEngineStatus::active(3), "Pell · 3 tucked", SystemColor::green},
      {true, VisibilityEngineStatus::temporarilyExpanded(), "Top bar expanded", SystemColor::blue},
      {true, VisibilityEngineStatus::failed("x"), "Tucking inactive", SystemColor::orange},
      {true, VisibilityEngineStatus::needsApplicationsFolder(),
       "Install to the applications folder", SystemColor::orange},
      {true, VisibilityEngineStatus::unavailableOnOS(), "Hiding unavailable", SystemColor::orange},
      {true, VisibilityEngineStatus::disabled(), "Top-bar tucking off", SystemColor::orange},
  };
  auto& vm = readyModel();
  for (const auto& c : cases) {
    vm.isTopBarHidingEnabled.set(c.hiding);
    vm.visibilityStatus.set(c.status);
    EXPECT_EQ(view().sidebar()->statusLabel()->text().toStdString(), c.text);
    // Compared as RGBA values against the appearance's colour for each case.
    EXPECT_EQ(view().sidebar()->statusDotColour().rgba(), Appearance::color(c.dot).rgba())
        << c.text;
  }
  // Items another host shows are a warning only while hiding is on.
  vm.isTrayShownElsewhere.set(true);
  vm.isTopBarHidingEnabled.set(false);
  // With hiding off the dot uses the secondary colour, and with hiding on it turns orange.
  EXPECT_EQ(view().sidebar()->statusDotColour().rgba(),
            Appearance::color(SystemColor::secondaryLabel).rgba());
  vm.isTopBarHidingEnabled.set(true);
  EXPECT_EQ(view().sidebar()->statusDotColour().rgba(),
            Appearance::color(SystemColor::orange).rgba());
}

TEST_F(SettingsWindowTest, StatusCardSaysWhenNothingShowsTheStatusIconAndWhy) {
  auto& vm = readyModel();
  controller().show(SettingsTab::apps);
  auto* note = view().sidebar()->findChild<ViewLabel*>("statusCardNote");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text().toStdString(), vm.L().sidebarAutoWatch());
  // When the item is not shown, the note changes to its hidden text with the reason as tooltip.
  // The text follows the language change, and returns to the default once the item is shown again.
  vm.isStatusItemShown.setIfChanged(false);
  EXPECT_EQ(note->text().toStdString(), "Status icon not shown: no tray");
  EXPECT_EQ(note->toolTip().toStdString(), vm.L().statusItemHiddenReason());
  vm.setLanguage(AppLanguage::zhHans);
  EXPECT_EQ(note->text().toStdString(), "状态图标未显示：没有托盘") << "in the chosen language";
  vm.isStatusItemShown.setIfChanged(true);
  EXPECT_EQ(note->text().toStdString(), vm.L().sidebarAutoWatch()) << "a tray came later";
}

TEST_F(SettingsWindowTest, ShortcutRowSaysHowToBindTheCommandWhereTheDesktopGivesNoShortcut) {
  auto& vm = readyModel();
  controller().show(SettingsTab::appearance);
  ViewLabel* subtitle = view().appearancePage()->hotKeyRow()->subtitleLabel();
  EXPECT_EQ(subtitle->text().toStdString(), vm.L().toggleHotKeyDesc());
  // With no global shortcut, the subtitle names the command to bind, in the current language.
  // Restoring availability restores the plain description.
  vm.isGlobalShortcutAvailable.setIfChanged(false);
  EXPECT_EQ(subtitle->text().toStdString(),
            "This desktop gives Pellora no global shortcut: bind a key to the command "
            "\u201cPellora --toggle-panel\u201d in its keyboard settings");
  vm.setLanguage(AppLanguage::zhHans);
  EXPECT_EQ(subtitle->text().toStdString(),
            "此桌面不提供全局快捷键：请在桌面的键盘设置中为命令“Pellora --toggle-panel”绑定按键");
  vm.isGlobalShortcutAvailable.setIfChanged(true);
  EXPECT_EQ(subtitle->text().toStdString(), vm.L().toggleHotKeyDesc());
}

TEST_F(SettingsWindowTest, AppearanceChoicesCallTheViewModel) {
  auto& vm = readyModel();
  controller().show(SettingsTab::appearance);
  AppearancePage* page = view().appearancePage();
  click(page->statusIconChoice("tray.full.fill"));
  EXPECT_EQ(vm.statusIconName(), "tray.full.fill");
  click(page->densityCard(PanelDensityMode::standard));
  EXPECT_EQ(vm.densityMode(), PanelDensityMode::standard);
  // Switching to German and back to English leaves English as the saved language.
  click(page->languageChoice(AppLanguage::de));
  EXPECT_EQ(vm.language(), AppLanguage::de);
  click(page->languageChoice(AppLanguage::en));
  // Settled before the file is read, so the saves caused by the clicks have taken place.
  settle();
  const UserLayoutConfig saved = savedLayout();
  EXPECT_EQ(saved.statusIconName, "tray.full.fill");
  EXPECT_EQ(saved.densityMode, PanelDensityMode::standard);
  EXPECT_EQ(saved.language, AppLanguage::en);
}

TEST_F(SettingsWindowTest, SwitchRowsToggleFromTheTitleAndFromTheSwitch) {
  auto& vm = readyModel();
  controller().show(SettingsTab::appearance);
  AppearancePage* page = view().appearancePage();
  struct Row {
    SettingsSwitchRow* row;
    std::function<bool()> value;
  };
  const std::vector<Row> rows = {
      {page->hotKeyRow(), [&] { return vm.hotKeyEnabled(); }},
      {page->inactiveAppsRow(), [&] { return vm.showInactiveApps(); }},
      {page->updateGroup()->autoCheckRow(), [&] { return vm.autoCheckUpdates(); }},
  };
  for (const auto& r : rows) {
    const bool before = r.value();
    // Clicks the centre of the title label's geometry, taken as row coordinates, so that the title
    // alone toggles the value.
    QTest::mouseClick(r.row, Qt::LeftButton, Qt::NoModifier,
                      r.row->titleLabel()->geometry().center());
    EXPECT_EQ(r.value(), !before) << r.row->objectName().toStdString();
    EXPECT_EQ(r.row->isOn(), !before);
    // The switch toggles the value back, so each row ends as it started and leaves the next row's
    // value untouched.
    click(r.row->compactSwitch());
    EXPECT_EQ(r.value(), before) << r.row->objectName().toStdString();
  }
}

TEST_F(SettingsWindowTest, StartAtLoginRowShowsTheRecordEachTimeThePageOpens) {
  TemporaryDirectory configHome;
  XdgAutostartEntry record(configHome.path(), "pellora");
  // Set before readyModel, so the model is built with this record.
  startAtLogin = &record;
  readyModel();
  controller().show(SettingsTab::appearance);
  AppearancePage* page = view().appearancePage();
  SettingsSwitchRow* row = page->startAtLoginRow();
  ASSERT_TRUE(row->isVisibleTo(page));
  // A fresh temporary directory holds no entry, so the row starts off.
  EXPECT_FALSE(row->isOn());
  click(row->compactSwitch());
  EXPECT_TRUE(record.isEnabled());
  EXPECT_TRUE(row->isOn());

  // Removed by hand while the window is closed: off when it opens again.
  controller().close();
  std::filesystem::remove(record.file());
  // Reopening reads the record again, so the removed file shows as off.
  controller().show(SettingsTab::appearance);
  EXPECT_FALSE(row->isOn());

  // A failure shows the message under the row and leaves the switch as the record is.
  std::filesystem::remove_all(configHome / "autostart");
  writeFile(configHome / "autostart", "");
  click(row->compactSwitch());
  EXPECT_FALSE(row->isOn());
  EXPECT_FALSE(page->startAtLoginError()->isHidden());
  // The switch stays off, matching the record, and the error line carries the failure message.
  EXPECT_TRUE(page->startAtLoginError()->text().startsWith("Could not turn on start at login: "));
}

// The window is built ahead of its first opening, perhaps while the panel is open: a part of it
// shown before it has a parent would be a window of its own for a moment, which closes pop-ups.
TEST_F(SettingsWindowTest, BuildingTheWindowLeavesAnOpenPopUpOpen) {
  TemporaryDirectory configHome;
  XdgAutostartEntry record(configHome.path(), "pellora");
  startAtLogin = &record;
  // A real pop-up, shown before the settings window is built.
  QWidget popUp(nullptr, Qt::Popup);
  popUp.resize(40, 40);
  popUp.show();
  ASSERT_TRUE(popUp.isVisible());
  readyModel();
  EXPECT_TRUE(popUp.isVisible());
  // The start-at-login row exists because a record is set, and it is visible inside its page once
  // the window is built.
  EXPECT_TRUE(view().appearancePage()->startAtLoginRow()->isVisibleTo(view().appearancePage()));
}

TEST_F(SettingsWindowTest, StartAtLoginRowIsAbsentWithoutARecord) {
  // No startAtLogin is set, so the row stays hidden.
  readyModel();
  controller().show(SettingsTab::appearance);
  AppearancePage* page = view().appearancePage();
  EXPECT_FALSE(page->startAtLoginRow()->isVisibleTo(page));
}

TEST_F(SettingsWindowTest, InstalledByThePackageManagerAReleaseOffersALinkNotAnInstall) {
  // Set before readyModel, so the model knows how the program was installed.
  currentApplication.installedByPackageManager = true;
  const UpdateReleaseInfo release{.version = "2.1.0",
                                  .notes = std::string("Faster."),
                                  .downloadURL = "https://example.com/pellora_2.1.0_amd64.deb"};
  auto& vm = readyModel();
  controller().show(SettingsTab::appearance);
  SoftwareUpdateGroup* group = view().appearancePage()->updateGroup();
  vm.updateState.set(UpdateState::available(release));
  // The install button gives way to a package-manager line, the release notes and a link whose
  // href is the release's download URL.
  EXPECT_TRUE(group->installButton()->isHidden());
  EXPECT_FALSE(group->packageManagerLine()->isHidden());
  EXPECT_FALSE(group->findChild<QWidget*>("releaseNotes")->isHidden());
  ASSERT_FALSE(group->downloadLink()->isHidden());
  EXPECT_NE(group->downloadLink()->text().indexOf(
                QStringLiteral("href=\"https://example.com/pellora_2.1.0_amd64.deb\"")),
            -1);
}

TEST_F(SettingsWindowTest, AccessibilityRowOffersTheGrantOnlyWhileMissing) {
  auto& vm = readyModel();
  controller().show(SettingsTab::appearance);
  AppearancePage* page = view().appearancePage();
  const int prompts = accessibility.promptCount();
  // Each click asks the fake for exactly one more prompt.
  click(page->grantButton());
  EXPECT_EQ(accessibility.promptCount(), prompts + 1);
  vm.isAccessibilityTrusted.set(true);
  // Once access is trusted, the grant button hides.
  EXPECT_TRUE(page->grantButton()->isHidden());
}

TEST_F(SettingsWindowTest, FeedFieldWritesEveryEditAndResetReturnsToTheDefault) {
  auto& vm = readyModel();
  controller().show(SettingsTab::appearance);
  SoftwareUpdateGroup* group = view().appearancePage()->updateGroup();
  EXPECT_TRUE(group->resetButton()->isHidden());
  // Everything is selected first, so the typed text replaces the whole field.
  group->feedField()->selectAll();
  QTest::keyClicks(group->feedField(), "https://x.test/feed");
  EXPECT_EQ(vm.updateFeedURL(), "https://x.test/feed");
  // Reset shows only while the feed differs from the default. Clicking it restores the default in
  // both the model and the field, and hides the button again.
  EXPECT_FALSE(group->resetButton()->isHidden());
  click(group->resetButton());
  EXPECT_EQ(vm.updateFeedURL(), UserLayoutConfig::defaultUpdateFeedURL());
  EXPECT_EQ(group->feedField()->text().toStdString(), UserLayoutConfig::defaultUpdateFeedURL());
  EXPECT_TRUE(group->resetButton()->isHidden());
}

TEST_F(SettingsWindowTest, EveryUpdateStateShowsItsBlock) {
  const UpdateReleaseInfo release{.version = "2.1.0", .notes = std::string("  Faster.\n")};
  struct Case {
    UpdateState state;
    std::string line;
    bool checkButton;
    bool checking;
    bool installing;
    std::string banner;
  };
  // Each row gives the status line, whether the check button and the checking and installing
  // indicators show, and the visible banner's object name, which is empty when none shows.
  // Downloading at 0.425 reads as 43%.
  const std::vector<Case> cases = {
      {UpdateState::idle(), "GitHub Releases · Cloudflare Worker", true, false, false, ""},
      {UpdateState::checking(), "Checking...", false, true, false, ""},
      {UpdateState::upToDate("1.0.0"), "Up to date", true, false, false, ""},
      {UpdateState::available(release), "New Version v2.1.0 Available", true, false, false,
       "availableBanner"},
      {UpdateState::downloading(release, 0.425), "Downloading update (43%)...", false, false, false,
       "downloadingBanner"},
      {UpdateState::installing(release), "Verifying & installing update, relaunching...", false,
       false, true, "installingBanner"},
      {UpdateState::failed("The download failed."), "The download failed.", true, false, false, ""},
  };
  auto& vm = readyModel();
  controller().show(SettingsTab::appearance);
  SoftwareUpdateGroup* group = view().appearancePage()->updateGroup();
  for (const auto& c : cases) {
    // The states are set in turn on the same group, so each case also checks the change from the
    // case before it.
    vm.updateState.set(c.state);
    EXPECT_EQ(group->statusLine()->text().toStdString(), c.line);
    EXPECT_EQ(!group->checkButton()->isHidden(), c.checkButton) << c.line;
    EXPECT_EQ(!group->checkingIndicator()->isHidden(), c.checking) << c.line;
    EXPECT_EQ(!group->installingIndicator()->isHidden(), c.installing) << c.line;
    QWidget* banner = group->visibleBanner();
    // visibleBanner returns null when no banner shows, and that is compared as an empty name.
    EXPECT_EQ(banner ? banner->objectName().toStdString() : "", c.banner) << c.line;
  }
  vm.updateState.set(UpdateState::downloading(release, 0.425));
  // The progress is kept exactly, not rounded as the percentage is.
  EXPECT_DOUBLE_EQ(group->shownProgress(), 0.425);
  vm.updateState.set(UpdateState::failed("x"));
  EXPECT_EQ(group->statusLine()->palette().color(QPalette::WindowText).isValid(), true);
}

TEST_F(SettingsWindowTest, PercentRoundsHalvesAwayFromZero) {
  // 0.425 is 42.5%, rounded up to 43; 0.005 is 0.5%, giving 1; 0.004 is 0.4%, giving 0.
  EXPECT_EQ(SoftwareUpdateGroup::percent(0.425), 43);
  EXPECT_EQ(SoftwareUpdateGroup::percent(0.005), 1);
  EXPECT_EQ(SoftwareUpdateGroup::percent(0.004), 0);
  EXPECT_EQ(SoftwareUpdateGroup::percent(1.0), 100);
}

TEST_F(SettingsWindowTest, UpdateButtonsCallTheViewModel) {
  auto& vm = readyModel();
  controller().show(SettingsTab::appearance);
  SoftwareUpdateGroup* group = view().appearancePage()->updateGroup();
  click(group->checkButton());
  // Check moves the state to checking, and install moves it away from available.
  EXPECT_EQ(vm.updateState().kind, UpdateState::Kind::checking);
  vm.updateState.set(UpdateState::available({.version = "2.1.0"}));
  click(group->installButton());
  EXPECT_NE(vm.updateState().kind, UpdateState::Kind::available);
}

}  // namespace
}  // namespace pellora::testing
