#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/layout/UserLayoutConfig.h"
#include "support/ChildProcess.h"
#include "support/PrivateSessionBus.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

using testing::ChildProcess;
using testing::eventually;

constexpr const char* kSocket = "pellora-test";
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
// The program as a person starts it on a Wayland desktop: Weston's headless backend, drawing
// with its CPU renderer so that its screen can be read back, and a private session bus. There is
// no tray and no global shortcut here; later starts of the program reach the running one.
class WaylandEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.isRunning()) << "dbus-daemon could not be started";
    std::filesystem::create_directories(runtime());
    std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all);
    compositor_ = std::make_unique<ChildProcess>(
        "/usr/bin/weston",
        std::vector<std::string>{"--backend=headless-backend.so", "--use-pixman", "--debug",
                                 std::string("--socket=") + kSocket,
                                 "--width=" + std::to_string(kScreenWidth),
                                 "--height=" + std::to_string(kScreenHeight)},
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime().string(),
                                 "WAYLAND_DISPLAY=", "DISPLAY="},
        home_ / "weston.log");
    ASSERT_TRUE(eventually(20, [&] { return std::filesystem::exists(runtime() / kSocket); }))
        << "weston did not start (scripts/setup.sh installs it)";
  }

  std::filesystem::path runtime() const { return home_ / "runtime"; }

  std::vector<std::string> environment() const {
    return {"HOME=" + home_.path().string(),
            "XDG_DATA_HOME=" + (home_ / "data").string(),
            "XDG_CONFIG_HOME=" + (home_ / "config").string(),
            "XDG_RUNTIME_DIR=" + runtime().string(),
            std::string("WAYLAND_DISPLAY=") + kSocket,
            "QT_QPA_PLATFORM=wayland",
            "DISPLAY=",
            bus_.environmentEntry(),
            "ASAN_OPTIONS=detect_leaks=0"};
  }

  std::optional<ChildProcess::Ending> startAgain(const std::string& option) const {
    return ChildProcess(PELLORA_BUNDLE_EXECUTABLE, {option}, environment()).waitForEnd(20);
  }

  // Whether the program owns its name on the session bus: it holds the session then.
  bool reachable() const {
    ChildProcess status("/usr/bin/busctl",
                        {"--address=" + bus_.address(), "status", "com.quorlin.Pellora"});
    return status.waitForEnd(10) == ChildProcess::kSucceeded;
  }

  // The colour at the middle of the screen, where the compositor places the panel, from a
  // screenshot the compositor takes.
  std::optional<QRgb> screenCentre() {
    const auto folder = home_ / ("shot" + std::to_string(++shots_));
    std::filesystem::create_directories(folder);
    ChildProcess shooter("/bin/sh",
                         {"-c", "cd '" + folder.string() + "' && exec weston-screenshooter"},
                         environment());
    if (shooter.waitForEnd(20) != ChildProcess::kSucceeded) {
      return std::nullopt;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const QImage image(QString::fromStdString(entry.path().string()));
      if (!image.isNull()) {
        return image.pixel(image.width() / 2, image.height() / 2);
      }
    }
    return std::nullopt;
  }

  // The colour at the screen's middle with nothing of the program shown. The compositor's shell
  // fades the desktop's background in: the desktop is what two screenshots in a row agree on.
  std::optional<QRgb> steadyDesktop() {
    std::optional<QRgb> desktop, previous;
    const bool steady = eventually(20, [&] {
      previous = std::exchange(desktop, screenCentre());
      return desktop && desktop == previous && qGray(*desktop) > 0;
    });
    return steady ? desktop : std::nullopt;
  }

  bool logSays(const std::string& words) const {
    return testing::readFile(home_ / "program.log").find(words) != std::string::npos;
  }

  // The service and path of the program's item, once a host lists it (see the host's script).
  std::optional<std::pair<std::string, std::string>> listedItemOf(pid_t program) const {
    std::istringstream listed(testing::readFile(home_ / "listed"));
    pid_t pid = 0;
    std::string service, path;
    while (listed >> pid >> service >> path) {
      if (pid == program) {
        return std::pair{service, path};
      }
    }
    return std::nullopt;
  }

  testing::TemporaryDirectory home_;
  testing::PrivateSessionBus bus_;
  std::unique_ptr<ChildProcess> compositor_;
  int shots_ = 0;
};

TEST_F(WaylandEndToEndTest, LaterStartsShowAndHideThePanelAndQuitEndsTheProgram) {
  const std::optional<QRgb> desktop = steadyDesktop();
  ASSERT_TRUE(desktop.has_value())
      << "weston-screenshooter took no steady screenshot of the desktop";
  const auto layout = home_ / "data/Pellora/layout.json";
  testing::writeFile(layout, UserLayoutConfig().encoded());
  ChildProcess program(PELLORA_BUNDLE_EXECUTABLE, {}, environment(), home_ / "program.log");

  // Started before the program holds the session, a later start would be the program itself.
  ASSERT_TRUE(eventually(30, [&] { return reachable(); }))
      << "the program did not start natively: " << testing::readFile(home_ / "program.log");
  ASSERT_EQ(startAgain("--toggle-panel"), ChildProcess::kSucceeded);
  EXPECT_TRUE(eventually(10, [&] { return screenCentre() != desktop; }))
      << "--toggle-panel shows the panel";
  ASSERT_EQ(startAgain("--toggle-panel"), ChildProcess::kSucceeded);
  EXPECT_TRUE(eventually(10, [&] { return screenCentre() == desktop; })) << "and again hides it";

  ASSERT_EQ(startAgain("--quit"), ChildProcess::kSucceeded);
  EXPECT_EQ(program.waitForEnd(20), ChildProcess::kSucceeded) << "the program ends as asked";
  EXPECT_TRUE(UserLayoutConfig::decode(testing::readFile(layout)).has_value())
      << "the layout file holds a whole layout at the end";
}

TEST_F(WaylandEndToEndTest, ATrayHostThatStartsLaterShowsTheStatusIconAndItsClickOpensThePanel) {
  const std::optional<QRgb> desktop = steadyDesktop();
  ASSERT_TRUE(desktop.has_value())
      << "weston-screenshooter took no steady screenshot of the desktop";
  ChildProcess program(PELLORA_BUNDLE_EXECUTABLE, {}, environment(), home_ / "program.log");
  ASSERT_TRUE(eventually(30, [&] { return logSays("Nothing on this desktop shows"); }))
      << testing::readFile(home_ / "program.log");

  ChildProcess host("/usr/bin/python3",
                    {PELLORA_TEST_STATUS_NOTIFIER_HOST, (home_ / "listed").string()},
                    environment());
  std::optional<std::pair<std::string, std::string>> item;
  ASSERT_TRUE(eventually(20, [&] { return (item = listedItemOf(program.pid())).has_value(); }))
      << "the late host was never given the status icon";
  EXPECT_TRUE(eventually(10, [&] { return logSays("A tray appeared: the status icon is shown"); }));

  ChildProcess click("/usr/bin/busctl",
                     {"--address=" + bus_.address(), "call", item->first, item->second,
                      "org.kde.StatusNotifierItem", "Activate", "ii", "0", "0"});
  ASSERT_EQ(click.waitForEnd(10), ChildProcess::kSucceeded);
  EXPECT_TRUE(eventually(10, [&] { return screenCentre() != desktop; }))
      << "a click on the icon shows the panel";
}

}  // namespace
}  // namespace pellora
