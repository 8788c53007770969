/*
 * Wires the fakes held by FakeViewModelPorts into the view model's Services and offers shortcuts
 * for arranging installed and running applications. services() builds a new LayoutStore and
 * TopBarVisibilityEngine over the shared fakes on each call. Its lambdas capture this, so the
 * fakes must outlive any view model built from the result. install() and run() write to the same
 * fake workspace the view model later reads.
 */
#include "fakes/FakeViewModelPorts.h"

namespace pellora::testing {

ControlCenterViewModel::Services FakeViewModelPorts::services() {
  // ownBundleURL and preferredLanguages are read through lambdas when called, not copied here. A
  // test may change them after services() and the view model sees the new values.
  return {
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
      .layoutStore = std::make_unique<LayoutStore>(layoutFile, scheduler, log),
      .visibilityEngine = std::make_unique<TopBarVisibilityEngine>(
          kOwnBundle, [this] { return ownBundleURL; },
          TopBarVisibilityEngine::Ports{visibility, workspace, folders, lifecycle,
                                        terminationSignals, log}),
      .ownBundleIdentifier = std::string(kOwnBundle),
      .menuBarAgentPlistURL = preferencesFile,
      .installDestination = installDestination,
      .preferredLanguages = [this] { return preferredLanguages; },
      .trayHosts = &trayHosts,
      .startAtLogin = startAtLogin,
  };
}

std::filesystem::path FakeViewModelPorts::install(const std::string& bundleID,
                                                  const std::string& name) {
  // The name is both the folder and the bundle's CFBundleName: install("com.example.Notes",
  // "Notes") gives /Applications/Notes.app with CFBundleName "Notes".
  const std::filesystem::path location = "/Applications/" + name + ".app";
  workspace.install(bundleID, location);
  bundles.set(location, {{"CFBundleName", name}});
  return location;
}

std::shared_ptr<FakeRunningApplication> FakeViewModelPorts::run(
    std::int32_t pid, const std::string& bundleID, std::optional<std::filesystem::path> bundleURL,
    ActivationPolicy policy, std::optional<std::string> name) {
  return workspace.addRunning({.pid = pid,
                               .bundleIdentifier = bundleID,
                               .bundleURL = std::move(bundleURL),
                               .localizedName = std::move(name),
                               .activationPolicy = policy});
}

std::shared_ptr<FakeRunningApplication> FakeViewModelPorts::runAccessory(
    std::int32_t pid, const std::string& bundleID, const std::string& name) {
  // Uses the same /Applications/<name>.app path install() builds, so calling both with one name
  // gives a running instance whose bundle URL equals the installed location.
  return run(pid, bundleID, "/Applications/" + name + ".app", ActivationPolicy::accessory, name);
}

}  // namespace pellora::testing
