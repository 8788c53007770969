/*
 * Builds a ControlCenterViewModel over the fake ports and records which properties it announces.
 * makeModel drops the previous model and subscription before making a new one, so recording always
 * follows the current model. The destructor does the same and then drains the scheduler, so work
 * the old model posted runs while the fakes it uses still exist. The metadata cache of
 * MenuBarAgentPlistReader is reached without an instance, so it is emptied on both construction
 * and destruction to keep one test's cached plist data out of the next. The other helpers write
 * the source files, read back the saved layout and count announcements and accessibility scans.
 */
#include "ViewModelFixture.h"

#include <algorithm>

#include "core/discovery/MenuBarAgentPlistReader.h"
#include "support/MenuBarAgentPlistWriter.h"

namespace pellora {

// Lets gtest print a status in failure messages as case(hiddenCount, "message"). gtest finds it by
// argument-dependent lookup, so it must stay in namespace pellora beside the type.
void PrintTo(const VisibilityEngineStatus& status, std::ostream* out) {
  *out << rawValue(status.statusCase()) << "(" << status.hiddenCount() << ", \"" << status.message()
       << "\")";
}

namespace testing {

ViewModelFixture::ViewModelFixture() {
  MenuBarAgentPlistReader::metadataCache().removeAll();
}

ViewModelFixture::~ViewModelFixture() {
  // The subscription was taken from the model's own notifier, so it is cancelled first, while that
  // notifier still exists.
  subscription_.cancel();
  model_.reset();
  // Runs what the model queued before it was destroyed, so no posted task is left for a later
  // test.
  scheduler.runUntilIdle();
  MenuBarAgentPlistReader::metadataCache().removeAll();
}

ControlCenterViewModel& ViewModelFixture::makeModel() {
  subscription_.cancel();
  // The old model goes before the new one is made, so two models never exist over the same files
  // at once.
  model_.reset();
  model_ = std::make_unique<ControlCenterViewModel>(services());
  recordAnnouncements(model_->changes);
  return *model_;
}

void ViewModelFixture::recordAnnouncements(ChangeNotifier& notifier) {
  announced_.clear();
  // Assigning replaces the earlier subscription. announced_ was cleared above, so counts start
  // from zero for this notifier.
  subscription_ =
      notifier.observe([this](ViewModelProperty property) { announced_.push_back(property); });
}

void ViewModelFixture::writePreferences(
    const std::vector<std::pair<std::string, std::int64_t>>& positions) {
  writeMenuBarAgentPlist(preferencesFile, positions);
}

void ViewModelFixture::writeLayout(const UserLayoutConfig& config) {
  writeFile(layoutFile, config.encoded());
}

void ViewModelFixture::showStatusItem(std::int32_t pid, std::optional<std::string> title) {
  accessibility.addApplication(pid);
  accessibility.addMenuBarExtras(pid, {FakeAccessibility::StatusItem{.title = std::move(title)}});
}

std::string ViewModelFixture::layoutBytes() const {
  // With the error_code overload, a path that cannot be checked makes exists return false instead
  // of throwing, so it also reads as empty.
  std::error_code error;
  if (!std::filesystem::exists(layoutFile, error)) {
    return {};
  }
  return readFile(layoutFile);
}

UserLayoutConfig ViewModelFixture::savedLayout() const {
  // An undecodable file fails the current test, but the caller still gets a default config and can
  // go on.
  auto decoded = UserLayoutConfig::decode(layoutBytes());
  EXPECT_TRUE(decoded.has_value()) << "the layout file does not decode";
  return decoded.value_or(UserLayoutConfig{});
}

int ViewModelFixture::announcements(ViewModelProperty property) const {
  // Counts every occurrence, so a property announced twice since the last clear gives 2.
  return static_cast<int>(std::count(announced_.begin(), announced_.end(), property));
}

std::size_t ViewModelFixture::scansOf(std::int32_t pid) const {
  const auto requests = accessibility.requests(pid);
  // Only requests for the AXExtrasMenuBar attribute count. Other accessibility requests to the
  // same pid are ignored.
  return static_cast<std::size_t>(std::count_if(
      requests.begin(), requests.end(),
      [](const FakeAccessibility::Request& r) { return r.attribute == "AXExtrasMenuBar"; }));
}

std::vector<std::string> ViewModelFixture::ids(const std::vector<MenuBarAppItem>& items) {
  std::vector<std::string> result;
  for (const auto& item : items) {
    result.push_back(item.bundleIdentifier);
  }
  return result;
}

std::vector<MenuBarAppItem> ViewModelFixture::oneItemOfEachKind() {
  const auto item = [](std::string id, std::string name, ItemPlacement placement, bool running,
                       std::optional<std::string> live = std::nullopt,
                       std::optional<std::string> customTitle = std::nullopt) {
    return MenuBarAppItem{.bundleIdentifier = std::move(id),
                          .displayName = std::move(name),
                          .customTitle = std::move(customTitle),
                          .liveStatusText = std::move(live),
                          .isRunning = running,
                          .placement = placement};
  };
  // The clock is written out directly because the lambda has no isSystemItem argument. Alpha's
  // live text keeps its spaces and newline, and Gamma's custom title "Gee" differs from its
  // display name.
  return {
      {.bundleIdentifier = "com.apple.clock",
       .displayName = "Clock",
       .isRunning = true,
       .isSystemItem = true,
       .placement = ItemPlacement::largeCard},
      item("com.example.alpha", "Alpha", ItemPlacement::largeCard, true, "  42% \n"),
      item("com.example.beta", "Beta", ItemPlacement::largeCard, false),
      item("org.sample.gamma", "Gamma", ItemPlacement::circleButton, true, std::nullopt, "Gee"),
      item("org.sample.delta", "Delta", ItemPlacement::circleButton, false),
      item("com.example.echo", "Echo", ItemPlacement::pinnedTopBar, true),
      item("com.example.foxtrot", "Foxtrot", ItemPlacement::hidden, true),
      item("com.example.golf", "Golf", ItemPlacement::hidden, false),
  };
}

}  // namespace testing
}  // namespace pellora
