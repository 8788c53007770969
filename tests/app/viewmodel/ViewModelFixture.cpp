#include "ViewModelFixture.h"

#include <algorithm>

#include "core/discovery/MenuBarAgentPlistReader.h"
#include "support/MenuBarAgentPlistWriter.h"

namespace pellora {

void PrintTo(const VisibilityEngineStatus& status, std::ostream* out) {
  *out << rawValue(status.statusCase()) << "(" << status.hiddenCount() << ", \"" << status.message()
       << "\")";
}

namespace testing {

ViewModelFixture::ViewModelFixture() {
  MenuBarAgentPlistReader::metadataCache().removeAll();
}

ViewModelFixture::~ViewModelFixture() {
  subscription_.cancel();
  model_.reset();
  scheduler.runUntilIdle();
  MenuBarAgentPlistReader::metadataCache().removeAll();
}

ControlCenterViewModel& ViewModelFixture::makeModel() {
  subscription_.cancel();
  model_.reset();
  model_ = std::make_unique<ControlCenterViewModel>(services());
  announced_.clear();
  subscription_ = model_->changes.observe(
      [this](ViewModelProperty property) { announced_.push_back(property); });
  return *model_;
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
  std::error_code error;
  if (!std::filesystem::exists(layoutFile, error)) {
    return {};
  }
  return readFile(layoutFile);
}

UserLayoutConfig ViewModelFixture::savedLayout() const {
  auto decoded = UserLayoutConfig::decode(layoutBytes());
  EXPECT_TRUE(decoded.has_value()) << "the layout file does not decode";
  return decoded.value_or(UserLayoutConfig{});
}

int ViewModelFixture::announcements(ViewModelProperty property) const {
  return static_cast<int>(std::count(announced_.begin(), announced_.end(), property));
}

std::size_t ViewModelFixture::scansOf(std::int32_t pid) const {
  const auto requests = accessibility.requests(pid);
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

}  // namespace testing
}  // namespace pellora
