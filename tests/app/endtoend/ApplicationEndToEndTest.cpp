#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/AppBundleWriter.h"
#include "support/FakeApplications.h"
#include "support/HostilePropertyLists.h"
#include "support/PelloraDesktop.h"
#include "support/PrivateSessionBus.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

// 0xRRGGBB as one grey level.
int grey(unsigned long colour) {
  return static_cast<int>(
      (((colour >> 16) & 0xff) * 11 + ((colour >> 8) & 0xff) * 16 + (colour & 0xff) * 5) / 32);
}

using testing::ChildProcess;
using testing::eventually;
using testing::PelloraDesktop;

// The whole program, started from its bundle on a private X server, with its own home folder
// so it never touches the user's files. With `withTray`, an XEmbed system tray runs beside it.
class ApplicationEndToEndTest : public ::testing::Test {
 protected:
  // With `withCompositor`, a compositing manager runs before the program starts; with nothing
  // set on the root window it paints the background a plain grey.
  void start(bool withTray, bool withCompositor = false,
             const std::filesystem::path& standardError = {},
             const std::vector<std::string>& environment = {}) {
    desktop_ = std::make_unique<PelloraDesktop>(
        PelloraDesktop::Options{.program = PELLORA_BUNDLE_EXECUTABLE, .withTray = withTray});
    if (!desktop_->server().running()) {
      GTEST_SKIP() << "No X server could be started (" << desktop_->server().failure() << ")";
    }
    ASSERT_TRUE(desktop_->ready()) << desktop_->failure();
    if (withCompositor) {
      compositor_ = std::make_unique<ChildProcess>(
          "/usr/bin/xcompmgr", std::vector<std::string>{},
          std::vector<std::string>{"DISPLAY=" + desktop_->server().display()});
      ASSERT_TRUE(eventually(10, [&] { return desktop_->compositorRunning(); }))
          << "xcompmgr did not start (scripts/setup.sh installs it)";
    }
    // The process ends through exit() with its objects alive.
    std::vector<std::string> entries{"ASAN_OPTIONS=detect_leaks=0"};
    entries.insert(entries.end(), environment.begin(), environment.end());
    desktop_->startProgram(home_.path(), entries, {}, standardError);
  }

  // The panel is the one large window; the tray icon is small.
  std::optional<PelloraDesktop::WindowBox> panelWindow() const {
    for (const auto& window : desktop_->programWindows()) {
      if (window.width > 100) {
        return window;
      }
    }
    return std::nullopt;
  }
  bool panelShown() const { return panelWindow().has_value(); }
  // The launch makes the panel's window once its first refresh is done; clicks and shortcuts
  // are handled from then on.
  bool panelMade(double seconds = 20) const {
    return eventually(seconds, [&] { return desktop_->hasWindowNamed("Pellora", 101); });
  }
  // Once the open panel holds the pointer, a click in the screen's lower left corner, outside
  // the panel, closes it.
  ::testing::AssertionResult aClickOutsideClosesThePanel() {
    if (!eventually(10, [&] { return desktop_->pointerHeld(); })) {
      return ::testing::AssertionFailure()
             << "the panel never took the pointer (shown: " << panelShown() << ")";
    }
    desktop_->click(5, desktop_->options().screenHeight - 5, 1);
    if (!eventually(10, [&] { return !panelShown(); })) {
      return ::testing::AssertionFailure() << "the panel stays over everything";
    }
    return ::testing::AssertionSuccess();
  }

  // Before the launch has run the shortcut is not registered yet: wait for the warm-up to make
  // the panel's window, then press it.
  bool openWithShortcut() {
    return eventually(20, [&] {
      type({"Alt_L+Super_L+b"});
      return eventually(1, [&] { return panelShown(); });
    });
  }
  int windowCount() const { return static_cast<int>(desktop_->programWindows().size()); }

  void clickAt(const PelloraDesktop::WindowBox& window, int button) {
    desktop_->click(window.centreX(), window.centreY(), button);
  }
  // Each entry a key or a chord ("Alt_L+Super_L+b"), pressed in turn.
  void type(const std::vector<std::string>& keys) {
    for (const auto& chord : keys) {
      std::vector<std::string> names;
      std::istringstream parts(chord);
      for (std::string name; std::getline(parts, name, '+');) {
        names.push_back(name);
      }
      desktop_->pressKeys(names);
    }
  }

  std::optional<ChildProcess::Ending> terminate() { return desktop_->stopProgram(SIGTERM, 20); }

  std::filesystem::path layoutFile() const { return home_ / "data/Pellora/layout.json"; }

  testing::TemporaryDirectory home_;
  std::unique_ptr<PelloraDesktop> desktop_;
  std::unique_ptr<ChildProcess> compositor_;
};

TEST_F(ApplicationEndToEndTest, TrayIconTogglesThePanelAndSigtermCompletesThePendingWrite) {
  start(true);
  if (IsSkipped()) {
    return;
  }
  const auto icon = desktop_->settledTrayIcon(20);
  ASSERT_TRUE(icon.has_value()) << "the tray icon never appeared";
  // The icon comes early in the launch; clicks are handled once the launch has made the panel.
  ASSERT_TRUE(panelMade()) << "the launch never made the panel";

  clickAt(*icon, 1);
  EXPECT_TRUE(eventually(10, [&] { return panelShown(); })) << "a click shows the panel";
  // At once: a second click within the double-click time reaches the open pop-up only as a
  // double click.
  clickAt(*icon, 1);
  EXPECT_TRUE(eventually(10, [&] { return !panelShown(); })) << "a second click hides it";

  // The hidden panel lets go of the keyboard; a shortcut pressed before that goes to it.
  ASSERT_TRUE(eventually(10, [&] { return !desktop_->keyboardHeld(); }));
  type({"Alt_L+Super_L+b"});
  EXPECT_TRUE(eventually(10, [&] { return panelShown(); })) << "the shortcut shows the panel";
  // Keys typed before the open panel holds the keyboard go elsewhere, as they would for a person.
  ASSERT_TRUE(eventually(10, [&] { return desktop_->keyboardHeld(); }));
  type({"Escape"});
  EXPECT_TRUE(eventually(10, [&] { return !panelShown(); })) << "Escape hides it";

  // The menu's fourth command turns the hiding on; the setting is written on the store's queue.
  clickAt(*icon, 3);
  ASSERT_TRUE(eventually(10, [&] { return windowCount() == 2; })) << "the menu opens";
  type({"Down", "Down", "Down", "Down", "Return"});
  ASSERT_TRUE(eventually(10, [&] { return windowCount() == 1; })) << "the menu closes";
  const auto ending = terminate();
  ASSERT_TRUE(ending.has_value()) << "the program did not end";
  EXPECT_EQ(*ending, ChildProcess::kSucceeded);
  ASSERT_TRUE(std::filesystem::exists(layoutFile()));
  EXPECT_NE(testing::readFile(layoutFile()).find("\"isTopBarHidingEnabled\": true"),
            std::string::npos);
}

// trayer's background is light grey whatever the desktop prefers; on a desktop that prefers
// dark, the palette's text is light and would all but vanish there.
TEST_F(ApplicationEndToEndTest, TheStatusIconStandsOutFromTheTraysOwnBackground) {
  testing::PrivateSessionBus bus;
  ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not be started";
  ChildProcess portal("/usr/bin/python3", {PELLORA_TEST_SETTINGS_PORTAL, "1"},
                      {bus.environmentEntry()});
  ASSERT_TRUE(eventually(10, [&] {
    return ChildProcess("/usr/bin/busctl",
                        {"--address=" + bus.address(), "status", "org.freedesktop.portal.Desktop"})
               .waitForEnd(10) == ChildProcess::kSucceeded;
  })) << "the settings portal did not start (python3-gi)";
  start(true, false, {}, {bus.environmentEntry()});
  if (IsSkipped()) {
    return;
  }
  const auto icon = desktop_->settledTrayIcon(20);
  ASSERT_TRUE(icon.has_value()) << "the tray icon never appeared";
  const unsigned long background = desktop_->pixel(icon->x, icon->y);
  // The strongest difference in grey between the icon's pixels and the background.
  const auto contrast = [&] {
    int strongest = 0;
    for (int row = 0; row < icon->height; ++row) {
      for (const unsigned long colour : desktop_->pixelRow(icon->x, icon->y + row, icon->width)) {
        strongest = std::max(strongest, std::abs(grey(colour) - grey(background)));
      }
    }
    return strongest;
  };
  EXPECT_TRUE(eventually(10, [&] { return contrast() >= 128; }))
      << "the icon barely differs from the tray: " << contrast() << " of 255";
}

TEST_F(ApplicationEndToEndTest, WithoutATrayTheShortcutStillOpensThePanel) {
  start(false);
  if (IsSkipped()) {
    return;
  }
  ASSERT_TRUE(openWithShortcut()) << "the shortcut never opened the panel";
  // Keys typed before the open panel holds the keyboard go elsewhere, as they would for a person.
  ASSERT_TRUE(eventually(10, [&] { return desktop_->keyboardHeld(); }));
  type({"Escape"});
  EXPECT_TRUE(eventually(10, [&] { return !panelShown(); }));
  const auto ending = terminate();
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(*ending, ChildProcess::kSucceeded);
}

// The shortcut's keys held longer than the panel's first second of quick grab tries: the
// panel takes the pointer once they are let go, so the next click outside closes it.
TEST_F(ApplicationEndToEndTest, APanelOpenedWithTheShortcutHeldLongStillClosesOnAClickOutside) {
  start(false);
  if (IsSkipped()) {
    return;
  }
  ASSERT_TRUE(panelMade()) << "the launch never made the panel";
  const std::vector<std::string> shortcut{"Alt_L", "Super_L", "b"};
  bool opened = false;
  for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
    desktop_->holdKeys(shortcut);
    opened = eventually(1, [&] { return panelShown(); });
    if (!opened) {
      desktop_->releaseKeys(shortcut);
    }
  }
  ASSERT_TRUE(opened) << "the shortcut never opened the panel";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  desktop_->releaseKeys(shortcut);
  // The panel takes the pointer only once it holds the keyboard, so the click waits for the
  // pointer alone. A probe of the keyboard would take the focus from the panel for a moment, and
  // this process paused in that moment (a busy machine) would close the panel that way.
  EXPECT_TRUE(aClickOutsideClosesThePanel()) << "once the keys were let go";
}

// The toolkit reports the pointer as taken even when another program held it at that moment. A
// panel opened then must still take it once it is free, or a click outside would not close it.
TEST_F(ApplicationEndToEndTest, APanelOpenedWhileAnotherProgramHoldsThePointerTakesItOnceFree) {
  start(false);
  if (IsSkipped()) {
    return;
  }
  ASSERT_TRUE(panelMade()) << "the launch never made the panel";
  ASSERT_TRUE(desktop_->holdPointer());
  const bool opened = openWithShortcut();
  // Past the panel's quick tries: it has taken the keyboard and tried the pointer by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  desktop_->releasePointer();
  ASSERT_TRUE(opened) << "the shortcut never opened the panel";
  EXPECT_TRUE(aClickOutsideClosesThePanel()) << "once the other program let the pointer go";
}

TEST_F(ApplicationEndToEndTest, UnderACompositorTheMarginShowsWhatLiesBehind) {
  start(false, true);
  if (IsSkipped()) {
    return;
  }
  ASSERT_TRUE(openWithShortcut()) << "the shortcut never opened the panel";
  const PelloraDesktop::WindowBox panel = *panelWindow();
  // Half way into the left margin, level with the card's middle.
  const int x = panel.x + 22;
  const int y = panel.centreY();
  unsigned long inMargin = 0;
  // The compositor paints a moment after the window appears.
  EXPECT_TRUE(eventually(5, [&] { return (inMargin = desktop_->pixel(x, y)) != 0; }))
      << "the margin shows black";
  ASSERT_TRUE(eventually(10, [&] { return desktop_->keyboardHeld(); }));
  type({"Escape"});
  ASSERT_TRUE(eventually(10, [&] { return !panelShown(); }));
  unsigned long behind = 0;
  ASSERT_TRUE(eventually(5, [&] { return (behind = desktop_->pixel(x, y)) != 0; }));
  for (const int shift : {0, 8, 16}) {
    EXPECT_NEAR(static_cast<int>((inMargin >> shift) & 0xFF),
                static_cast<int>((behind >> shift) & 0xFF), 24)
        << "the margin holds at most a soft shadow";
  }
}

// SIGHUP arrives when the session or terminal that started the program goes away: the same
// teardown as SIGTERM runs, and the process ends through it.
TEST_F(ApplicationEndToEndTest, SighupEndsTheProgramThroughItsTeardownLikeSigterm) {
  start(false);
  if (IsSkipped()) {
    return;
  }
  ASSERT_TRUE(panelMade(30)) << "the launch never made the panel";
  const auto ending = desktop_->stopProgram(SIGHUP, 20);
  ASSERT_TRUE(ending.has_value()) << "the program did not end";
  EXPECT_EQ(*ending, ChildProcess::kSucceeded);
}

// A program already running from a bundle whose Info.plist nests 100,000 arrays: reading it
// whole would end Pellora at every start.
TEST_F(ApplicationEndToEndTest, ABundleNestedTooDeeplyIsLoggedAsUnreadableAndTheOthersAreListed) {
  const auto apps = home_ / "apps";
  testing::FakeApplications others(apps, "Agent", "com.example.agent.");
  others.start(1);
  others.start(2);
  const auto deep = apps / "Deep.app";
  testing::writeFile(deep / "Contents/Info.plist",
                     testing::HostilePropertyLists::deepBinary(100'000));
  ChildProcess deepProgram(testing::installExecutable(deep, "deep"), {"1000000"});
  const auto log = home_ / "stderr.log";

  start(false, false, log);
  if (IsSkipped()) {
    return;
  }
  // The first refresh lists the running accessory applications and records them in the layout.
  ASSERT_TRUE(eventually(60,
                         [&] {
                           const auto layout = std::filesystem::exists(layoutFile())
                                                   ? testing::readFile(layoutFile())
                                                   : std::string();
                           return layout.find(others.identifier(1)) != std::string::npos &&
                                  layout.find(others.identifier(2)) != std::string::npos;
                         }))
      << "the others were never listed; the program wrote:\n"
      << testing::readFile(log);
  EXPECT_FALSE(desktop_->program().waitForEnd(0).has_value()) << "Pellora still runs";
  const std::string logged = "[Pellora] Unreadable bundle " + deep.string() +
                             ": its Contents/Info.plist is damaged, too large or nested too deeply";
  EXPECT_TRUE(eventually(10, [&] {
    return testing::readFile(log).find(logged) != std::string::npos;
  })) << testing::readFile(log);
  const auto ending = terminate();
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(*ending, ChildProcess::kSucceeded);
}

}  // namespace
}  // namespace pellora
