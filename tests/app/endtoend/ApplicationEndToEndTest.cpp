#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/PelloraDesktop.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

using testing::ChildProcess;
using testing::eventually;
using testing::PelloraDesktop;

constexpr auto kSecondClickDelay = std::chrono::milliseconds(800);

// The whole program, started from its bundle on a private X server, with its own home folder
// so it never touches the user's files. With `withTray`, an XEmbed system tray runs beside it.
class ApplicationEndToEndTest : public ::testing::Test {
 protected:
  void start(bool withTray) {
    desktop_ = std::make_unique<PelloraDesktop>(
        PelloraDesktop::Options{.program = PELLORA_BUNDLE_EXECUTABLE, .withTray = withTray});
    if (!desktop_->server().running()) {
      GTEST_SKIP() << "No X server could be started (" << desktop_->server().failure() << ")";
    }
    ASSERT_TRUE(desktop_->ready()) << desktop_->failure();
    // The process ends through exit() with its objects alive.
    desktop_->startProgram(home_.path(), {"ASAN_OPTIONS=detect_leaks=0"});
  }

  // The panel is the one large window; the tray icon is small.
  bool panelShown() const {
    for (const auto& window : desktop_->programWindows()) {
      if (window.width > 100) {
        return true;
      }
    }
    return false;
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
};

TEST_F(ApplicationEndToEndTest, TrayIconTogglesThePanelAndSigtermCompletesThePendingWrite) {
  start(true);
  if (IsSkipped()) {
    return;
  }
  std::optional<PelloraDesktop::WindowBox> icon;
  ASSERT_TRUE(eventually(20, [&] { return (icon = desktop_->trayIcon()).has_value(); }))
      << "the tray icon never appeared";
  // The icon comes early in the launch; clicks are handled once the launch has made the panel.
  ASSERT_TRUE(eventually(20, [&] { return desktop_->hasWindowNamed("Pellora", 101); }))
      << "the launch never made the panel";

  clickAt(*icon, 1);
  EXPECT_TRUE(eventually(10, [&] { return panelShown(); })) << "a click shows the panel";
  // A person's second click comes well after the panel appeared; a press in the first moments,
  // before the panel holds the pointer, is lost and leaves it open.
  std::this_thread::sleep_for(kSecondClickDelay);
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
  EXPECT_EQ(*ending, (ChildProcess::Ending{.exited = true, .status = 0}));
  ASSERT_TRUE(std::filesystem::exists(layoutFile()));
  EXPECT_NE(testing::readFile(layoutFile()).find("\"isTopBarHidingEnabled\": true"),
            std::string::npos);
}

TEST_F(ApplicationEndToEndTest, WithoutATrayTheShortcutStillOpensThePanel) {
  start(false);
  if (IsSkipped()) {
    return;
  }
  // Before the launch has run the shortcut is not registered yet: wait for the warm-up to make
  // the panel's window, then press it.
  ASSERT_TRUE(eventually(20, [&] {
    type({"Alt_L+Super_L+b"});
    return eventually(1, [&] { return panelShown(); });
  })) << "the shortcut never opened the panel";
  // Keys typed before the open panel holds the keyboard go elsewhere, as they would for a person.
  ASSERT_TRUE(eventually(10, [&] { return desktop_->keyboardHeld(); }));
  type({"Escape"});
  EXPECT_TRUE(eventually(10, [&] { return !panelShown(); }));
  const auto ending = terminate();
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(*ending, (ChildProcess::Ending{.exited = true, .status = 0}));
}

}  // namespace
}  // namespace pellora
