// The layout file under kill -9 of the whole program. Each round: an application the layout does
// not know yet is running, the program starts on the same home folder (which makes it record the
// application's first-seen placement and write the file), and the program is killed with SIGKILL
// at a random moment - half of the rounds at a uniformly random time of the start, half a random
// few milliseconds after the temporary file of a write appeared. Then the file must decode and be
// exactly the layout before the round's edit or the one after it; the next round's start loads it.
//
//   pellora_layout_crash [--rounds N] [--markdown FILE]
//
// Counts: kills that interrupted a write (temporary file made, not yet renamed), files equal to
// the layout before and after the edit, starts that fell back to the defaults (earlier entries
// lost, or the file set aside as undecodable), files that were neither, temporary files left in
// the layout folder after a kill, and whether the program removed them on its next start.

#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/layout/LayoutStore.h"
#include "core/layout/UserLayoutConfig.h"
#include "support/ChildProcess.h"
#include "support/FakeApplications.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

using Clock = std::chrono::steady_clock;
using testing::ChildProcess;

constexpr int kDefaultRounds = 1000;
// The layout goes back to the seed now and then so that it stays the size of a user's.
constexpr int kRoundsPerSeed = 100;
constexpr int kCalibrationRounds = 3;
constexpr double kWriteTimeout = 20;
constexpr int kMaximumDelayAfterTemporaryMicroseconds = 3000;
constexpr const char* kIdentifierPrefix = "com.example.crash.agent";
constexpr std::string_view kOwnPrefix = "com.example.crash.";
constexpr const char* kTemporaryPrefix = ".layout.json.tmp-";

struct Counts {
  int rounds = 0;
  int killsDuringWrite = 0;  // temporary file made, rename not yet done
  int killsBeforeWrite = 0;
  int killsAfterWrite = 0;
  int equalBefore = 0;
  int equalAfter = 0;
  int defaultsFallbacks = 0;
  int neither = 0;
  int leftovers = 0;            // temporary files found after the kills
  int leftoversNotRemoved = 0;  // found again after the next start
};

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// What inotify saw in the layout folder: a temporary file made, the layout file renamed in.
class FolderWatch {
 public:
  explicit FolderWatch(const std::filesystem::path& folder)
      : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(descriptor_, folder.c_str(), IN_CREATE | IN_MOVED_TO);
  }
  ~FolderWatch() { close(descriptor_); }

  void drain() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t length = read(descriptor_, buffer, sizeof buffer);
      if (length <= 0) {
        return;
      }
      for (ssize_t offset = 0; offset < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
        const std::string name = event->len ? event->name : "";
        if ((event->mask & IN_CREATE) && name.starts_with(kTemporaryPrefix)) {
          temporaryMade = true;
        }
        if ((event->mask & IN_MOVED_TO) && name == "layout.json") {
          renamed = true;
        }
        offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }
  void reset() {
    drain();
    temporaryMade = renamed = false;
  }

  bool temporaryMade = false;
  bool renamed = false;

 private:
  int descriptor_;
};

class CrashRun {
 public:
  CrashRun() : applications_(home_ / "apps", "Crash Agent", kIdentifierPrefix) {}

  Counts run(int rounds) {
    seed();
    FolderWatch watch(layoutFile().parent_path());
    const double window = calibrate(watch);
    std::cerr << "kill window " << window << " s\n";
    Counts counts;
    for (int round = 0; round < rounds; ++round) {
      if (round % kRoundsPerSeed == 0) {
        seed();
      }
      runRound(round, window, watch, counts);
      if ((round + 1) % 50 == 0) {
        std::cerr << "round " << round + 1 << ": " << counts.equalBefore << " before, "
                  << counts.equalAfter << " after, " << counts.killsDuringWrite
                  << " during a write, " << counts.defaultsFallbacks << " fallbacks, "
                  << counts.neither << " neither, " << counts.leftovers << " leftovers\n";
      }
    }
    counts.leftoversNotRemoved += finalStartRemovesLeftovers() ? 0 : 1;
    return counts;
  }

 private:
  std::filesystem::path layoutFile() const { return LayoutStore::layoutFileIn(home_ / "data"); }

  // A layout of a user's size: a few placements, orders and a setting away from the defaults.
  void seed() {
    UserLayoutConfig config;
    const ItemPlacement placements[] = {ItemPlacement::pinnedTopBar, ItemPlacement::largeCard,
                                        ItemPlacement::circleButton, ItemPlacement::hidden};
    for (int index = 0; index < 12; ++index) {
      const std::string id = "com.example.crash.seed" + std::to_string(index);
      config.placements[id] = placements[index % 4];
      config.sortOrders[id] = index;
    }
    config.isTopBarHidingEnabled = true;
    testing::writeFile(layoutFile(), config.encoded());
  }

  ChildProcess startProgram() {
    return ChildProcess(PELLORA_BUNDLE_EXECUTABLE, {},
                        {"QT_QPA_PLATFORM=offscreen", "HOME=" + home_.path().string(),
                         "XDG_DATA_HOME=" + (home_ / "data").string(),
                         "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                         "XDG_RUNTIME_DIR=" + (home_ / "runtime").string(), "DISPLAY="});
  }

  // Start to the write's rename without a kill, a few times; the kills fall within 1.5 times the
  // longest.
  double calibrate(FolderWatch& watch) {
    double longest = 0.5;
    for (int index = 0; index < kCalibrationRounds; ++index) {
      const int app = nextApplication_++;
      applications_.start(app);
      watch.reset();
      const auto started = Clock::now();
      ChildProcess program = startProgram();
      testing::eventually(kWriteTimeout, [&] {
        watch.drain();
        return watch.renamed;
      });
      longest = std::max(longest, secondsSince(started));
      program.sendSignal(SIGTERM);
      program.waitForEnd(10);
      applications_.quit(app);
    }
    return longest * 1.5;
  }

  void runRound(int round, double window, FolderWatch& watch, Counts& counts) {
    const auto before = testing::readFile(layoutFile());
    const auto beforeConfig = UserLayoutConfig::decode(before);
    const int app = nextApplication_++;
    applications_.start(app);
    watch.reset();
    ChildProcess program = startProgram();
    if (round % 2 == 0) {
      std::uniform_real_distribution<double> moment(0, window);
      std::this_thread::sleep_for(std::chrono::duration<double>(moment(random_)));
    } else {
      testing::eventually(kWriteTimeout, [&] {
        watch.drain();
        return watch.temporaryMade;
      });
      std::uniform_int_distribution<int> delay(0, kMaximumDelayAfterTemporaryMicroseconds);
      const auto until = Clock::now() + std::chrono::microseconds(delay(random_));
      while (Clock::now() < until) {
      }
    }
    program.sendSignal(SIGKILL);
    program.waitForEnd(10);
    applications_.quit(app);
    watch.drain();
    ++counts.rounds;
    if (watch.temporaryMade && !watch.renamed) {
      ++counts.killsDuringWrite;
    } else if (watch.renamed) {
      ++counts.killsAfterWrite;
    } else {
      ++counts.killsBeforeWrite;
    }
    // A kill early in the next start may come before that start removed these; each counts once.
    for (const auto& name : leftovers()) {
      leftoverNames_.insert(name);
    }
    counts.leftovers = static_cast<int>(leftoverNames_.size());
    classify(before, beforeConfig, applications_.identifier(app), counts);
  }

  // Placements of other applications that happen to run on this machine (other runs' fake
  // bundles) are recorded too; only this run's own entries are compared.
  static UserLayoutConfig own(UserLayoutConfig config) {
    const auto foreign = [](const auto& entry) { return !entry.first.starts_with(kOwnPrefix); };
    std::erase_if(config.placements, foreign);
    std::erase_if(config.sortOrders, foreign);
    std::erase_if(config.customTitles, foreign);
    return config;
  }

  void classify(const std::string& before, const std::optional<UserLayoutConfig>& beforeConfig,
                const std::string& added, Counts& counts) {
    const std::string after = testing::readFile(layoutFile());
    const auto afterConfig = UserLayoutConfig::decode(after);
    const bool setAside = std::filesystem::exists(layoutFile().string() + ".invalid");
    if (setAside) {
      ++counts.defaultsFallbacks;
      report("set the file aside as undecodable", before, after);
      std::filesystem::remove(layoutFile().string() + ".invalid");
      return;
    }
    if (!afterConfig || !beforeConfig) {
      ++counts.neither;
      report("the file does not decode", before, after);
      return;
    }
    const UserLayoutConfig ownBefore = own(*beforeConfig), ownAfter = own(*afterConfig);
    if (ownAfter == ownBefore) {
      ++counts.equalBefore;
      return;
    }
    UserLayoutConfig expected = ownBefore;
    if (ownAfter.placements.contains(added) && ownAfter.sortOrders.contains(added)) {
      expected.placements[added] = ownAfter.placements.at(added);
      expected.sortOrders[added] = ownAfter.sortOrders.at(added);
    }
    if (expected == ownAfter) {
      ++counts.equalAfter;
      return;
    }
    const bool lostEarlier =
        std::any_of(ownBefore.placements.begin(), ownBefore.placements.end(),
                    [&](const auto& entry) { return !ownAfter.placements.contains(entry.first); });
    if (lostEarlier || ownAfter.isTopBarHidingEnabled != ownBefore.isTopBarHidingEnabled) {
      ++counts.defaultsFallbacks;
      report("fell back to the defaults", before, after);
      return;
    }
    ++counts.neither;
    report("neither before nor after", before, after);
  }

  void report(const std::string& what, const std::string& before, const std::string& after) {
    std::cerr << "round " << nextApplication_ << ": " << what << "\n--- before\n"
              << before << "\n--- after\n"
              << after << "\n";
  }

  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& name : testing::namesIn(layoutFile().parent_path())) {
      if (name.starts_with(kTemporaryPrefix)) {
        names.push_back(name);
      }
    }
    return names;
  }

  // One start without a kill: it must remove what the kills left and keep the layout.
  bool finalStartRemovesLeftovers() {
    const auto before = testing::readFile(layoutFile());
    ChildProcess program = startProgram();
    const int app = nextApplication_++;
    applications_.start(app);
    testing::eventually(kWriteTimeout, [&] { return testing::readFile(layoutFile()) != before; });
    program.sendSignal(SIGTERM);
    program.waitForEnd(10);
    applications_.quit(app);
    return leftovers().empty();
  }

  testing::TemporaryDirectory home_;
  testing::FakeApplications applications_;
  std::mt19937 random_{std::random_device{}()};
  int nextApplication_ = 0;
  std::set<std::string> leftoverNames_;
};

void writeMarkdown(const std::string& file, const Counts& counts) {
  std::ofstream out(file);
  out << "| count | value |\n|---|---|\n"
      << "| kills (rounds) | " << counts.rounds << " |\n"
      << "| kills during a write (temporary file made, not renamed) | " << counts.killsDuringWrite
      << " |\n"
      << "| kills before the write began | " << counts.killsBeforeWrite << " |\n"
      << "| kills after the rename | " << counts.killsAfterWrite << " |\n"
      << "| loads of the layout before the edit | " << counts.equalBefore << " |\n"
      << "| loads of the layout after the edit | " << counts.equalAfter << " |\n"
      << "| fallbacks to the defaults | " << counts.defaultsFallbacks << " |\n"
      << "| files neither before nor after | " << counts.neither << " |\n"
      << "| temporary files left after kills | " << counts.leftovers << " |\n"
      << "| temporary files still there after the next clean start | " << counts.leftoversNotRemoved
      << " |\n";
}

}  // namespace
}  // namespace pellora

int main(int argc, char** argv) {
  int rounds = pellora::kDefaultRounds;
  std::string markdown;
  for (int index = 1; index + 1 < argc; index += 2) {
    const std::string option = argv[index];
    if (option == "--rounds") {
      rounds = std::stoi(argv[index + 1]);
    } else if (option == "--markdown") {
      markdown = argv[index + 1];
    }
  }
  pellora::CrashRun run;
  const auto counts = run.run(rounds);
  pellora::writeMarkdown(markdown.empty() ? "/dev/stdout" : markdown, counts);
  const bool sound = counts.defaultsFallbacks == 0 && counts.neither == 0 &&
                     counts.leftoversNotRemoved == 0 && counts.rounds == rounds;
  return sound ? 0 : 1;
}
