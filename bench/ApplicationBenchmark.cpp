// The whole program under a private Xvfb (640 x 480, no compositor, no tray), started from its
// bundle with a temporary home folder. Reported:
// - StartToFirstRefresh: process start until the panel's window exists; the launch makes it only
//   after the first refresh and the icon warm-up, so this bounds the first refresh from above.
// - ShortcutToPanelPainted/first and /later: Alt+Super+B pressed (XTest) until the card's
//   centre shows the card's colour on the screen.
// - ResidentMemory: resident set after start and after 1,000 open/close cycles (target at most
//   40 MB, growth within 1 MB).
// - IdleWakeups: context switches per second of all the program's threads over 10 s with the
//   panel closed (target at most 1).
// - TrayLabelTicking: with a tray item on a private bus whose label changes ten times a second,
//   the program's context switches and processor time per change over 10 s, panel closed
//   (target at most 2 and 0.3 ms).
// - TrayItemsWithLargePixmaps: the resident set with 50 tray items of fifteen large pictures
//   each, listed and drawn in the panel, against idle (target at most 10 MB above).
// - ShortcutToPanelPaintedWith/N and MenuToSettingsShownWith/N (1280 x 800, with a tray): with N
//   accessory applications running, 100 openings each of the panel by shortcut until its card
//   paints, and of the settings window from the status menu (a click on its row) until the
//   window is mapped and its sidebar painted.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/FakeApplications.h"
#include "support/PelloraDesktop.h"
#include "support/PrivateSessionBus.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

using Clock = std::chrono::steady_clock;
using testing::PelloraDesktop;

// The card of the 348-point panel opens at the top right: 10 from the right edge, 6 from the top.
// The probe looks near its top left corner, clear of the rounding and of the centred title.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kProbeY = 6 + 24;
constexpr double kTimeout = 20;
// Room for the settings window (836 x 600).
constexpr int kLargeWidth = 1280;
constexpr int kLargeHeight = 800;
// The settings window's sidebar, light over the black root window once painted.
constexpr int kSidebarX = 100, kSidebarY = 300;
// The status menu's settings row, from the menu's top left corner. It is clicked: keys would
// count from whichever row the pointer made current when the menu opened under it.
constexpr int kMenuRowX = 60;
constexpr int kMenuSettingsRowY = 33;

// The median and 95th percentile of the iterations' times, as counters in milliseconds (the
// benchmark library reports the mean only).
void reportSpread(benchmark::State& state, std::vector<double> times) {
  if (times.empty()) {
    return;
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2] * 1000;
  state.counters["p95_ms"] = times[(times.size() * 95 + 99) / 100 - 1] * 1000;
}

double seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

bool waitFor(const std::function<bool()>& condition, double limit = kTimeout) {
  const auto start = Clock::now();
  while (seconds(start) < limit) {
    if (condition()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return false;
}

// One try at an opening: `started` is set when the timed part begins.
enum class Attempt { opened, lost, broken };

// Up to three tries at an opening; a lost one is counted and made again. The time is that of the
// try that opened; nothing when none did or one could not even be made.
std::optional<double> timeOpening(const std::function<Attempt(Clock::time_point& started)>& attempt,
                                  int& lost) {
  constexpr int kTries = 3;
  for (int tries = 0; tries < kTries; ++tries) {
    Clock::time_point started = Clock::now();
    switch (attempt(started)) {
      case Attempt::opened:
        return seconds(started);
      case Attempt::broken:
        return std::nullopt;
      case Attempt::lost:
        ++lost;
    }
  }
  return std::nullopt;
}

// Keeps an opening's time as the iteration's; without one, ends the benchmark with `failure`.
bool recordOpening(benchmark::State& state, std::vector<double>& times,
                   std::optional<double> opening, const char* failure) {
  if (!opening) {
    state.SkipWithError(failure);
    return false;
  }
  times.push_back(*opening);
  state.SetIterationTime(*opening);
  return true;
}

// A running program on its own display (see PelloraDesktop), optionally with a tray and running
// accessory applications.
class RunningApplication {
 public:
  explicit RunningApplication(int applications = 0, bool withTray = false, int width = kScreenWidth,
                              int height = kScreenHeight,
                              const std::vector<std::string>& environment = {})
      : desktop_({.program = PELLORA_BUNDLE_EXECUTABLE,
                  .screenWidth = width,
                  .screenHeight = height,
                  .withTray = withTray}),
        applications_(home_ / "Applications", "Bench Agent", "com.example.bench.agent"),
        probeX_(width - 10 - 348 + 24) {
    if (!desktop_.ready()) {
      return;
    }
    for (int index = 0; index < applications; ++index) {
      applications_.start(index);
    }
    started_ = Clock::now();
    desktop_.startProgram(home_.path(), environment);
  }

  bool ok() const { return desktop_.ready() && desktop_.hasProgram(); }
  Clock::time_point started() const { return started_; }
  PelloraDesktop& desktop() { return desktop_; }

  // The panel's window exists once the launch has warmed it up.
  bool panelWindowExists() const { return desktop_.hasWindowNamed("Pellora", 101); }

  bool panelPainted() const {
    return (desktop_.pixel(probeX_, kProbeY) & 0xFF) > 0x80;  // the light card over black
  }

  void pressShortcut() { desktop_.pressKeys({"Alt_L", "Super_L", "b"}); }
  void pressEscape() { desktop_.pressKeys({"Escape"}); }
  // Closes the open panel with Escape once it holds the keyboard and waits until it is gone.
  void closePanel() {
    waitFor([&] { return keyboardHeld(); });
    pressEscape();
    waitFor([&] { return !panelPainted(); });
  }

  // Opens the panel with the shortcut until it paints (the shortcut is registered during the
  // launch, after the process started).
  bool openOnce() {
    pressShortcut();
    return waitFor([&] { return panelPainted(); }, 2);
  }
  // Whether some client holds the keyboard: the open panel does, once the shortcut's own key grab
  // has ended. Keys typed before that go elsewhere, as they would for a person.
  bool keyboardHeld() const { return desktop_.keyboardHeld(); }

  // Nothing when the panel opened and closed again, else the step that did not happen.
  // Presses that did not open the panel (seen under heavy load with rapid synthetic input); the
  // cycle presses again, and the count is reported.
  int lostPresses = 0;

  const char* cycle() {
    constexpr int kPresses = 3;
    constexpr double kPressTimeout = 2;
    bool opened = false;
    for (int press = 0; press < kPresses && !opened; ++press) {
      pressShortcut();
      opened = waitFor([&] { return panelPainted(); }, kPressTimeout);
      lostPresses += opened ? 0 : 1;
    }
    if (!opened) {
      return "the panel did not open";
    }
    if (!waitFor([&] { return keyboardHeld(); })) {
      return "the panel did not take the keyboard";
    }
    pressEscape();
    return waitFor([&] { return !panelPainted(); }) ? nullptr : "the panel did not close";
  }

  double residentMegabytes() const { return desktop_.residentMegabytes(); }
  double cpuSeconds() const { return desktop_.cpuSeconds(); }
  long long contextSwitches() const { return desktop_.contextSwitches(); }

 private:
  testing::TemporaryDirectory home_;
  PelloraDesktop desktop_;
  testing::FakeApplications applications_;
  Clock::time_point started_;
  int probeX_;
};

void BM_StartToFirstRefresh(benchmark::State& state) {
  for (auto _ : state) {
    RunningApplication app;
    if (!app.ok() || !waitFor([&] { return app.panelWindowExists(); })) {
      state.SkipWithError("the program did not start on Xvfb");
      return;
    }
    state.SetIterationTime(seconds(app.started()));
  }
}
BENCHMARK(BM_StartToFirstRefresh)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ShortcutToPanelPaintedFirst(benchmark::State& state) {
  for (auto _ : state) {
    RunningApplication app;
    if (!app.ok() || !waitFor([&] { return app.panelWindowExists(); })) {
      state.SkipWithError("the program did not start on Xvfb");
      return;
    }
    const auto pressed = Clock::now();
    if (!waitFor([&] { return app.openOnce(); })) {
      state.SkipWithError("the shortcut never opened the panel");
      return;
    }
    state.SetIterationTime(seconds(pressed));
  }
}
BENCHMARK(BM_ShortcutToPanelPaintedFirst)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_ShortcutToPanelPaintedLater(benchmark::State& state) {
  RunningApplication app;
  if (!app.ok() || !waitFor([&] { return app.panelWindowExists() && app.openOnce(); })) {
    state.SkipWithError("the program did not start on Xvfb");
    return;
  }
  app.closePanel();
  for (auto _ : state) {
    const auto pressed = Clock::now();
    app.pressShortcut();
    if (!waitFor([&] { return app.panelPainted(); })) {
      state.SkipWithError("the panel did not open");
      return;
    }
    state.SetIterationTime(seconds(pressed));
    app.closePanel();
  }
}
BENCHMARK(BM_ShortcutToPanelPaintedLater)
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

void BM_ResidentMemory(benchmark::State& state) {
  constexpr int kCycles = 1000;
  for (auto _ : state) {
    RunningApplication app;
    if (!app.ok() || !waitFor([&] { return app.panelWindowExists() && app.openOnce(); })) {
      state.SkipWithError("the program did not start on Xvfb");
      return;
    }
    app.closePanel();
    const double afterStart = app.residentMegabytes();
    for (int cycle = 0; cycle < kCycles; ++cycle) {
      if (const char* failure = app.cycle()) {
        state.SkipWithError((std::string(failure) + " in cycle " + std::to_string(cycle)).c_str());
        return;
      }
    }
    const double afterCycles = app.residentMegabytes();
    state.counters["rss_after_start_MB"] = afterStart;
    state.counters["rss_after_1000_cycles_MB"] = afterCycles;
    state.counters["growth_MB"] = afterCycles - afterStart;
    state.counters["lost_presses"] = app.lostPresses;
  }
}
BENCHMARK(BM_ResidentMemory)->Iterations(1)->Unit(benchmark::kSecond);

// The program started, with the panel's window made, and past the launch's delayed steps (the
// update check comes 8 s after the launch; by then it serves the tray's watcher too). Otherwise
// the benchmark is skipped with an error.
bool startedAndSettled(benchmark::State& state, const RunningApplication& app) {
  if (!app.ok() || !waitFor([&] { return app.panelWindowExists(); })) {
    state.SkipWithError("the program did not start on Xvfb");
    return false;
  }
  std::this_thread::sleep_for(std::chrono::seconds(10));
  return true;
}

// The number of items the tray's watcher on `bus` has registered, from `busctl` ("as N ...").
int registeredTrayItems(const testing::PrivateSessionBus& bus) {
  const std::string command = "busctl --address='" + bus.address() +
                              "' get-property org.kde.StatusNotifierWatcher "
                              "/StatusNotifierWatcher org.kde.StatusNotifierWatcher "
                              "RegisteredStatusNotifierItems 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    return 0;
  }
  int count = 0;
  if (std::fscanf(pipe, "as %d", &count) != 1) {
    count = 0;
  }
  pclose(pipe);
  return count;
}

void BM_IdleWakeups(benchmark::State& state) {
  constexpr double kIdleSeconds = 10;
  for (auto _ : state) {
    RunningApplication app;
    if (!startedAndSettled(state, app)) {
      return;
    }
    const long long before = app.contextSwitches();
    std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSeconds));
    state.counters["wakeups_per_second"] =
        static_cast<double>(app.contextSwitches() - before) / kIdleSeconds;
  }
}
BENCHMARK(BM_IdleWakeups)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TrayLabelTicking(benchmark::State& state) {
  constexpr double kTickingSeconds = 10;
  constexpr int kChangesPerSecond = 10;
  for (auto _ : state) {
    testing::PrivateSessionBus bus;
    RunningApplication app(0, false, kScreenWidth, kScreenHeight, {bus.environmentEntry()});
    // The helper registers its item once, when it starts: with the watcher served by then.
    if (!startedAndSettled(state, app)) {
      return;
    }
    testing::ChildProcess ticker(
        PELLORA_BENCH_TRAY_ITEMS_HELPER,
        std::vector<std::string>{"1", "label", std::to_string(kChangesPerSecond)},
        std::vector<std::string>{bus.environmentEntry()});
    // Without the item in the watcher this would measure an idle program.
    if (!waitFor([&] { return registeredTrayItems(bus) >= 1; })) {
      state.SkipWithError("the ticking item never reached the program's watcher");
      return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long long switches = app.contextSwitches();
    const double cpu = app.cpuSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(kTickingSeconds));
    const double changes = kTickingSeconds * kChangesPerSecond;
    state.counters["wakeups_per_change"] =
        static_cast<double>(app.contextSwitches() - switches) / changes;
    state.counters["cpu_ms_per_change"] = (app.cpuSeconds() - cpu) * 1000 / changes;
  }
}
BENCHMARK(BM_TrayLabelTicking)->Iterations(1)->Unit(benchmark::kSecond);

// Fifty tray items each offering fifteen large pictures: the resident set once they are listed
// and the panel has drawn them, against the same program idle after one opening.
void BM_TrayItemsWithLargePixmaps(benchmark::State& state) {
  constexpr int kItems = 50;
  for (auto _ : state) {
    testing::PrivateSessionBus bus;
    RunningApplication app(0, false, kScreenWidth, kScreenHeight, {bus.environmentEntry()});
    if (!startedAndSettled(state, app)) {
      return;
    }
    if (!app.openOnce()) {
      state.SkipWithError("the panel did not open");
      return;
    }
    app.closePanel();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double idle = app.residentMegabytes();
    testing::ChildProcess items(PELLORA_BENCH_TRAY_ITEMS_HELPER,
                                std::vector<std::string>{std::to_string(kItems), "pixmaps"},
                                std::vector<std::string>{bus.environmentEntry()});
    if (!waitFor([&] { return registeredTrayItems(bus) >= kItems; })) {
      state.SkipWithError("the items never reached the program's watcher");
      return;
    }
    // Time to read them all: each answers with 6 MB of pictures.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    if (!app.openOnce()) {
      state.SkipWithError("the panel did not open with the items");
      return;
    }
    app.closePanel();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double withItems = app.residentMegabytes();
    state.counters["rss_idle_MB"] = idle;
    state.counters["rss_with_items_MB"] = withItems;
    state.counters["growth_MB"] = withItems - idle;
  }
}
BENCHMARK(BM_TrayItemsWithLargePixmaps)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ShortcutToPanelPaintedWith(benchmark::State& state) {
  RunningApplication app(static_cast<int>(state.range(0)), false, kLargeWidth, kLargeHeight);
  if (!app.ok() || !waitFor([&] { return app.panelWindowExists() && app.openOnce(); }, 60)) {
    state.SkipWithError("the program did not start on Xvfb");
    return;
  }
  app.closePanel();
  std::vector<double> times;
  int lostPresses = 0;
  const auto pressShortcut = [&](Clock::time_point& started) {
    started = Clock::now();
    app.pressShortcut();
    return waitFor([&] { return app.panelPainted(); }, 5) ? Attempt::opened : Attempt::lost;
  };
  for (auto _ : state) {
    if (!recordOpening(state, times, timeOpening(pressShortcut, lostPresses),
                       "the panel did not open")) {
      return;
    }
    app.closePanel();
  }
  reportSpread(state, times);
  state.counters["lost_presses"] = lostPresses;
}
BENCHMARK(BM_ShortcutToPanelPaintedWith)
    ->Arg(20)
    ->Arg(100)
    ->Arg(300)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

// Opens the status menu from the tray icon (a menu is a mapped window other than the icon).
std::optional<PelloraDesktop::WindowBox> openStatusMenu(PelloraDesktop& desktop) {
  std::optional<PelloraDesktop::WindowBox> menu;
  const auto menuShown = [&] {
    for (const auto& window : desktop.programWindows()) {
      if (window.width > 100) {
        menu = window;
      }
    }
    return menu.has_value();
  };
  for (int press = 0; press < 3 && !menu; ++press) {
    if (const auto icon = desktop.trayIcon()) {
      desktop.click(icon->centreX(), icon->centreY(), 3);
    }
    waitFor(menuShown, 5);
  }
  return menu;
}

void BM_MenuToSettingsShownWith(benchmark::State& state) {
  RunningApplication app(static_cast<int>(state.range(0)), true, kLargeWidth, kLargeHeight);
  auto& desktop = app.desktop();
  // Past the launch: the shortcut works once it has run.
  if (!app.ok() || !waitFor([&] { return app.panelWindowExists() && app.openOnce(); }, 60) ||
      !waitFor([&] { return desktop.trayIcon().has_value(); })) {
    state.SkipWithError("the program did not start on Xvfb with a tray");
    return;
  }
  app.closePanel();
  std::optional<PelloraDesktop::WindowBox> window;
  const auto shown = [&] {
    window = desktop.windowAtLeast(800, 500);
    return window && desktop.pixel(window->x + kSidebarX, window->y + kSidebarY) != 0;
  };
  constexpr double kClickTimeout = 5;
  std::vector<double> times;
  int lostClicks = 0;
  // A click on the row that does not show the window is made again from a fresh menu.
  const auto clickSettingsRow = [&](Clock::time_point& started) {
    const auto menu = openStatusMenu(desktop);
    if (!menu) {
      return Attempt::broken;
    }
    started = Clock::now();
    desktop.click(menu->x + kMenuRowX, menu->y + kMenuSettingsRowY, 1);
    if (waitFor(shown, kClickTimeout)) {
      return Attempt::opened;
    }
    if (desktop.keyboardHeld()) {
      desktop.pressKeys({"Escape"});
    }
    return Attempt::lost;
  };
  for (auto _ : state) {
    if (!recordOpening(state, times, timeOpening(clickSettingsRow, lostClicks),
                       "the settings window did not show, or the status menu did not open")) {
      return;
    }
    desktop.pressKeys({"Escape"});
    if (!waitFor([&] { return !desktop.isMapped(window->id); })) {
      state.SkipWithError("Escape did not close the settings window");
      return;
    }
  }
  reportSpread(state, times);
  state.counters["lost_clicks"] = lostClicks;
}
BENCHMARK(BM_MenuToSettingsShownWith)
    ->Arg(20)
    ->Arg(100)
    ->Arg(300)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pellora
