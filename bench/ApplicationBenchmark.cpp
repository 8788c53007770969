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

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "support/ChildProcess.h"
#include "support/TemporaryDirectory.h"
#include "support/XvfbServer.h"

namespace pellora {
namespace {

using Clock = std::chrono::steady_clock;
using testing::ChildProcess;

// The card of the 348-point panel opens at the top right: 10 from the right edge, 6 from the top.
// The probe looks near its top left corner, clear of the rounding and of the centred title.
constexpr int kScreenWidth = 640;
constexpr int kProbeX = kScreenWidth - 10 - 348 + 24;
constexpr int kProbeY = 6 + 24;
constexpr double kTimeout = 20;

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

// A running program on its own display, with a connection of the benchmark's to that display.
class RunningApplication {
 public:
  RunningApplication() {
    if (!server_.running()) {
      return;
    }
    display_ = XOpenDisplay(server_.display().c_str());
    started_ = Clock::now();
    app_ = std::make_unique<ChildProcess>(
        PELLORA_BUNDLE_EXECUTABLE, std::vector<std::string>{},
        std::vector<std::string>{"DISPLAY=" + server_.display(), "QT_QPA_PLATFORM=xcb",
                                 "HOME=" + home_.path().string(),
                                 "XDG_DATA_HOME=" + (home_ / "data").string(),
                                 "XDG_CONFIG_HOME=" + (home_ / "config").string()});
  }
  ~RunningApplication() {
    if (app_) {
      app_->sendSignal(SIGTERM);
      app_->waitForEnd(10);
    }
    if (display_) {
      XCloseDisplay(display_);
    }
  }

  bool ok() const { return display_ != nullptr && app_ != nullptr; }
  Clock::time_point started() const { return started_; }

  // The panel's window exists once the launch has warmed it up.
  bool panelWindowExists() const { return findPanel(DefaultRootWindow(display_)); }

  bool panelPainted() const {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), kProbeX, kProbeY, 1, 1,
                              AllPlanes, ZPixmap);
    if (!image) {
      return false;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return (pixel & 0xFF) > 0x80;  // the light card over the black root window
  }

  void press(KeySym first, KeySym second, KeySym key) {
    const KeySym keys[] = {first, second, key};
    for (KeySym sym : keys) {
      if (sym != NoSymbol) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), True, CurrentTime);
      }
    }
    for (int index = 2; index >= 0; --index) {
      if (keys[index] != NoSymbol) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keys[index]), False, CurrentTime);
      }
    }
    XFlush(display_);
  }
  void pressShortcut() { press(XK_Alt_L, XK_Super_L, XK_b); }
  void pressEscape() { press(NoSymbol, NoSymbol, XK_Escape); }

  // Opens the panel with the shortcut until it paints (the shortcut is registered during the
  // launch, after the process started).
  bool openOnce() {
    pressShortcut();
    return waitFor([&] { return panelPainted(); }, 2);
  }
  // Whether some client holds the keyboard: the open panel does, once the shortcut's own key grab
  // has ended. Keys typed before that go elsewhere, as they would for a person.
  bool keyboardHeld() const {
    const Window root = DefaultRootWindow(display_);
    if (XGrabKeyboard(display_, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) ==
        GrabSuccess) {
      XUngrabKeyboard(display_, CurrentTime);
      XFlush(display_);
      return false;
    }
    return true;
  }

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

  double residentMegabytes() const {
    std::ifstream status("/proc/" + std::to_string(app_->pid()) + "/status");
    std::string key;
    double kilobytes = 0;
    while (status >> key) {
      if (key == "VmRSS:") {
        status >> kilobytes;
        break;
      }
    }
    return kilobytes / 1024;
  }

  // Context switches of every thread of the program so far.
  long long contextSwitches() const {
    long long total = 0;
    const auto tasks = std::filesystem::path("/proc") / std::to_string(app_->pid()) / "task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
      std::ifstream status(task.path() / "status");
      std::string key;
      long long value = 0;
      while (status >> key) {
        if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
          status >> value;
          total += value;
        }
      }
    }
    return total;
  }

 private:
  bool findPanel(Window window) const {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window, &root, &parent, &children, &count)) {
      return false;
    }
    bool found = false;
    for (unsigned index = 0; index < count && !found; ++index) {
      char* name = nullptr;
      XWindowAttributes attributes{};
      if (XFetchName(display_, children[index], &name) && name) {
        found = std::string(name) == "Pellora" &&
                XGetWindowAttributes(display_, children[index], &attributes) &&
                attributes.width > 100;
        XFree(name);
      }
    }
    if (children) {
      XFree(children);
    }
    return found;
  }

  XvfbServer server_;
  testing::TemporaryDirectory home_;
  Display* display_ = nullptr;
  Clock::time_point started_;
  std::unique_ptr<ChildProcess> app_;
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
  waitFor([&] { return app.keyboardHeld(); });
  app.pressEscape();
  waitFor([&] { return !app.panelPainted(); });
  for (auto _ : state) {
    const auto pressed = Clock::now();
    app.pressShortcut();
    if (!waitFor([&] { return app.panelPainted(); })) {
      state.SkipWithError("the panel did not open");
      return;
    }
    state.SetIterationTime(seconds(pressed));
    waitFor([&] { return app.keyboardHeld(); });
    app.pressEscape();
    waitFor([&] { return !app.panelPainted(); });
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
    waitFor([&] { return app.keyboardHeld(); });
    app.pressEscape();
    waitFor([&] { return !app.panelPainted(); });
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

void BM_IdleWakeups(benchmark::State& state) {
  constexpr double kIdleSeconds = 10;
  for (auto _ : state) {
    RunningApplication app;
    if (!app.ok() || !waitFor([&] { return app.panelWindowExists(); })) {
      state.SkipWithError("the program did not start on Xvfb");
      return;
    }
    // Past the launch's delayed steps (the update check comes 8 s after the launch).
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const long long before = app.contextSwitches();
    std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSeconds));
    state.counters["wakeups_per_second"] =
        static_cast<double>(app.contextSwitches() - before) / kIdleSeconds;
  }
}
BENCHMARK(BM_IdleWakeups)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace pellora
