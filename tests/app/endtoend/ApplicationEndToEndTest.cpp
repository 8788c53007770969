#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TemporaryDirectory.h"
#include "support/XvfbServer.h"

// X11 headers after the others: they define macros that clash with common names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace pellora {
namespace {

using testing::ChildProcess;
using testing::eventually;

struct ScreenFrame {
  int x = 0, y = 0, width = 0, height = 0;
};

// The whole program, started from its bundle on a private X server, with its own home folder
// so it never touches the user's files. With `withTray`, an XEmbed system tray runs beside it.
class ApplicationEndToEndTest : public ::testing::Test {
 protected:
  void start(bool withTray) {
    if (!server_.running()) {
      GTEST_SKIP() << "No X server could be started (" << server_.failure() << ")";
    }
    if (withTray) {
      tray_ = std::make_unique<ChildProcess>(
          "/usr/bin/trayer",
          std::vector<std::string>{"--edge", "top", "--align", "right", "--widthtype", "request",
                                   "--height", "24"},
          std::vector<std::string>{"DISPLAY=" + server_.display()});
      ASSERT_TRUE(eventually(10, [&] {
        return client({"xdotool", "search", "--class", "trayer"}) == 0;
      })) << "trayer did not start (scripts/setup.sh installs it)";
    }
    app_ = std::make_unique<ChildProcess>(
        PELLORA_BUNDLE_EXECUTABLE, std::vector<std::string>{},
        std::vector<std::string>{"DISPLAY=" + server_.display(), "QT_QPA_PLATFORM=xcb",
                                 "HOME=" + home_.path().string(),
                                 "XDG_DATA_HOME=" + (home_ / "data").string(),
                                 "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                                 // The process ends through exit() with its objects alive.
                                 "ASAN_OPTIONS=detect_leaks=0"});
  }

  // A compositing manager, before the program starts; with nothing set on the root window it
  // paints the background a plain grey.
  void startCompositor() {
    compositor_ =
        std::make_unique<ChildProcess>("/usr/bin/xcompmgr", std::vector<std::string>{},
                                       std::vector<std::string>{"DISPLAY=" + server_.display()});
    ASSERT_TRUE(eventually(10, [&] {
      const auto display = openDisplay();
      return display &&
             XGetSelectionOwner(display.get(), XInternAtom(display.get(), "_NET_WM_CM_S0", False));
    })) << "xcompmgr did not start (scripts/setup.sh installs it)";
  }

  std::unique_ptr<Display, int (*)(Display*)> openDisplay() const {
    return {XOpenDisplay(server_.display().c_str()), XCloseDisplay};
  }

  // The screen's colour at a point, as 0xRRGGBB.
  unsigned long screenPixel(int x, int y) const {
    const auto display = openDisplay();
    if (!display) {
      return 0;
    }
    XImage* image =
        XGetImage(display.get(), DefaultRootWindow(display.get()), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) {
      return 0;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  std::optional<ScreenFrame> panelWindow() const {
    for (const auto& window : visibleWindows()) {
      if (window.width > 100) {
        return window;
      }
    }
    return std::nullopt;
  }

  int client(const std::vector<std::string>& arguments) const {
    return server_.runClient(arguments, 10);
  }

  std::string output(const std::string& command) const {
    const std::string line = "DISPLAY=" + server_.display() + " " + command + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(line.c_str(), "r"), pclose);
    std::string text;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get())) {
      text += buffer;
    }
    return text;
  }

  // The program's windows that are mapped now.
  std::vector<ScreenFrame> visibleWindows() const {
    std::vector<ScreenFrame> windows;
    std::istringstream ids(
        output("xdotool search --onlyvisible --pid " + std::to_string(app_->pid())));
    std::string id;
    while (ids >> id) {
      std::istringstream shell(output("xdotool getwindowgeometry --shell " + id));
      ScreenFrame window;
      std::string line;
      while (std::getline(shell, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
          continue;
        }
        const auto key = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "X")
          window.x = value;
        if (key == "Y")
          window.y = value;
        if (key == "WIDTH")
          window.width = value;
        if (key == "HEIGHT")
          window.height = value;
      }
      windows.push_back(window);
    }
    return windows;
  }

  // The panel is the one large window; the tray icon is small.
  bool panelShown() const { return panelWindow().has_value(); }
  std::optional<ScreenFrame> trayIcon() const {
    for (const auto& window : visibleWindows()) {
      if (window.width > 0 && window.width <= 64) {
        return window;
      }
    }
    return std::nullopt;
  }
  int windowCount() const { return static_cast<int>(visibleWindows().size()); }

  void clickAt(const ScreenFrame& window, int button) {
    ASSERT_EQ(
        client({"xdotool", "mousemove", std::to_string(window.x + window.width / 2),
                std::to_string(window.y + window.height / 2), "click", std::to_string(button)}),
        0);
  }
  void type(const std::vector<std::string>& keys) {
    std::vector<std::string> command{"xdotool", "key"};
    command.insert(command.end(), keys.begin(), keys.end());
    ASSERT_EQ(client(command), 0);
  }

  std::filesystem::path layoutFile() const { return home_ / "data/Pellora/layout.json"; }

  XvfbServer server_;
  testing::TemporaryDirectory home_;
  std::unique_ptr<ChildProcess> tray_;
  std::unique_ptr<ChildProcess> compositor_;
  std::unique_ptr<ChildProcess> app_;
};

TEST_F(ApplicationEndToEndTest, TrayIconTogglesThePanelAndSigtermCompletesThePendingWrite) {
  start(true);
  if (IsSkipped()) {
    return;
  }
  std::optional<ScreenFrame> icon;
  ASSERT_TRUE(eventually(20, [&] { return (icon = trayIcon()).has_value(); }))
      << "the tray icon never appeared";

  clickAt(*icon, 1);
  EXPECT_TRUE(eventually(10, [&] { return panelShown(); })) << "a click shows the panel";
  // At once: a second click within the double-click time reaches the open pop-up only as a
  // double click.
  clickAt(*icon, 1);
  EXPECT_TRUE(eventually(10, [&] { return !panelShown(); })) << "a second click hides it";

  type({"alt+super+b"});
  EXPECT_TRUE(eventually(10, [&] { return panelShown(); })) << "the shortcut shows the panel";
  type({"Escape"});
  EXPECT_TRUE(eventually(10, [&] { return !panelShown(); })) << "Escape hides it";

  // The menu's fourth command turns the hiding on; the setting is written on the store's queue.
  clickAt(*icon, 3);
  ASSERT_TRUE(eventually(10, [&] { return windowCount() == 2; })) << "the menu opens";
  type({"Down", "Down", "Down", "Down", "Return"});
  ASSERT_TRUE(eventually(10, [&] { return windowCount() == 1; })) << "the menu closes";
  app_->sendSignal(SIGTERM);
  const auto ending = app_->waitForEnd(20);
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
    type({"alt+super+b"});
    return eventually(1, [&] { return panelShown(); });
  })) << "the shortcut never opened the panel";
  type({"Escape"});
  EXPECT_TRUE(eventually(10, [&] { return !panelShown(); }));
  app_->sendSignal(SIGTERM);
  const auto ending = app_->waitForEnd(20);
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(*ending, (ChildProcess::Ending{.exited = true, .status = 0}));
}

TEST_F(ApplicationEndToEndTest, UnderACompositorTheMarginShowsWhatLiesBehind) {
  startCompositor();
  start(false);
  if (IsSkipped()) {
    return;
  }
  ASSERT_TRUE(eventually(20, [&] {
    type({"alt+super+b"});
    return eventually(1, [&] { return panelShown(); });
  })) << "the shortcut never opened the panel";
  const ScreenFrame panel = *panelWindow();
  // Half way into the left margin, level with the card's middle.
  const int x = panel.x + 22;
  const int y = panel.y + panel.height / 2;
  unsigned long inMargin = 0;
  // The compositor paints a moment after the window appears.
  EXPECT_TRUE(eventually(5, [&] { return (inMargin = screenPixel(x, y)) != 0; }))
      << "the margin shows black";
  type({"Escape"});
  ASSERT_TRUE(eventually(10, [&] { return !panelShown(); }));
  unsigned long behind = 0;
  ASSERT_TRUE(eventually(5, [&] { return (behind = screenPixel(x, y)) != 0; }))
      << "the compositor paints the screen";
  for (const int shift : {0, 8, 16}) {
    EXPECT_NEAR(static_cast<int>((inMargin >> shift) & 0xFF),
                static_cast<int>((behind >> shift) & 0xFF), 24)
        << "the margin holds at most a soft shadow";
  }
}

}  // namespace
}  // namespace pellora
