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
  auto store = std::make_unique<LayoutStore>(layoutFile, scheduler, log);
  auto engine = std::make_unique<TopBarVisibilityEngine>(
      kOwnBundle, [this] { return ownBundleURL; },
      TopBarVisibilityEngine::Ports{visibility, workspace, folders, lifecycle, signals, log});
  model_ = std::make_unique<ControlCenterViewModel>(ControlCenterViewModel::Services{
      .scheduler = scheduler,
      .workspace = workspace,
      .accessibility = accessibility,
      .bundles = bundles,
      .applicationFolders = folders,
      .iconSource = icons,
      .windows = windows,
      .mouse = mouse,
      .screens = screens,
      .http = http,
      .files = files,
      .tools = tools,
      .currentApplication = currentApplication,
      .layoutStore = std::move(store),
      .visibilityEngine = std::move(engine),
      .ownBundleIdentifier = std::string(kOwnBundle),
      .menuBarAgentPlistURL = preferencesFile,
      .installDestination = installDestination,
      .preferredLanguages = [this] { return preferredLanguages; },
      .trayHosts = &trayHosts,
  });
  announced_.clear();
  subscription_ =
      model_->changes.observe([this](std::string_view name) { announced_.emplace_back(name); });
  return *model_;
}

void ViewModelFixture::writePreferences(
    const std::vector<std::pair<std::string, std::int64_t>>& positions) {
  writeMenuBarAgentPlist(preferencesFile, positions);
}

void ViewModelFixture::writeLayout(const UserLayoutConfig& config) {
  writeFile(layoutFile, config.encoded());
}

std::filesystem::path ViewModelFixture::install(const std::string& bundleID,
                                                const std::string& name) {
  const std::filesystem::path location = "/Applications/" + name + ".app";
  workspace.install(bundleID, location);
  bundles.set(location, {{"CFBundleName", name}});
  return location;
}

std::shared_ptr<FakeRunningApplication> ViewModelFixture::run(
    std::int32_t pid, const std::string& bundleID, std::optional<std::filesystem::path> bundleURL,
    ActivationPolicy policy, std::optional<std::string> name) {
  return workspace.addRunning({.pid = pid,
                               .bundleIdentifier = bundleID,
                               .bundleURL = std::move(bundleURL),
                               .localizedName = std::move(name),
                               .activationPolicy = policy});
}

std::shared_ptr<FakeRunningApplication> ViewModelFixture::runAccessory(std::int32_t pid,
                                                                       const std::string& bundleID,
                                                                       const std::string& name) {
  return run(pid, bundleID, "/Applications/" + name + ".app", ActivationPolicy::accessory, name);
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

int ViewModelFixture::announcements(std::string_view property) const {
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
