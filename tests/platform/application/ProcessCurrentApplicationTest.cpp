/*
 * Checks how ProcessCurrentApplication finds its bundle path, version and package-manager flag
 * from an executable path. By default that path is the running test binary; otherwise it is the
 * path given to the constructor. An executable in Contents/MacOS of a bundle resolves to the
 * bundle folder, while one not inside a bundle is its own bundle.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "pellora/BuildConfig.h"
#include "platform/application/ProcessCurrentApplication.h"
#include "support/TemporaryDirectory.h"
#include "support/TestAppBundle.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;

TEST(ProcessCurrentApplicationTest, ABareExecutableIsItsOwnBundleWithTheBuildsVersion) {
  int terminations = 0;
  ProcessCurrentApplication application([&terminations] { ++terminations; });
  // With no path given, the bundle is the resolved /proc/self/exe and the version is the build's
  // own.
  EXPECT_EQ(application.bundlePath(), fs::canonical("/proc/self/exe"));
  EXPECT_EQ(application.shortVersionString(), build::kVersion);
  EXPECT_EQ(application.processIdentifier(), ::getpid());
  // requestTermination calls the callback passed to the constructor, once per request.
  application.requestTermination();
  EXPECT_EQ(terminations, 1);
}

TEST(ProcessCurrentApplicationTest, AnExecutableInsideABundleRunsFromThatBundle) {
  testing::TemporaryDirectory folder;
  const auto bundle = folder / "Pellora.app";
  testing::TestAppBundle{.version = "4.2.0"}.writeTo(bundle);
  const ProcessCurrentApplication inside([] {}, bundle / "Contents/MacOS/Pellora");
  EXPECT_EQ(inside.bundlePath(), bundle);
  EXPECT_EQ(inside.shortVersionString(), "4.2.0");

  // The version is read from Info.plist on each call, not at construction: after removal the same
  // object gives nullopt.
  fs::remove(bundle / "Contents/Info.plist");
  EXPECT_EQ(inside.shortVersionString(), std::nullopt);

  const ProcessCurrentApplication beside([] {}, folder / "Contents/MacOS/pellora");
  // folder holds no bundle of its own, so the executable path itself is the bundle path.
  EXPECT_EQ(beside.bundlePath(), folder / "Contents/MacOS/pellora");
}

TEST(ProcessCurrentApplicationTest, OnlyTheBundleThePackageInstalledIsLeftToThePackageManager) {
  const auto plist = [](const std::string& entry) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>com.quorlin.Pellora</string>" +
           entry + "</dict></plist>\n";
  };
  struct Case {
    std::string entry;
    bool installedByPackageManager;
  };
  // Only a plist boolean true counts; a missing key, a false value or the string "true" do not.
  const Case cases[] = {
      {"", false},
      {"<key>PelloraInstalledByPackageManager</key><true/>", true},
      {"<key>PelloraInstalledByPackageManager</key><false/>", false},
      {"<key>PelloraInstalledByPackageManager</key><string>true</string>", false},
  };
  for (const Case& c : cases) {
    testing::TemporaryDirectory folder;
    const auto bundle = folder / "Pellora.app";
    testing::TestAppBundle{.files = {{"Contents/Info.plist", plist(c.entry)}}}.writeTo(bundle);
    const ProcessCurrentApplication application([] {}, bundle / "Contents/MacOS/Pellora");
    EXPECT_EQ(application.isInstalledByPackageManager(), c.installedByPackageManager) << c.entry;
  }
  // A program outside any bundle, as in the build folder's tools, never is.
  EXPECT_FALSE(ProcessCurrentApplication([] {}).isInstalledByPackageManager());
}

}  // namespace
}  // namespace pellora
