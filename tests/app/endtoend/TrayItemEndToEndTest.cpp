#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/PrivateSessionBus.h"
#include "support/TemporaryDirectory.h"
#include "support/XvfbServer.h"

// Last: the X11 headers define macros (None, Bool, Status) that other headers use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace pellora {
namespace {

using testing::ChildProcess;
using testing::eventually;

// The test item's pictures are squares of one pure colour, so its tile is the spot of that
// colour in the panel.
enum class Pure { red, green, blue };
constexpr int kChannelMinimum = 200;
constexpr int kOtherMaximum = 60;
// A tile's icon is tens of pixels wide; a few green pixels elsewhere are no tile.
constexpr int kLeastTilePixels = 100;
constexpr auto kSettleDelay = std::chrono::milliseconds(800);

struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

struct Point {
  int x = 0, y = 0;
};

// XDestroyImage is a macro, so it cannot be handed over as a function.
struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// Xlib's own handler ends the process on any error; a failed read here just finds nothing.
int ignoreError(Display*, XErrorEvent*) {
  return 0;
}

bool isPure(Pure colour, int red, int green, int blue) {
  const int channels[] = {red, green, blue};
  const int wanted = static_cast<int>(colour);
  for (int channel = 0; channel < 3; ++channel) {
    if (channel == wanted ? channels[channel] < kChannelMinimum
                          : channels[channel] > kOtherMaximum) {
      return false;
    }
  }
  return true;
}

// The centre of the pixels of `colour` in `wanted` of the screen, read from the X server. A
// window may reach beyond the screen; only the part on it is read.
std::optional<Point> centreOf(Pure colour, const std::string& display, const Area& wanted) {
  XSetErrorHandler(ignoreError);
  std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(display.c_str()),
                                                         XCloseDisplay);
  if (!connection) {
    return std::nullopt;
  }
  const int screen = DefaultScreen(connection.get());
  Area area;
  area.x = std::max(0, wanted.x);
  area.y = std::max(0, wanted.y);
  area.width = std::min(wanted.x + wanted.width, DisplayWidth(connection.get(), screen)) - area.x;
  area.height =
      std::min(wanted.y + wanted.height, DisplayHeight(connection.get(), screen)) - area.y;
  if (area.width <= 0 || area.height <= 0) {
    return std::nullopt;
  }
  std::unique_ptr<XImage, ImageDeleter> image(XGetImage(
      connection.get(), DefaultRootWindow(connection.get()), area.x, area.y,
      static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes, ZPixmap));
  if (!image) {
    return std::nullopt;
  }
  long count = 0, sumX = 0, sumY = 0;
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const unsigned long pixel = XGetPixel(image.get(), x, y);
      const int red = static_cast<int>((pixel & image->red_mask) >> 16);
      const int green = static_cast<int>((pixel & image->green_mask) >> 8);
      const int blue = static_cast<int>(pixel & image->blue_mask);
      if (isPure(colour, red, green, blue)) {
        ++count;
        sumX += x;
        sumY += y;
      }
    }
  }
  if (count < kLeastTilePixels) {
    return std::nullopt;
  }
  return Point{area.x + static_cast<int>(sumX / count), area.y + static_cast<int>(sumY / count)};
}

// The whole program on a private X server and a private session bus, where it is the tray
// watcher and host; a tray item published on that bus appears in its panel.
class TrayItemEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.running()) {
      GTEST_SKIP() << "No X server could be started (" << server_.failure() << ")";
    }
    ASSERT_TRUE(bus_.isRunning()) << "dbus-daemon could not be started";
    app_ = std::make_unique<ChildProcess>(
        PELLORA_BUNDLE_EXECUTABLE, std::vector<std::string>{},
        std::vector<std::string>{"DISPLAY=" + server_.display(), "QT_QPA_PLATFORM=xcb",
                                 bus_.environmentEntry(), "HOME=" + home_.path().string(),
                                 "XDG_DATA_HOME=" + (home_ / "data").string(),
                                 "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                                 "XDG_RUNTIME_DIR=" + (home_ / "runtime").string(),
                                 // The process ends through exit() with its objects alive.
                                 "ASAN_OPTIONS=detect_leaks=0"});
  }

  std::string output(const std::string& command) const {
    const std::string line = "DISPLAY=" + server_.display() + " " + bus_.environmentEntry() + " " +
                             command + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(line.c_str(), "r"), pclose);
    std::string text;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get())) {
      text += buffer;
    }
    return text;
  }

  bool watcherOnTheBus() const {
    return output(
               "dbus-send --session --print-reply --dest=org.freedesktop.DBus "
               "/org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner "
               "string:org.kde.StatusNotifierWatcher")
               .find("boolean true") != std::string::npos;
  }

  // The panel: the program's one large window that is mapped now.
  std::optional<Area> panel() const {
    std::istringstream ids(
        output("xdotool search --onlyvisible --pid " + std::to_string(app_->pid())));
    std::string id;
    while (ids >> id) {
      std::istringstream shell(output("xdotool getwindowgeometry --shell " + id));
      Area area;
      std::string line;
      while (std::getline(shell, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
          continue;
        }
        const auto key = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "X") {
          area.x = value;
        } else if (key == "Y") {
          area.y = value;
        } else if (key == "WIDTH") {
          area.width = value;
        } else if (key == "HEIGHT") {
          area.height = value;
        }
      }
      if (area.width > 100) {
        return area;
      }
    }
    return std::nullopt;
  }

  // Opens the panel with the shortcut (again, until the launch has registered it) and finds
  // the test item's tile in it.
  std::optional<Point> tileInOpenPanel(Pure colour = Pure::green) {
    std::optional<Point> tile;
    eventually(30, [&] {
      auto shown = panel();
      if (!shown) {
        server_.runClient({"xdotool", "key", "alt+super+b"}, 10);
        eventually(2, [&] { return (shown = panel()).has_value(); });
      }
      return shown && (tile = centreOf(colour, server_.display(), *shown)).has_value();
    });
    return tile;
  }

  std::unique_ptr<ChildProcess> startItem(const std::vector<std::string>& options) {
    std::vector<std::string> arguments{"--events", events().string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    auto item = std::make_unique<ChildProcess>(PELLORA_TEST_TRAY_ITEM, arguments,
                                               std::vector<std::string>{bus_.environmentEntry()});
    EXPECT_TRUE(eventually(10, [&] { return hasEvent("ready"); })) << "the item never started";
    return item;
  }

  bool hasEvent(const std::string& line) const {
    if (!std::filesystem::exists(events())) {
      return false;
    }
    std::istringstream lines(testing::readFile(events()));
    std::string each;
    while (std::getline(lines, each)) {
      if (each == line) {
        return true;
      }
    }
    return false;
  }

  std::string eventLines() const {
    return std::filesystem::exists(events()) ? testing::readFile(events()) : std::string();
  }
  std::filesystem::path events() const { return home_ / "item-events"; }

  XvfbServer server_;
  testing::PrivateSessionBus bus_;
  testing::TemporaryDirectory home_;
  std::unique_ptr<ChildProcess> app_;
};

TEST_F(TrayItemEndToEndTest, AnItemAppearsInThePanelAndClickingItsTileActivatesItThere) {
  // Items register with the watcher when they start, so the program must serve it first.
  ASSERT_TRUE(eventually(60, [&] { return watcherOnTheBus(); }))
      << "the program never became the tray watcher";
  auto item = startItem({"--id", "end-to-end-item", "--title", "End To End", "--icon-name",
                         "not-installed-anywhere", "--pixmap", "sizes"});

  // A person clicks once the panel has settled; a press in its first moments is lost and leaves
  // it open, so a lost click is tried again on the still open panel.
  std::optional<Point> tile;
  std::string activation;
  const bool activated = eventually(60, [&] {
    tile = tileInOpenPanel();
    if (!tile) {
      return false;
    }
    std::this_thread::sleep_for(kSettleDelay);
    server_.runClient(
        {"xdotool", "mousemove", std::to_string(tile->x), std::to_string(tile->y), "click", "1"},
        10);
    activation = "Activate " + std::to_string(tile->x) + " " + std::to_string(tile->y);
    return eventually(3, [&] { return hasEvent(activation); });
  });
  ASSERT_TRUE(tile.has_value()) << "the item's tile never showed in the panel";
  EXPECT_TRUE(activated) << "the item was not activated at the tile (" << activation
                         << "); it received: " << eventLines();

  // Its owner quits without a word: the tile goes with it.
  item.reset();
  EXPECT_TRUE(eventually(20, [&] {
    auto shown = panel();
    if (!shown) {
      server_.runClient({"xdotool", "key", "alt+super+b"}, 10);
      eventually(2, [&] { return (shown = panel()).has_value(); });
    }
    return shown && !centreOf(Pure::green, server_.display(), *shown).has_value();
  })) << "the tile stayed after its item's owner quit";
}

// A tray item's icon is its live state: the open panel shows the new one as soon as the item
// says it changed, without being opened again.
TEST_F(TrayItemEndToEndTest, TheOpenPanelShowsAnItemsNewIconAsSoonAsItChanges) {
  ASSERT_TRUE(eventually(60, [&] { return watcherOnTheBus(); }))
      << "the program never became the tray watcher";
  auto item = startItem({"--id", "changing-item", "--title", "Changing", "--icon-name",
                         "not-installed-anywhere", "--pixmap", "changing"});
  ASSERT_TRUE(tileInOpenPanel(Pure::red).has_value()) << "the item's red tile never showed";

  item->sendSignal(SIGHUP);
  EXPECT_TRUE(eventually(10, [&] {
    const auto shown = panel();
    return shown && centreOf(Pure::blue, server_.display(), *shown).has_value() &&
           !centreOf(Pure::red, server_.display(), *shown).has_value();
  })) << "the open panel kept the old icon";
  EXPECT_TRUE(panel().has_value()) << "and it stayed open";
}

}  // namespace
}  // namespace pellora
