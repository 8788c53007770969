#include "AppDelegateFixture.h"

#include <algorithm>

#include "core/discovery/MenuBarAgentPlistReader.h"

namespace pellora::testing {

AppDelegateFixture::AppDelegateFixture() {
  MenuBarAgentPlistReader::metadataCache().removeAll();
  // A menu bar utility with one status item, so every trusted refresh scans it once.
  workspace.install("com.example.Utility", "/Applications/Utility.app");
  bundles.set("/Applications/Utility.app", {{"CFBundleName", std::string("Utility")}});
  workspace.addRunning({.pid = kUtilityPid,
                        .bundleIdentifier = "com.example.Utility",
                        .bundleURL = "/Applications/Utility.app",
                        .localizedName = "Utility",
                        .activationPolicy = ActivationPolicy::accessory});
  accessibility.addApplication(kUtilityPid);
  accessibility.addMenuBarExtras(kUtilityPid, {FakeAccessibility::StatusItem{.title = "U"}});
  screens.setScreens({{{0, 0, 1440, 1024}, {0, 0, 1440, 1000}}});
}

AppDelegateFixture::~AppDelegateFixture() {
  delegate_.reset();
  scheduler.runUntilIdle();
  MenuBarAgentPlistReader::metadataCache().removeAll();
}

AppDelegate& AppDelegateFixture::makeDelegate() {
  auto store = std::make_unique<LayoutStore>(layoutFile, scheduler, log);
  auto engine = std::make_unique<TopBarVisibilityEngine>(
      kOwnBundle, [] { return std::filesystem::path("/Applications/Pellora.app"); },
      TopBarVisibilityEngine::Ports{visibility, workspace, folders, lifecycle, signals, log});
  delegate_ = std::make_unique<AppDelegate>(
      AppDelegate::Dependencies{scheduler, host, workspace, screens, *icons, hotKeys, observer,
                                log},
      ControlCenterViewModel::Services{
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
          .menuBarAgentPlistURL = directory / "MenuBarAgent.plist",
          .installDestination = directory / "Applications/Pellora.app",
          .preferredLanguages = [] { return std::vector<std::string>{"en-US"}; },
      });
  return *delegate_;
}

AppDelegate& AppDelegateFixture::launch() {
  makeDelegate().applicationDidFinishLaunching();
  return *delegate_;
}

std::size_t AppDelegateFixture::refreshes() const {
  const auto requests = accessibility.requests(kUtilityPid);
  return static_cast<std::size_t>(std::count_if(
      requests.begin(), requests.end(),
      [](const FakeAccessibility::Request& r) { return r.attribute == "AXExtrasMenuBar"; }));
}

std::size_t AppDelegateFixture::indexIn(const std::string& entry) const {
  const auto found = std::find(journal.begin(), journal.end(), entry);
  EXPECT_NE(found, journal.end()) << entry << " is not in the journal";
  return static_cast<std::size_t>(found - journal.begin());
}

}  // namespace pellora::testing
