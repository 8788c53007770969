// The view model's rebuild of the merged item list over 300 menu bar applications: one that
// changes the list (and publishes it) and one that changes nothing (and must publish nothing);
// reported per rebuild. A third benchmark repeats 10,000 refresh cycles in which applications
// appear, quit and change their live text, and reports the resident memory before and after
// (target: growth under 1 MB).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/viewmodel/ControlCenterViewModel.h"
#include "core/discovery/MenuBarAgentPlistReader.h"
#include "fakes/FakeViewModelPorts.h"
#include "support/MenuBarAgentPlistWriter.h"

namespace pellora {
namespace {

constexpr int kApplications = 300;

std::string identifier(int index) {
  return "com.example.app" + std::to_string(index);
}

// Menu bar applications named in the preferences, installed and running as accessory
// applications, and further ones that only run, in front of a view model over fakes of every port.
class World {
 public:
  explicit World(int residentApplications, int transientApplications = 0) {
    std::vector<std::pair<std::string, std::int64_t>> positions;
    for (int index = 0; index < residentApplications; ++index) {
      positions.emplace_back("status:" + identifier(index), index);
      resident_.push_back(addApplication(index));
    }
    const int end = residentApplications + transientApplications;
    for (int index = residentApplications; index < end; ++index) {
      transient_.push_back(addApplication(index));
    }
    testing::writeMenuBarAgentPlist(ports_.preferencesFile, positions);
    ports_.accessibility.setTrusted(false);
    ports_.accessibility.setRecordsRequests(false);
  }

  ~World() {
    model_.reset();
    ports_.scheduler.runUntilIdle();
    MenuBarAgentPlistReader::metadataCache().removeAll();
  }

  ControlCenterViewModel& model() {
    if (!model_) {
      model_ = std::make_unique<ControlCenterViewModel>(ports_.services());
      subscription_ = model_->changes.observe([this](ViewModelProperty property) {
        itemsAnnouncements_ += property == ViewModelProperty::items ? 1 : 0;
      });
    }
    return *model_;
  }

  // One refresh as the application runs it, with the scan's and the icons' work done.
  void refresh(bool scan) {
    model().refreshAll(scan);
    ports_.scheduler.runUntilIdle();
  }

  // Gives the running application `index` a status item; returns the item's node.
  FakeAccessibility::NodeID showStatusItem(int index) {
    ports_.accessibility.addApplication(100 + index);
    return ports_.accessibility.addMenuBarExtras(100 + index, {{.title = "00:00"}}).front();
  }
  void setStatusText(FakeAccessibility::NodeID node, std::string text) {
    ports_.accessibility.setAttribute(node, "AXTitle",
                                      FakeAccessibility::textValue(std::move(text)));
  }

  FakeAccessibility& accessibility() { return ports_.accessibility; }
  FakeRunningApplication& resident(int index) { return *resident_.at(index); }
  FakeRunningApplication& transient(int index) { return *transient_.at(index); }
  std::size_t transientCount() const { return transient_.size(); }
  long itemsAnnouncements() const { return itemsAnnouncements_; }

 private:
  std::shared_ptr<FakeRunningApplication> addApplication(int index) {
    const std::filesystem::path location = "/Applications/App" + std::to_string(index) + ".app";
    ports_.workspace.install(identifier(index), location);
    ports_.bundles.set(location, {{"CFBundleName", "App " + std::to_string(index)}});
    return ports_.workspace.addRunning({.pid = 100 + index,
                                        .bundleIdentifier = identifier(index),
                                        .bundleURL = location,
                                        .localizedName = "App " + std::to_string(index),
                                        .activationPolicy = ActivationPolicy::accessory});
  }

  testing::FakeViewModelPorts ports_;
  std::vector<std::shared_ptr<FakeRunningApplication>> resident_;
  std::vector<std::shared_ptr<FakeRunningApplication>> transient_;
  std::unique_ptr<ControlCenterViewModel> model_;
  ChangeNotifier::Subscription subscription_;
  long itemsAnnouncements_ = 0;
};

// Each rebuild sees one application quit or start again, so the list changes every time.
void BM_RebuildThatChangesTheList(benchmark::State& state) {
  World world(kApplications);
  world.refresh(false);
  const long before = world.itemsAnnouncements();
  bool quit = false;
  for (auto _ : state) {
    quit = !quit;
    world.resident(0).setTerminated(quit);
    world.model().refreshAll(false);
  }
  if (world.itemsAnnouncements() - before != static_cast<long>(state.iterations())) {
    state.SkipWithError("a changed list was not published exactly once per rebuild");
  }
  state.counters["items"] = static_cast<double>(world.model().items().size());
}
BENCHMARK(BM_RebuildThatChangesTheList)->Unit(benchmark::kMicrosecond);

void BM_RebuildThatChangesNothing(benchmark::State& state) {
  World world(kApplications);
  world.refresh(false);
  const long before = world.itemsAnnouncements();
  for (auto _ : state) {
    world.model().refreshAll(false);
  }
  if (world.itemsAnnouncements() != before) {
    state.SkipWithError("an unchanged list was published");
  }
  state.counters["items"] = static_cast<double>(world.model().items().size());
}
BENCHMARK(BM_RebuildThatChangesNothing)->Unit(benchmark::kMicrosecond);

long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE) / 1024;
}

// 10,000 refresh cycles with the scan over 100 menu bar applications: every cycle one of 40
// further applications starts or quits and one of 30 status items shows a new text, so each
// cycle rebuilds twice and publishes.
void BM_MemoryOverRefreshCycles(benchmark::State& state) {
  constexpr int kCycles = 10'000;
  constexpr int kWarmUpCycles = 500;
  constexpr int kTexts = 30;
  World world(100, 40);
  world.accessibility().setTrusted(true);
  std::vector<FakeAccessibility::NodeID> statusItems;
  for (int index = 0; index < kTexts; ++index) {
    statusItems.push_back(world.showStatusItem(index * 3));
  }
  char text[16];
  auto cycle = [&](int number) {
    auto& transient = world.transient(static_cast<std::size_t>(number) % world.transientCount());
    transient.setTerminated(!transient.isTerminated());
    std::snprintf(text, sizeof text, "%02d:%02d", (number / 60) % 100, number % 60);
    world.setStatusText(statusItems[static_cast<std::size_t>(number) % kTexts], text);
    world.refresh(true);
  };
  for (auto _ : state) {
    for (int number = 0; number < kWarmUpCycles; ++number) {
      cycle(number);
    }
    const long announcementsBefore = world.itemsAnnouncements();
    const long before = residentKilobytes();
    for (int number = kWarmUpCycles; number < kWarmUpCycles + kCycles; ++number) {
      cycle(number);
    }
    const long after = residentKilobytes();
    state.counters["rss_before_kB"] = static_cast<double>(before);
    state.counters["rss_after_kB"] = static_cast<double>(after);
    state.counters["growth_kB"] = static_cast<double>(after - before);
    state.counters["published"] =
        static_cast<double>(world.itemsAnnouncements() - announcementsBefore);
    if (after - before >= 1024) {
      state.SkipWithError("resident memory grew by 1 MB or more");
    }
  }
}
BENCHMARK(BM_MemoryOverRefreshCycles)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pellora
