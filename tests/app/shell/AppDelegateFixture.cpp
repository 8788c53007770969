/*
 * Builds the fake world for `AppDelegate` tests: one running accessory utility with one status
 * item, and one screen. The shared plist metadata cache is cleared at both ends. The delegate is
 * made only on demand. Teardown destroys the delegate, then runs whatever it left queued, then
 * clears the cache again.
 */
#include "AppDelegateFixture.h"

#include <algorithm>

#include "core/discovery/MenuBarAgentPlistReader.h"

namespace pellora::testing {

AppDelegateFixture::AppDelegateFixture() {
  // The cache is reached through a static accessor, so it outlives a test and is cleared here so
  // entries don't carry over between tests.
  MenuBarAgentPlistReader::metadataCache().removeAll();
  // A menu bar utility with one status item, so every trusted refresh scans it once.
  install("com.example.Utility", "Utility");
  runAccessory(kUtilityPid, "com.example.Utility", "Utility");
  accessibility.addApplication(kUtilityPid);
  accessibility.addMenuBarExtras(kUtilityPid, {FakeAccessibility::StatusItem{.title = "U"}});
  // A 1440 × 1024 screen frame with a 1440 × 1000 visible frame.
  screens.setScreens({{{0, 0, 1440, 1024}, {0, 0, 1440, 1000}}});
}

AppDelegateFixture::~AppDelegateFixture() {
  // Destroying the delegate first lets the tasks it queued run while the fixture's fakes still
  // exist.
  delegate_.reset();
  scheduler.runUntilIdle();
  MenuBarAgentPlistReader::metadataCache().removeAll();
}

AppDelegate& AppDelegateFixture::makeDelegate() {
  delegate_ = std::make_unique<AppDelegate>(
      AppDelegate::Dependencies{scheduler, host, workspace, screens, *icons, hotKeys, observer, log,
                                std::string(kOwnBundle)},
      std::make_unique<ControlCenterViewModel>(services()));
  return *delegate_;
}

AppDelegate& AppDelegateFixture::launch() {
  makeDelegate().applicationDidFinishLaunching();
  return *delegate_;
}

std::size_t AppDelegateFixture::refreshes() const {
  // Only requests for the utility's `AXExtrasMenuBar` count, one per scan.
  const auto requests = accessibility.requests(kUtilityPid);
  return static_cast<std::size_t>(std::count_if(
      requests.begin(), requests.end(),
      [](const FakeAccessibility::Request& r) { return r.attribute == "AXExtrasMenuBar"; }));
}

std::size_t AppDelegateFixture::indexIn(const std::string& entry) const {
  const auto found = std::find(journal.begin(), journal.end(), entry);
  // A missing entry fails the test and returns the journal's size.
  EXPECT_NE(found, journal.end()) << entry << " is not in the journal";
  return static_cast<std::size_t>(found - journal.begin());
}

}  // namespace pellora::testing
