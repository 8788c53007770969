#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/XvfbServer.h"

struct _XDisplay;

namespace pellora::testing {

// The whole program as a person uses it, for end-to-end tests and benchmarks: a private X server,
// optionally an XEmbed system tray beside it, and the program started from its bundle with its
// own home and data folders so it never touches the user's files. It is driven through synthetic
// key presses and clicks (XTest) and observed through its windows, the screen's pixels and /proc.
//
// Threading: one thread uses an object; its X connection is not shared.
class PelloraDesktop {
 public:
  struct Options {
    std::filesystem::path program;  // the bundle's executable
    int screenWidth = 640;
    int screenHeight = 480;
    bool withTray = false;
  };

  // A window of the program, in screen coordinates.
  struct WindowBox {
    unsigned long id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool mapped = false;
    bool embedded = false;  // inside another program's window: the tray's
    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
    bool operator==(const WindowBox&) const = default;
  };

  explicit PelloraDesktop(Options options);
  ~PelloraDesktop();
  PelloraDesktop(const PelloraDesktop&) = delete;
  PelloraDesktop& operator=(const PelloraDesktop&) = delete;

  // Whether the server (and the tray, when asked for) run; `failure()` says why not.
  bool ready() const { return failure_.empty(); }
  const std::string& failure() const { return failure_; }
  const XvfbServer& server() const { return server_; }
  const Options& options() const { return options_; }

  // Starts the bundle's program with HOME = `home`, its data, configuration and runtime folders
  // under it (so that it is the one instance of a session of its own), the extra environment
  // entries ("NAME=value") and `arguments`; with `standardError`, its log and other output there
  // goes to that file. A program still running is killed first.
  void startProgram(const std::filesystem::path& home,
                    const std::vector<std::string>& environment = {},
                    const std::vector<std::string>& arguments = {},
                    const std::filesystem::path& standardError = {});
  // The environment `startProgram` gives, for starting the program again beside it.
  std::vector<std::string> programEnvironment(const std::filesystem::path& home,
                                              const std::vector<std::string>& environment) const;
  bool hasProgram() const { return program_ != nullptr; }
  ChildProcess& program() { return *program_; }
  // Starts the XEmbed system tray now, as a desktop panel started after the program does; false
  // when it did not come up.
  bool startTray();
  // Sends `signal` and waits up to `seconds` for the end; nothing when it still runs.
  std::optional<ChildProcess::Ending> stopProgram(int signal, double seconds);

  // The program's windows (including its icon inside the tray), found by process id; unmapped
  // ones too when asked.
  std::vector<WindowBox> programWindows(bool includeUnmapped = false) const;
  // The same for a process started otherwise (several starts of the program at once).
  std::vector<WindowBox> windowsOf(pid_t owner, bool includeUnmapped = false) const;
  bool isMapped(unsigned long window) const;
  // Whether the program has a window of the panel's name at least `minimumWidth` wide, mapped
  // or not: the launch makes the panel's window ahead of its first opening.
  bool hasWindowNamed(const std::string& name, int minimumWidth) const;
  // The mapped window of the program at least this large, the smallest such one.
  std::optional<WindowBox> windowAtLeast(int width, int height) const;
  // The program's mapped window inside the tray, no larger than `maximumSide`: its tray icon.
  std::optional<WindowBox> trayIcon(int maximumSide = 64) const;
  // The tray icon once it has stayed in one place for a while, within `seconds`. A tray that
  // grows to fit a new icon embeds it first and moves it after, so a click aimed at the first
  // place can miss.
  std::optional<WindowBox> settledTrayIcon(double seconds) const;

  // The screen's colour at a point as 0xRRGGBB.
  unsigned long pixel(int x, int y) const;
  // The colours of `width` points of one row, from (x, y) rightwards.
  std::vector<unsigned long> pixelRow(int x, int y, int width) const;
  // Presses the keys (X keysym names such as "Alt_L", "b", "Escape") in order and releases them
  // in reverse, as a chord.
  void pressKeys(const std::vector<std::string>& keysyms);
  // Presses the keys in order and keeps them down; `releaseKeys` lets them go in reverse.
  void holdKeys(const std::vector<std::string>& keysyms);
  void releaseKeys(const std::vector<std::string>& keysyms);
  // Types lowercase letters, digits and spaces.
  void typeText(const std::string& text);
  void movePointer(int x, int y);
  void click(int x, int y, int button);
  // Whether some client holds the keyboard, or the pointer (an open panel or menu does).
  bool keyboardHeld() const;
  bool pointerHeld() const;
  // Holds the pointer as another program would (a drag, a menu); false when someone else does.
  bool holdPointer();
  void releasePointer();
  // Whether a compositing manager runs (owns the screen's "_NET_WM_CM_S0" selection).
  bool compositorRunning() const;

  // The program's resident set.
  double residentMegabytes() const;
  // Context switches of every thread of the program so far.
  long long contextSwitches() const;
  // Processor time of the program's living threads so far, user and system.
  double cpuSeconds() const;

 private:
  void collectWindows(pid_t owner, unsigned long window, bool includeUnmapped,
                      std::vector<WindowBox>& found, bool embedded) const;
  std::optional<pid_t> ownerOf(unsigned long window) const;

  Options options_;
  XvfbServer server_;
  std::string failure_;
  _XDisplay* display_ = nullptr;
  unsigned long pidAtom_ = 0;
  std::unique_ptr<ChildProcess> tray_;
  std::unique_ptr<ChildProcess> program_;
};

}  // namespace pellora::testing
