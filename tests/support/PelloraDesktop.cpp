/*
 * Stands up a private X server with an Xlib connection and, when asked, a trayer panel, then
 * starts the program under test with HOME and the XDG folders inside a test folder. Windows are
 * found by walking the window tree and matching _NET_WM_PID against the program's process id;
 * windows found inside another client's window, such as tray icons, count as embedded. Input is
 * faked through XTest and pixels are read from the root window. Memory, context switches and CPU
 * time come from the program's /proc entries. Most queries need the connection, and the /proc
 * readers need a started program.
 */
#include "support/PelloraDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace pellora::testing {
namespace {

constexpr double kTrayStartSeconds = 10;
constexpr std::chrono::milliseconds kIconSettleTime{500};

std::string screenSize(const PelloraDesktop::Options& options) {
  // For example, 1280 by 800 gives "1280x800x24", the last figure being the colour depth.
  return std::to_string(options.screenWidth) + "x" + std::to_string(options.screenHeight) + "x24";
}

// The value after `key` in a /proc status file, 0 when absent.
long long statusValue(const std::filesystem::path& file, const std::string& key) {
  // Reads word by word, so "VmRSS:   5120 kB" with key "VmRSS:" yields 5120; the key must include
  // its colon.
  std::ifstream status(file);
  std::string word;
  long long value = 0;
  while (status >> word) {
    if (word == key) {
      status >> value;
      return value;
    }
  }
  return 0;
}

// Windows come and go between a look at the tree and a question about one of them; the default
// handler would end the whole process on the resulting BadWindow.
int ignoreErrors(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

// Each failure stores a reason in failure_ and returns, so later steps never run without a server
// or a connection.
PelloraDesktop::PelloraDesktop(Options options)
    : options_(options), server_(5.0, screenSize(options)) {
  if (!server_.running()) {
    failure_ = "no X server: " + server_.failure();
    return;
  }
  // The handler applies to the whole process and is set before connecting, so this display uses it
  // from the start.
  XSetErrorHandler(ignoreErrors);
  display_ = XOpenDisplay(server_.display().c_str());
  if (!display_) {
    failure_ = "cannot connect to " + server_.display();
    return;
  }
  // Atoms are numbered per server: each desktop asks its own.
  pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
  if (options_.withTray && !startTray()) {
    failure_ = "trayer did not start (scripts/setup.sh installs it)";
  }
}

bool PelloraDesktop::startTray() {
  tray_ = std::make_unique<ChildProcess>(
      "/usr/bin/trayer",
      std::vector<std::string>{"--edge", "top", "--align", "right", "--widthtype", "request",
                               "--height", "24"},
      std::vector<std::string>{"DISPLAY=" + server_.display()});
  // The tray counts as started only once a top-level window named "panel" exists with a width of
  // at least 1.
  return eventually(kTrayStartSeconds, [&] { return hasWindowNamed("panel", 1); });
}

PelloraDesktop::~PelloraDesktop() {
  // A program still running gets SIGTERM and up to ten seconds. If it has not ended by then, the
  // reset below kills it with SIGKILL and reaps it.
  if (program_) {
    stopProgram(SIGTERM, 10);
  }
  program_.reset();
  tray_.reset();
  if (display_) {
    XCloseDisplay(display_);
  }
}

std::vector<std::string> PelloraDesktop::programEnvironment(
    const std::filesystem::path& home, const std::vector<std::string>& environment) const {
  // HOME and the XDG folders point into `home`, so the program's settings and data stay in the
  // test's folder. The caller's entries follow the fixed ones.
  std::vector<std::string> entries{"DISPLAY=" + server_.display(),
                                   "QT_QPA_PLATFORM=xcb",
                                   "HOME=" + home.string(),
                                   "XDG_DATA_HOME=" + (home / "data").string(),
                                   "XDG_CONFIG_HOME=" + (home / "config").string(),
                                   "XDG_RUNTIME_DIR=" + (home / "runtime").string()};
  entries.insert(entries.end(), environment.begin(), environment.end());
  return entries;
}

void PelloraDesktop::startProgram(const std::filesystem::path& home,
                                  const std::vector<std::string>& environment,
                                  const std::vector<std::string>& arguments,
                                  const std::filesystem::path& standardError) {
  // Resetting first ends and reaps the old program before the new one starts. Assignment alone
  // would start the new one while the old one still runs.
  program_.reset();
  program_ = std::make_unique<ChildProcess>(options_.program, arguments,
                                            programEnvironment(home, environment), standardError);
}

// Needs a program. It is dropped only when it has ended, so a program that outlives `seconds`
// stays and can be stopped again.
std::optional<ChildProcess::Ending> PelloraDesktop::stopProgram(int signal, double seconds) {
  program_->sendSignal(signal);
  auto ending = program_->waitForEnd(seconds);
  if (ending) {
    program_.reset();
  }
  return ending;
}

std::optional<pid_t> PelloraDesktop::ownerOf(unsigned long window) const {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  // _NET_WM_PID is read as one 32-bit CARDINAL. A window without it, or a failed read, gives
  // nothing.
  if (XGetWindowProperty(display_, window, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &left, &data) != Success ||
      !data) {
    return std::nullopt;
  }
  std::optional<pid_t> pid;
  if (count == 1 && format == 32) {
    // Xlib hands format-32 data back as longs, hence the unsigned long read.
    pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
  }
  XFree(data);
  return pid;
}

void PelloraDesktop::collectWindows(pid_t owner, unsigned long window, bool includeUnmapped,
                                    std::vector<WindowBox>& found, bool embedded) const {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // QueryTree fails for a window that has gone, which then contributes nothing.
  if (!XQueryTree(display_, window, &root, &parent, &children, &count)) {
    return;
  }
  for (unsigned index = 0; index < count; ++index) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, children[index], &attributes)) {
      continue;
    }
    const bool mapped = attributes.map_state == IsViewable;
    // A window of the owner is recorded and its children are not searched. Another client's mapped
    // window is searched instead, and anything found below it is marked embedded; unmapped windows
    // of others are never entered.
    if (ownerOf(children[index]) == owner) {
      if (mapped || includeUnmapped) {
        WindowBox box{.id = children[index],
                      .width = attributes.width,
                      .height = attributes.height,
                      .mapped = mapped,
                      .embedded = embedded};
        Window ignored = 0;
        // Translating the window's origin to the root gives its position on the screen.
        XTranslateCoordinates(display_, children[index], root, 0, 0, &box.x, &box.y, &ignored);
        found.push_back(box);
      }
    } else if (mapped) {
      // includeUnmapped applies only to top-level windows; below another client's window, only
      // mapped ones are found.
      collectWindows(owner, children[index], false, found, true);  // the tray holds its icons
    }
  }
  if (children) {
    XFree(children);
  }
}

std::vector<PelloraDesktop::WindowBox> PelloraDesktop::programWindows(bool includeUnmapped) const {
  // Without a program there are no windows.
  return program_ ? windowsOf(program_->pid(), includeUnmapped) : std::vector<WindowBox>();
}

std::vector<PelloraDesktop::WindowBox> PelloraDesktop::windowsOf(pid_t owner,
                                                                 bool includeUnmapped) const {
  std::vector<WindowBox> found;
  collectWindows(owner, DefaultRootWindow(display_), includeUnmapped, found, false);
  return found;
}

bool PelloraDesktop::isMapped(unsigned long window) const {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
}

bool PelloraDesktop::hasWindowNamed(const std::string& name, int minimumWidth) const {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
    return false;
  }
  bool found = false;
  for (unsigned index = 0; index < count && !found; ++index) {
    char* title = nullptr;
    XWindowAttributes attributes{};
    if (XFetchName(display_, children[index], &title) && title) {
      found = name == title && XGetWindowAttributes(display_, children[index], &attributes) &&
              attributes.width >= minimumWidth;
      XFree(title);
    }
  }
  if (children) {
    XFree(children);
  }
  return found;
}

// Picks the smallest area among mapped program windows that are at least width by height. With
// 400×300 and 800×600 shown, a request for 300×200 gets the 400×300 window.
std::optional<PelloraDesktop::WindowBox> PelloraDesktop::windowAtLeast(int width,
                                                                       int height) const {
  std::optional<WindowBox> smallest;
  for (const auto& window : programWindows()) {
    if (window.width >= width && window.height >= height &&
        (!smallest || window.width * window.height < smallest->width * smallest->height)) {
      smallest = window;
    }
  }
  return smallest;
}

// Returns the first embedded window, in tree order, with a positive width and both sides within
// maximumSide.
std::optional<PelloraDesktop::WindowBox> PelloraDesktop::trayIcon(int maximumSide) const {
  for (const auto& window : programWindows()) {
    if (window.embedded && window.width > 0 && window.width <= maximumSide &&
        window.height <= maximumSide) {
      return window;
    }
  }
  return std::nullopt;
}

std::optional<PelloraDesktop::WindowBox> PelloraDesktop::settledTrayIcon(double seconds) const {
  std::optional<WindowBox> seen;
  auto seenSince = std::chrono::steady_clock::now();
  const bool settled = eventually(seconds, [&] {
    const auto icon = trayIcon();
    const auto now = std::chrono::steady_clock::now();
    if (!icon || icon != seen) {
      seen = icon;
      seenSince = now;
      return false;
    }
    return now - seenSince >= kIconSettleTime;
  });
  return settled ? seen : std::nullopt;
}

unsigned long PelloraDesktop::pixel(int x, int y) const {
  const auto row = pixelRow(x, y, 1);
  // A failed read also gives 0, the same value as black.
  return row.empty() ? 0 : row.front();
}

std::vector<unsigned long> PelloraDesktop::pixelRow(int x, int y, int width) const {
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y,
                            static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
  if (!image) {
    return {};
  }
  std::vector<unsigned long> row;
  for (int index = 0; index < width; ++index) {
    // Keeps the low 24 bits, matching the depth-24 screen this desktop asks for.
    row.push_back(XGetPixel(image, index, 0) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return row;
}

// Holds the keys in order and releases them in reverse, so {"Control_L", "space"} acts as a chord.
void PelloraDesktop::pressKeys(const std::vector<std::string>& keysyms) {
  holdKeys(keysyms);
  releaseKeys(keysyms);
}

void PelloraDesktop::holdKeys(const std::vector<std::string>& keysyms) {
  for (const auto& name : keysyms) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XStringToKeysym(name.c_str())), True,
                      CurrentTime);
  }
  XFlush(display_);
}

void PelloraDesktop::releaseKeys(const std::vector<std::string>& keysyms) {
  for (auto name = keysyms.rbegin(); name != keysyms.rend(); ++name) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XStringToKeysym(name->c_str())), False,
                      CurrentTime);
  }
  XFlush(display_);
}

void PelloraDesktop::typeText(const std::string& text) {
  for (const char character : text) {
    // Each character is used as a keysym name, which works for letters and digits; a space needs
    // the name "space". No shift key is pressed.
    pressKeys({character == ' ' ? std::string("space") : std::string(1, character)});
  }
}

void PelloraDesktop::movePointer(int x, int y) {
  // Screen -1 means the pointer's current screen.
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  XFlush(display_);
}

void PelloraDesktop::click(int x, int y, int button) {
  movePointer(x, y);
  // Press and release at the same spot with no pause between them.
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
  XFlush(display_);
}

// A successful grab means no other client holds the pointer, so it is given back at once and the
// result is false. Any failed grab, not only one caused by another client's grab, reports true.
bool PelloraDesktop::pointerHeld() const {
  const Window root = DefaultRootWindow(display_);
  if (XGrabPointer(display_, root, False, 0, GrabModeAsync, GrabModeAsync, None, None,
                   CurrentTime) == GrabSuccess) {
    XUngrabPointer(display_, CurrentTime);
    XFlush(display_);
    return false;
  }
  return true;
}

// The grab lasts until releasePointer, and other clients cannot grab the pointer meanwhile.
bool PelloraDesktop::holdPointer() {
  return XGrabPointer(display_, DefaultRootWindow(display_), False, 0, GrabModeAsync, GrabModeAsync,
                      None, None, CurrentTime) == GrabSuccess;
}

void PelloraDesktop::releasePointer() {
  XUngrabPointer(display_, CurrentTime);
  XFlush(display_);
}

bool PelloraDesktop::compositorRunning() const {
  // A compositing manager of screen 0 owns the selection _NET_WM_CM_S0, so any owner counts as a
  // running compositor.
  return XGetSelectionOwner(display_, XInternAtom(display_, "_NET_WM_CM_S0", False)) != 0;
}

// The same test as pointerHeld, for the keyboard.
bool PelloraDesktop::keyboardHeld() const {
  const Window root = DefaultRootWindow(display_);
  if (XGrabKeyboard(display_, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) ==
      GrabSuccess) {
    XUngrabKeyboard(display_, CurrentTime);
    XFlush(display_);
    return false;
  }
  return true;
}

double PelloraDesktop::residentMegabytes() const {
  // Needs a running program. VmRSS is in kilobytes, so 5120 gives 5.0, and an unreadable file
  // gives 0.
  const auto status = std::filesystem::path("/proc") / std::to_string(program_->pid()) / "status";
  return static_cast<double>(statusValue(status, "VmRSS:")) / 1024;
}

// Sums voluntary and involuntary switches of every thread in /proc/<pid>/task. Threads that have
// ended no longer count, and a missing folder gives 0 through the error code instead of an
// exception.
long long PelloraDesktop::contextSwitches() const {
  long long total = 0;
  std::error_code error;
  const auto tasks = std::filesystem::path("/proc") / std::to_string(program_->pid()) / "task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    total += statusValue(task.path() / "status", "voluntary_ctxt_switches:") +
             statusValue(task.path() / "status", "nonvoluntary_ctxt_switches:");
  }
  return total;
}

double PelloraDesktop::cpuSeconds() const {
  // Each thread's schedstat starts with its time on a processor in nanoseconds; the process's
  // stat counts in clock ticks (10 ms), too coarse for costs of a fraction of a millisecond.
  long long nanoseconds = 0;
  std::error_code error;
  const auto tasks = std::filesystem::path("/proc") / std::to_string(program_->pid()) / "task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    long long onProcessor = 0;
    if (schedstat >> onProcessor) {
      nanoseconds += onProcessor;
    }
  }
  // A thread whose schedstat cannot be read adds nothing; for example, 2 500 000 ns in total gives
  // 0.0025 s.
  return static_cast<double>(nanoseconds) / 1e9;
}

}  // namespace pellora::testing
