#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/layout/UserLayoutConfig.h"
#include "support/PelloraDesktop.h"
#include "support/PrivateSessionBus.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

using testing::ChildProcess;
using testing::eventually;
using testing::PelloraDesktop;

struct Outcome {
  int status = -1;
  std::string output;  // standard output and standard error, or only the one asked for
};

// The program run to its end by the shell, in a session of its own with no bus and no desktop.
Outcome runToEnd(const std::filesystem::path& runtime, const std::string& arguments,
                 const std::string& redirection) {
  const std::string command = "env XDG_RUNTIME_DIR='" + runtime.string() +
                              "' DBUS_SESSION_BUS_ADDRESS= QT_QPA_PLATFORM=offscreen '" +
                              PELLORA_BUNDLE_EXECUTABLE + "' " + arguments + " " + redirection;
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    return outcome;
  }
  char buffer[512];
  while (size_t count = fread(buffer, 1, sizeof buffer, pipe)) {
    outcome.output.append(buffer, count);
  }
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST(CommandLineEndToEndTest, OptionsThatEndAtOnce) {
  testing::TemporaryDirectory runtime;
  const struct {
    std::string arguments;
    std::string redirection;
    int status;
    std::string says;
  } cases[] = {
      {"--help", "2>/dev/null", 0, "--toggle-panel"},
      {"--version", "2>/dev/null", 0, "Pellora "},
      {"--bogus", "2>&1 >/dev/null", 2, "unknown option '--bogus'"},
      {"--toggle-panel extra", "2>&1 >/dev/null", 2, "unexpected argument 'extra'"},
      // Nothing runs in this session, and --quit starts nothing.
      {"--quit", "2>&1", 0, ""},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.arguments);
    const Outcome outcome = runToEnd(runtime.path(), each.arguments, each.redirection);
    EXPECT_EQ(outcome.status, each.status) << outcome.output;
    EXPECT_NE(outcome.output.find(each.says), std::string::npos) << outcome.output;
  }
}

// The program on a private X server and a private session bus, started as a person starts it,
// then started again from the command line as a launcher or a desktop shortcut would.
class SingleInstanceEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = std::make_unique<PelloraDesktop>(
        PelloraDesktop::Options{.program = PELLORA_BUNDLE_EXECUTABLE});
    if (!desktop_->server().running()) {
      GTEST_SKIP() << "No X server could be started (" << desktop_->server().failure() << ")";
    }
    ASSERT_TRUE(bus_.isRunning()) << "dbus-daemon could not be started";
  }

  // The process ends through exit() with its objects alive.
  std::vector<std::string> environment() const {
    return desktop_->programEnvironment(home_.path(),
                                        {bus_.environmentEntry(), "ASAN_OPTIONS=detect_leaks=0"});
  }
  std::unique_ptr<ChildProcess> start(const std::vector<std::string>& options) const {
    return std::make_unique<ChildProcess>(PELLORA_BUNDLE_EXECUTABLE, options, environment());
  }
  // A later start, to its end; how long it took is kept in `lastSeconds_`.
  std::optional<ChildProcess::Ending> startAgain(const std::vector<std::string>& options) {
    const auto begun = std::chrono::steady_clock::now();
    auto ending = start(options)->waitForEnd(20);
    lastSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    return ending;
  }
  // Of the program the desktop started, or of `owner` when given.
  bool panelShown(std::optional<pid_t> owner = std::nullopt) const {
    for (const auto& window : owner ? desktop_->windowsOf(*owner) : desktop_->programWindows()) {
      if (window.width > 100) {
        return true;
      }
    }
    return false;
  }
  std::filesystem::path layoutFolder() const { return home_ / "data/Pellora"; }

  testing::TemporaryDirectory home_;
  testing::PrivateSessionBus bus_;
  std::unique_ptr<PelloraDesktop> desktop_;
  double lastSeconds_ = 0;
};

TEST_F(SingleInstanceEndToEndTest, LaterStartsToggleTheRunningPanelAndQuitEndsIt) {
  desktop_->startProgram(home_.path(), {bus_.environmentEntry(), "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(eventually(30, [&] { return desktop_->hasWindowNamed("Pellora", 101); }))
      << "the launch never made the panel";

  ASSERT_EQ(startAgain({"--toggle-panel"}), ChildProcess::kSucceeded);
  std::cout << "a later start handed over in " << lastSeconds_ << " s\n";
  EXPECT_TRUE(eventually(10, [&] { return panelShown(); })) << "--toggle-panel shows the panel";
  ASSERT_EQ(startAgain({"--toggle-panel"}), ChildProcess::kSucceeded);
  EXPECT_TRUE(eventually(10, [&] { return !panelShown(); })) << "and again hides it";
  ASSERT_EQ(startAgain({}), ChildProcess::kSucceeded);
  EXPECT_TRUE(eventually(10, [&] { return panelShown(); })) << "a plain start shows it too";
  ASSERT_EQ(startAgain({"--settings"}), ChildProcess::kSucceeded);
  EXPECT_TRUE(eventually(10, [&] { return desktop_->windowAtLeast(800, 500).has_value(); }))
      << "--settings opens the settings window";

  ASSERT_EQ(startAgain({"--quit"}), ChildProcess::kSucceeded);
  EXPECT_EQ(desktop_->program().waitForEnd(20), ChildProcess::kSucceeded)
      << "the instance ends as asked";
}

TEST_F(SingleInstanceEndToEndTest, ATrayThatStartsLaterShowsTheStatusIcon) {
  desktop_->startProgram(home_.path(), {bus_.environmentEntry(), "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(eventually(30, [&] { return desktop_->hasWindowNamed("Pellora", 101); }))
      << "the launch never made the panel";
  EXPECT_FALSE(desktop_->trayIcon().has_value()) << "no tray yet";

  ASSERT_TRUE(desktop_->startTray()) << "trayer did not start (scripts/setup.sh installs it)";
  const auto icon = desktop_->settledTrayIcon(20);
  ASSERT_TRUE(icon.has_value()) << "the status icon never appeared in the late tray";
  desktop_->click(icon->centreX(), icon->centreY(), 1);
  EXPECT_TRUE(eventually(10, [&] { return panelShown(); })) << "and it opens the panel";
}

TEST_F(SingleInstanceEndToEndTest, TwoStartsAtOnceLeaveOneAndTheOtherWritesNothing) {
  testing::writeFile(layoutFolder() / "layout.json", UserLayoutConfig().encoded());
  auto first = start({});
  auto second = start({});
  // The one that lost hands its activation over and ends; the other runs on.
  std::optional<ChildProcess::Ending> firstEnding, secondEnding;
  ASSERT_TRUE(eventually(30, [&] {
    if (!firstEnding) {
      firstEnding = first->waitForEnd(0);
    }
    if (!secondEnding) {
      secondEnding = second->waitForEnd(0);
    }
    return firstEnding || secondEnding;
  }));
  EXPECT_EQ(firstEnding ? *firstEnding : *secondEnding, ChildProcess::kSucceeded);
  ChildProcess& survivor = firstEnding ? *second : *first;
  EXPECT_FALSE(survivor.waitForEnd(2).has_value()) << "exactly one instance runs on";
  EXPECT_TRUE(eventually(10, [&] { return panelShown(survivor.pid()); }))
      << "the loser's activation reached the winner";

  // A later start, with the instance settled: the layout folder stays as it was.
  const auto before = testing::namesIn(layoutFolder());
  const auto contents = testing::readFile(layoutFolder() / "layout.json");
  ASSERT_EQ(startAgain({"--toggle-panel"}), ChildProcess::kSucceeded);
  EXPECT_EQ(testing::namesIn(layoutFolder()), before);
  EXPECT_EQ(testing::readFile(layoutFolder() / "layout.json"), contents);

  ASSERT_EQ(startAgain({"--quit"}), ChildProcess::kSucceeded);
  EXPECT_EQ(survivor.waitForEnd(20), ChildProcess::kSucceeded);
}

}  // namespace
}  // namespace pellora
