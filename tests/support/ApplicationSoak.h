#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/FakeApplications.h"
#include "support/PelloraDesktop.h"
#include "support/TemporaryDirectory.h"

namespace pellora::testing {

// Simulated use of the whole program for a given time, on a private X server with a tray:
// accessory applications start and quit, the panel opens and closes by shortcut and by tray
// click, the hiding setting is switched from the status menu and from the settings window, and
// the icon board renames a card. Every edit is checked in the layout file as it happens; at the
// end the program is ended normally and the file must hold the last edit. The last part of every
// minute is left idle so that the program's wake-ups without input can be told apart.
class ApplicationSoak {
 public:
  struct Sample {
    double minutes = 0;  // since the start of the soak
    double residentMegabytes = 0;
    long long wakeups = 0;            // context switches of all threads over the minute
    double idleWakeupsPerSecond = 0;  // over the minute's idle end
    int actions = 0;                  // over the minute
  };

  struct Options {
    std::filesystem::path program;  // the bundle's executable
    double minutes = 60;
    double idleSecondsPerMinute = 15;
    std::function<void(const Sample&)> onSample;
    // Asked between actions; true ends the run early, cleanly.
    std::function<bool()> stopRequested = [] { return false; };
  };

  struct Report {
    std::vector<Sample> samples;
    int actions = 0;
    int edits = 0;
    int lostPresses = 0;  // presses or clicks that had to be repeated
    // Why the run stopped early or an action had no effect; empty for a sound run.
    std::vector<std::string> problems;
    std::string lastEdit;
    bool layoutHoldsLastEdit = false;
  };

  explicit ApplicationSoak(Options options);
  // Whether the X server and the tray started; `failure()` says why not.
  bool canRun() const { return desktop_.ready(); }
  const std::string& failure() const { return desktop_.failure(); }
  Report run();

 private:
  // Each returns nothing when the action had its effect, else what went wrong.
  using Outcome = std::optional<std::string>;
  Outcome start();
  Outcome churnApplications();
  Outcome shortcutCycle();
  Outcome trayCycle();
  Outcome menuToggle();
  Outcome boardEdit();
  bool openNameEditor(const PelloraDesktop::WindowBox& window);
  Outcome chooseFromMenu(int rowY);
  Outcome waitForLayout(const std::string& what);
  bool layoutMatches() const;
  void expectFileValues();
  bool panelShown() const;
  bool settingsShown() const;
  void runMinute(Report& report, double endOfActivity);
  // Whether the program has ended without being asked; records it as a problem.
  bool ended(Report& report);

  Options options_;
  PelloraDesktop desktop_;
  TemporaryDirectory home_;
  FakeApplications applications_;
  std::mt19937 random_{20261215};
  unsigned long panelWindow_ = 0;
  unsigned long settingsWindow_ = 0;
  // What the edits so far must have left in the layout file.
  bool expectedHiding_ = false;
  std::string expectedTitle_;
  int titles_ = 0;
  int lostPresses_ = 0;
  std::string lastEdit_;
  int edits_ = 0;
  std::size_t nextStep_ = 0;
  bool programEnded_ = false;
};

}  // namespace pellora::testing
