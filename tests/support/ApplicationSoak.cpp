#include "support/ApplicationSoak.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/layout/LayoutStore.h"
#include "core/layout/UserLayoutConfig.h"

namespace pellora::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Large enough for the settings window (836 x 600) beside the panel.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
// Application 0 runs throughout, so it is always the first card of the board's panel zone; the
// others start and quit.
constexpr int kApplications = 8;
constexpr int kInitiallyRunning = 4;
// The panel's window is wider than the status menu and narrower than the settings window.
constexpr int kPanelMinimumWidth = 300;
constexpr int kPanelMaximumWidth = 800;
// Points in the settings window, from its top left corner: the row through the first line of
// cards of the board's panel zone, where the zone starts, and the hiding switch at the bottom of
// the sidebar. The board has two or three columns of cards depending on its scroll bar, so the
// first card's right edge is found on the screen; its buttons (shown while the pointer is over
// the card) are measured from there: rename, then pin, which becomes the blue commit button
// while the name is edited.
constexpr int kCardRowY = 328;
constexpr int kZoneLeft = 225;
constexpr int kZoneScanWidth = 600;
constexpr int kRenameFromRightEdge = 71;
constexpr int kCommitFromRename = 25;
constexpr int kButtonRadius = 9;
constexpr int kHidingSwitchX = 167, kHidingSwitchY = 543;
constexpr unsigned long kZoneColour = 0xFFFFFF;
// Points in the status menu, from its top left corner: its settings row and its hiding row.
constexpr int kMenuRowX = 60;
constexpr int kMenuSettingsRowY = 33;
constexpr int kMenuHidingRowY = 78;

constexpr double kStartSeconds = 60;
constexpr double kStepSeconds = 10;
constexpr double kPressSeconds = 3;
constexpr int kPresses = 4;
constexpr double kSettleSeconds = 3;
constexpr auto kPastDoubleClick = std::chrono::milliseconds(500);
constexpr int kProblemLimit = 20;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The offset of the last point of the first card in a row that starts left of the zone: past
// the zone's first point, the first run of other colours.
std::optional<int> firstCardRightEdge(const std::vector<unsigned long>& row) {
  const auto zone = std::find(row.begin(), row.end(), kZoneColour);
  const auto card =
      std::find_if(zone, row.end(), [](auto colour) { return colour != kZoneColour; });
  const auto after = std::find(card, row.end(), kZoneColour);
  if (card == row.end() || after == row.end()) {
    return std::nullopt;
  }
  return static_cast<int>(after - row.begin()) - 1;
}

bool isBlue(unsigned long colour) {
  const auto red = static_cast<int>(colour >> 16), blue = static_cast<int>(colour & 0xFF);
  return blue - red > 60;
}

}  // namespace

ApplicationSoak::ApplicationSoak(Options options)
    : options_(std::move(options)),
      desktop_({.program = options_.program,
                .screenWidth = kScreenWidth,
                .screenHeight = kScreenHeight,
                .withTray = true}),
      // The program lists every bundled application running on the machine, other runs' too:
      // names and identifiers carry this run's process id, and the leading digits sort this
      // run's first application before any other as the board's first card.
      applications_(home_ / "Applications", "00 Soak " + std::to_string(getpid()) + " Agent",
                    "com.example.soak" + std::to_string(getpid()) + ".agent") {}

ApplicationSoak::Outcome ApplicationSoak::start() {
  if (!desktop_.ready()) {
    return desktop_.failure();
  }
  for (int index = 0; index < kInitiallyRunning; ++index) {
    applications_.start(index);
  }
  // The process ends through exit() with its objects alive; leak reports would be noise.
  desktop_.startProgram(home_.path(), {"ASAN_OPTIONS=detect_leaks=0"});
  // The launch makes the panel's window ahead of its first opening.
  if (!eventually(kStartSeconds, [&] {
        for (const auto& window : desktop_.programWindows(true)) {
          if (window.width >= kPanelMinimumWidth && window.width < kPanelMaximumWidth) {
            panelWindow_ = window.id;
          }
        }
        return panelWindow_ != 0 && desktop_.trayIcon().has_value();
      })) {
    return "the program did not show its tray icon and make its panel";
  }
  const auto file = LayoutStore::layoutFileIn(home_ / "data");
  if (!eventually(kStartSeconds, [&] {
        const auto config = UserLayoutConfig::decode(readFile(file));
        return config && config->placements.contains(applications_.identifier(0));
      })) {
    return "the program did not record the running applications";
  }
  return std::nullopt;
}

bool ApplicationSoak::panelShown() const {
  if (desktop_.isMapped(panelWindow_)) {
    return true;
  }
  // The panel may be made anew (a change of its width does); it is told by its size then.
  for (const auto& window : desktop_.programWindows()) {
    if (window.id != settingsWindow_ && window.width >= kPanelMinimumWidth &&
        window.width < kPanelMaximumWidth) {
      return true;
    }
  }
  return false;
}

bool ApplicationSoak::settingsShown() const {
  return settingsWindow_ != 0 && desktop_.isMapped(settingsWindow_);
}

bool ApplicationSoak::layoutMatches() const {
  const auto config = UserLayoutConfig::decode(readFile(LayoutStore::layoutFileIn(home_ / "data")));
  if (!config || config->isTopBarHidingEnabled != expectedHiding_) {
    return false;
  }
  const auto title = config->customTitles.find(applications_.identifier(0));
  return expectedTitle_.empty() ||
         (title != config->customTitles.end() && title->second == expectedTitle_);
}

void ApplicationSoak::expectFileValues() {
  const auto config = UserLayoutConfig::decode(readFile(LayoutStore::layoutFileIn(home_ / "data")));
  if (!config) {
    return;
  }
  expectedHiding_ = config->isTopBarHidingEnabled;
  const auto title = config->customTitles.find(applications_.identifier(0));
  expectedTitle_ = title == config->customTitles.end() ? "" : title->second;
}

ApplicationSoak::Outcome ApplicationSoak::waitForLayout(const std::string& what) {
  ++edits_;
  lastEdit_ = what;
  if (eventually(kStepSeconds, [&] { return layoutMatches(); })) {
    return std::nullopt;
  }
  return "the layout file did not get the edit: " + what;
}

ApplicationSoak::Outcome ApplicationSoak::churnApplications() {
  std::uniform_int_distribution<int> pick(1, kApplications - 1);
  const int index = pick(random_);
  if (applications_.isRunning(index)) {
    applications_.quit(index);
  } else {
    applications_.start(index);
  }
  return std::nullopt;
}

ApplicationSoak::Outcome ApplicationSoak::shortcutCycle() {
  bool opened = false;
  for (int press = 0; press < kPresses && !opened; ++press) {
    desktop_.pressKeys({"Alt_L", "Super_L", "b"});
    opened = eventually(kPressSeconds, [&] { return panelShown(); });
    lostPresses_ += opened ? 0 : 1;
  }
  if (!opened) {
    return "the shortcut did not open the panel";
  }
  if (!eventually(kStepSeconds, [&] { return desktop_.keyboardHeld(); })) {
    return "the panel did not take the keyboard";
  }
  desktop_.pressKeys({"Escape"});
  if (!eventually(kStepSeconds, [&] { return !panelShown(); })) {
    return "Escape did not close the panel";
  }
  return std::nullopt;
}

ApplicationSoak::Outcome ApplicationSoak::trayCycle() {
  // A second click in the panel's first moments, before it holds the pointer, is lost, as it
  // would be for a person; the click is repeated then.
  const auto clickUntil = [&](bool shown) {
    for (int press = 0; press < kPresses; ++press) {
      const auto icon = desktop_.trayIcon();
      if (icon) {
        desktop_.click(icon->centreX(), icon->centreY(), 1);
      }
      if (eventually(kPressSeconds, [&] { return panelShown() == shown; })) {
        return true;
      }
      ++lostPresses_;
    }
    return false;
  };
  if (!clickUntil(true)) {
    return "a tray click did not open the panel";
  }
  if (!eventually(kStepSeconds, [&] { return desktop_.keyboardHeld(); })) {
    return "the panel did not take the keyboard";
  }
  // Two clicks closer than the double-click interval make a double click, which the tray icon
  // does not take as a second press; a person's second click comes later.
  std::this_thread::sleep_for(kPastDoubleClick);
  return clickUntil(false) ? std::nullopt : Outcome("a tray click did not close the panel");
}

ApplicationSoak::Outcome ApplicationSoak::chooseFromMenu(int rowY) {
  std::optional<PelloraDesktop::WindowBox> menu;
  const auto findMenu = [&] {
    for (const auto& window : desktop_.programWindows()) {
      if (window.id != panelWindow_ && window.id != settingsWindow_ && window.width > 100) {
        menu = window;
      }
    }
    return menu.has_value();
  };
  for (int press = 0; press < kPresses && !menu; ++press) {
    if (const auto icon = desktop_.trayIcon()) {
      desktop_.click(icon->centreX(), icon->centreY(), 3);
    }
    if (!eventually(kPressSeconds, findMenu)) {
      ++lostPresses_;
    }
  }
  if (!menu) {
    return "a right click on the tray icon did not open the menu";
  }
  // The row is clicked: which row the keys would start from depends on where the pointer was
  // when the menu opened under it, and a count from the wrong row can end on Quit.
  // A menu just mapped may not take the click yet; it is clicked again while it stays open.
  for (int press = 0; press < kPresses; ++press) {
    desktop_.click(menu->x + kMenuRowX, menu->y + rowY, 1);
    if (eventually(kPressSeconds, [&] { return !desktop_.isMapped(menu->id); })) {
      return std::nullopt;
    }
    ++lostPresses_;
  }
  return "the menu did not close";
}

ApplicationSoak::Outcome ApplicationSoak::menuToggle() {
  if (auto problem = chooseFromMenu(kMenuHidingRowY)) {
    return problem;
  }
  expectedHiding_ = !expectedHiding_;
  return waitForLayout(std::string("hiding switched ") + (expectedHiding_ ? "on" : "off") +
                       " from the status menu");
}

bool ApplicationSoak::openNameEditor(const PelloraDesktop::WindowBox& window) {
  std::optional<int> rightEdge;
  if (!eventually(kStepSeconds, [&] {
        rightEdge = firstCardRightEdge(
            desktop_.pixelRow(window.x + kZoneLeft, window.y + kCardRowY, kZoneScanWidth));
        return rightEdge.has_value();
      })) {
    return false;
  }
  const int renameX = window.x + kZoneLeft + *rightEdge - kRenameFromRightEdge;
  const int renameY = window.y + kCardRowY;
  // The card shows its buttons while the pointer is over it.
  desktop_.movePointer(window.x, window.y);
  const unsigned long plain = desktop_.pixel(renameX, renameY);
  desktop_.movePointer(renameX - kRenameFromRightEdge, renameY);
  if (!eventually(kPressSeconds, [&] { return desktop_.pixel(renameX, renameY) != plain; })) {
    return false;
  }
  desktop_.click(renameX, renameY, 1);
  return eventually(kPressSeconds, [&] {
    const auto row =
        desktop_.pixelRow(renameX + kCommitFromRename - kButtonRadius, renameY, 2 * kButtonRadius);
    return std::any_of(row.begin(), row.end(), isBlue);
  });
}

ApplicationSoak::Outcome ApplicationSoak::boardEdit() {
  if (auto problem = chooseFromMenu(kMenuSettingsRowY)) {
    return problem;
  }
  std::optional<PelloraDesktop::WindowBox> window;
  if (!eventually(kStepSeconds, [&] {
        window = desktop_.windowAtLeast(800, 500);
        return window.has_value();
      })) {
    return "the settings window did not open";
  }
  settingsWindow_ = window->id;
  // The board is rebuilt when an application starts or quits, which may move the card away under
  // the pointer; the gesture is repeated then.
  bool editing = false;
  for (int attempt = 0; attempt < kPresses && !editing; ++attempt) {
    editing = openNameEditor(*window);
    lostPresses_ += editing ? 0 : 1;
  }
  if (!editing) {
    return "the first card did not open its name editor";
  }
  expectedTitle_ = "soak title " + std::to_string(++titles_);
  desktop_.pressKeys({"Control_L", "a"});
  desktop_.typeText(expectedTitle_);
  desktop_.pressKeys({"Return"});
  if (auto problem = waitForLayout("first card renamed \"" + expectedTitle_ + "\" on the board")) {
    return problem;
  }
  desktop_.click(window->x + kHidingSwitchX, window->y + kHidingSwitchY, 1);
  expectedHiding_ = !expectedHiding_;
  if (auto problem = waitForLayout(std::string("hiding switched ") +
                                   (expectedHiding_ ? "on" : "off") + " in the settings")) {
    return problem;
  }
  desktop_.pressKeys({"Escape"});
  if (!eventually(kStepSeconds, [&] { return !settingsShown(); })) {
    return "Escape did not close the settings window";
  }
  return std::nullopt;
}

bool ApplicationSoak::ended(Report& report) {
  if (const auto ending = desktop_.program().waitForEnd(0)) {
    programEnded_ = true;
    report.problems.push_back("the program ended on its own: " +
                              (ending->exited ? "exit status " + std::to_string(ending->status)
                                              : "signal " + std::to_string(ending->signal)));
    return true;
  }
  return false;
}

void ApplicationSoak::runMinute(Report& report, double endOfActivity) {
  using Step = Outcome (ApplicationSoak::*)();
  static constexpr Step kSteps[] = {
      &ApplicationSoak::churnApplications, &ApplicationSoak::shortcutCycle,
      &ApplicationSoak::trayCycle,         &ApplicationSoak::churnApplications,
      &ApplicationSoak::menuToggle,        &ApplicationSoak::shortcutCycle,
      &ApplicationSoak::boardEdit};
  const auto minuteStart = Clock::now();
  const long long switchesAtStart = desktop_.contextSwitches();
  Sample sample;
  while (secondsSince(minuteStart) < endOfActivity && report.problems.size() < kProblemLimit &&
         !options_.stopRequested() && !ended(report)) {
    if (auto problem = (this->*kSteps[nextStep_++ % std::size(kSteps)])()) {
      report.problems.push_back(*problem);
      // Back to a known state: no menu, panel or settings window open, and the file's values
      // expected from now on.
      desktop_.pressKeys({"Escape"});
      eventually(kStepSeconds, [&] { return !panelShown() && !settingsShown(); });
      expectFileValues();
    }
    ++sample.actions;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
  const long long switchesAtIdle = desktop_.contextSwitches();
  const auto idleStart = Clock::now();
  const double idleSeconds = options_.idleSecondsPerMinute - kSettleSeconds;
  std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
  const long long switchesAtEnd = desktop_.contextSwitches();
  sample.idleWakeupsPerSecond =
      static_cast<double>(switchesAtEnd - switchesAtIdle) / secondsSince(idleStart);
  sample.wakeups = switchesAtEnd - switchesAtStart;
  sample.residentMegabytes = desktop_.residentMegabytes();
  report.actions += sample.actions;
  report.samples.push_back(sample);
}

ApplicationSoak::Report ApplicationSoak::run() {
  Report report;
  if (auto problem = start()) {
    report.problems.push_back(*problem);
    return report;
  }
  expectFileValues();
  const auto soakStart = Clock::now();
  const double endOfActivity = 60 - options_.idleSecondsPerMinute;
  for (int minute = 0; minute < options_.minutes && report.problems.size() < kProblemLimit &&
                       !options_.stopRequested() && !programEnded_;
       ++minute) {
    runMinute(report, endOfActivity);
    report.samples.back().minutes = secondsSince(soakStart) / 60;
    if (options_.onSample) {
      options_.onSample(report.samples.back());
    }
  }
  report.edits = edits_;
  report.lostPresses = lostPresses_;
  report.lastEdit = lastEdit_;
  if (!programEnded_) {
    const auto ending = desktop_.stopProgram(SIGTERM, kStartSeconds);
    if (!ending || !ending->exited || ending->status != 0) {
      report.problems.push_back("the program did not end normally on SIGTERM");
    }
  }
  report.layoutHoldsLastEdit = layoutMatches();
  return report;
}

}  // namespace pellora::testing
