#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/update/UpdateStartupCleanup.h"
#include "fakes/FakeCurrentApplication.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeSystemLog.h"
#include "platform/tools/StandInToolRunner.h"
#include "platform/workspace/PlistBundleInfoReader.h"
#include "support/TemporaryDirectory.h"
#include "support/TestAppBundle.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class UpdateStartupCleanupTest : public ::testing::Test {
 protected:
  UpdateStartupCleanupTest() {
    fs::create_directories(temporary);
    // The running bundle defaults to a path outside Applications; one test switches it to the
    // installed path.
    application.bundle = folder / "build/Pellora.app";  // runs from elsewhere
  }

  void run() {
    UpdateStartupCleanup::run({.files = files,
                               .bundles = bundles,
                               .application = application,
                               .tools = tools,
                               .log = log,
                               .installDestination = installed});
  }

  // Empty when the bundle has no readable info dictionary or lacks the key.
  std::string versionOf(const fs::path& bundle) const {
    const auto info = bundles.infoDictionary(bundle);
    return info ? info->text("CFBundleShortVersionString").value_or("") : "";
  }

  testing::TemporaryDirectory folder;
  fs::path temporary = folder / "tmp";
  fs::path applications = folder / "Applications";
  fs::path installed = applications / "Pellora.app";
  FakeFileSystem files{temporary};
  PlistBundleInfoReader bundles;
  StandInToolRunner tools{"/opt/pellora/pellora-open"};
  FakeCurrentApplication application;
  FakeSystemLog log;
};

TEST_F(UpdateStartupCleanupTest, RemovesWhatEarlierDownloadsAndStagingLeftAndNothingElse) {
  // Only the three names with the download and update prefixes are expected to go. The apply
  // script, notes.txt and an unrelated download stay.
  for (const std::string name :
       {"PelloraDownload-1.zip", "PelloraUpdate-2", "pellora-download-x1Y2z3", "notes.txt",
        "pellora-apply-77.sh", "OtherDownload-1.zip"}) {
    testing::writeFile(temporary / name / "inside", "x");
  }
  testing::TestAppBundle{.version = "1.0.0"}.writeTo(installed);
  // Only the two hidden staging folders are expected to go. Another hidden entry, another app and
  // the installed bundle stay, and nothing is logged.
  for (const std::string name :
       {".PelloraUpdate-3", ".PelloraInstall-4.app", ".hidden", "Other.app"}) {
    testing::writeFile(applications / name / "inside", "x");
  }
  run();
  EXPECT_EQ(testing::namesIn(temporary),
            (Names{"OtherDownload-1.zip", "notes.txt", "pellora-apply-77.sh"}));
  EXPECT_EQ(testing::namesIn(applications), (Names{".hidden", "Other.app", "Pellora.app"}));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(UpdateStartupCleanupTest, ABackupBesideAMissingOrBrokenBundleIsPutBack) {
  struct Case {
    std::string name;
    std::function<void()> breakInstalled;
  };
  // Each case leaves the installed bundle unusable: absent, without its executable, holding only a
  // README, or carrying another identifier.
  const std::vector<Case> cases = {
      {"missing", [&] {}},
      {"without its executable",
       [&] {
         testing::TestAppBundle{.version = "2.0.0"}.writeTo(installed);
         fs::remove(installed / "Contents/MacOS/Pellora");
       }},
      {"without information", [&] { testing::writeFile(installed / "Contents/README", "half"); }},
      {"of another program",
       [&] { testing::TestAppBundle{.identifier = "com.example.Other"}.writeTo(installed); }},
  };
  for (const auto& c : cases) {
    // Wiping Applications each round stops the bundle restored in the previous case from making
    // the next one look whole.
    fs::remove_all(applications);
    testing::TestAppBundle{.version = "1.0.0"}.writeTo(applications / "Pellora.app.old-4711");
    c.breakInstalled();
    const auto logged = log.lines().size();
    run();
    EXPECT_EQ(versionOf(installed), "1.0.0") << c.name;
    EXPECT_EQ(testing::namesIn(applications), Names{"Pellora.app"}) << c.name;
    // Each restore writes exactly one log line naming the installed path.
    ASSERT_EQ(log.lines().size(), logged + 1) << c.name;
    EXPECT_EQ(log.lines().back(), "[Pellora] Put back the previous copy of " + installed.string() +
                                      " after an interrupted update");
  }
}

TEST_F(UpdateStartupCleanupTest, ABackupBesideAWholeBundleIsRemovedWhichTellsTheSwapItStarted) {
  // A whole installed bundle beside a backup means the new copy was moved in. The backup and the
  // leftover failed copy are both removed silently, whether or not the app runs from the installed
  // path.
  for (const bool runningFromIt : {false, true}) {
    fs::remove_all(applications);
    testing::TestAppBundle{.version = "2.0.0"}.writeTo(installed);
    testing::TestAppBundle{.version = "1.0.0"}.writeTo(applications / "Pellora.app.old-4711");
    testing::writeFile(applications / "Pellora.app.failed-12/x", "a failed new copy");
    application.bundle = runningFromIt ? installed : folder / "build/Pellora.app";
    run();
    EXPECT_EQ(versionOf(installed), "2.0.0");
    EXPECT_EQ(testing::namesIn(applications), Names{"Pellora.app"});
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(UpdateStartupCleanupTest, ABrokenBackupIsNotPutBack) {
  // A backup without a usable bundle stays where it is, and the installed path stays absent.
  testing::writeFile(applications / "Pellora.app.old-4711/Contents/README", "not a program");
  run();
  EXPECT_FALSE(fs::exists(installed));
  EXPECT_EQ(testing::namesIn(applications), Names{"Pellora.app.old-4711"});
}

}  // namespace
}  // namespace pellora
