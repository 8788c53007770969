/*
 * Tests SelfInstaller::installToApplicationsAndRelaunch against a real temporary folder. The
 * fixture writes a running bundle under build/ and points the fake application at it. Each test
 * calls install(), which starts the installer with the fixture's scheduler, file system, tool
 * runner and application, then drains the scheduler so the completion fires. Outcomes are checked
 * through the bundle contents on disk, the codesign and open arguments recorded by `tools`,
 * leftovers beside the destination, and the application's termination requests. Copying runs as a
 * background task and the completion and quit run on the main queue, so a test that skips draining
 * the scheduler sees neither.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ports/PlatformTools.h"
#include "core/update/SelfInstaller.h"
#include "fakes/FakeCurrentApplication.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeToolRunner.h"
#include "platform/tools/StandInToolRunner.h"
#include "support/TemporaryDirectory.h"
#include "support/TestAppBundle.h"
#include "support/VirtualTimeScheduler.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::vector<std::string>>;

class SelfInstallerTest : public ::testing::Test {
 protected:
  SelfInstallerTest() {
    // The running bundle carries a file and a relative link, so contents() can show that both
    // survive the copy unchanged.
    testing::TestAppBundle{.version = "2.0.0",
                           .files = {{"Contents/Resources/en.lproj/Main.strings", "hello"}},
                           .links = {{"Contents/Resources/Current", "en.lproj"}}}
        .writeTo(running);
    application.bundle = running;
    // Only the parent folder is created; the destination itself is absent unless a test writes an
    // older copy there.
    fs::create_directories(destination.parent_path());
    // By default, launching the installed copy succeeds; the open-failure test replaces this
    // handler.
    tools.onLaunch(PlatformTools::open, [](const auto&) { return std::nullopt; });
  }

  // Starts the installation and runs its background work and its report on the main queue.
  std::optional<SelfInstallError> install() {
    // The outer optional records whether the completion ran at all and the inner one holds the
    // reported error, so "ran with no error" differs from "never ran".
    std::optional<std::optional<SelfInstallError>> reported;
    SelfInstaller::installToApplicationsAndRelaunch(
        {.scheduler = scheduler,
         .files = files,
         .tools = tools,
         .application = application,
         .destination = destination},
        [&](const std::optional<SelfInstallError>& error) { reported = error; });
    scheduler.runUntilIdle();
    EXPECT_TRUE(reported.has_value()) << "the completion runs once the work is done";
    // If the completion never ran, the failed expectation is already recorded and nullopt is
    // returned.
    return reported.value_or(std::nullopt);
  }

  // Everything beside the installed copy: a copy in the making would be left there.
  std::vector<std::string> besideDestination() const {
    // Dropping the destination's own name leaves only stray entries, such as a leftover
    // .PelloraInstall- copy, so an empty result means the temporary copy was cleaned up.
    auto names = testing::namesIn(destination.parent_path());
    std::erase(names, destination.filename().string());
    return names;
  }

  // Every file and link under `bundle` with its content or target.
  static std::map<std::string, std::string> contents(const fs::path& bundle) {
    std::map<std::string, std::string> found;
    // Links are listed, not followed: Contents/Resources/Current maps to "-> en.lproj".
    // Directories add no entries.
    for (fs::recursive_directory_iterator it(bundle), end; it != end; ++it) {
      const auto name = it->path().lexically_relative(bundle).string();
      if (it->is_symlink()) {
        found[name] = "-> " + fs::read_symlink(it->path()).string();
      } else if (it->is_regular_file()) {
        found[name] = testing::readFile(it->path());
      }
    }
    return found;
  }

  // Verifies through standIns rather than `tools`, so the check never appears among the recorded
  // calls; std::get throws if the run yields an error instead of a Result.
  bool verifies(const fs::path& bundle) {
    const auto result =
        standIns.run(PlatformTools::codesign, {"--verify", "--deep", "--strict", bundle.string()});
    return std::get<ToolRunner::Result>(result).exitStatus == 0;
  }

  testing::TemporaryDirectory folder;
  fs::path running = folder / "build/Pellora.app";
  fs::path destination = folder / "Applications/Pellora.app";
  VirtualTimeScheduler scheduler;
  FakeFileSystem files{folder / "tmp"};
  StandInToolRunner standIns{"/opt/pellora/pellora-open"};
  // Records every call. With standIns behind it, a codesign call that no onRun handler overrides
  // yields a signature that verifies() accepts, as the replacement test checks.
  FakeToolRunner tools{&standIns};
  FakeCurrentApplication application;
};

TEST_F(SelfInstallerTest, RefusesToRunFromAnythingButAnApplicationBundle) {
  // A bare script, not a .app bundle, so the installer refuses before writing anything or calling
  // any tool.
  application.bundle = folder / "build/pellora";
  testing::writeFile(application.bundle, "#!/bin/sh\n");
  const auto error = install();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->localizedDescription(),
            "当前并非从 .app 包启动，请先运行 scripts/install.sh 安装到 /Applications。");
  EXPECT_FALSE(fs::exists(destination));
  EXPECT_TRUE(tools.calls().empty());
  EXPECT_EQ(application.terminationRequests, 0);
}

TEST_F(SelfInstallerTest, AlreadyInstalledOnlyOpensTheInstalledCopyAndQuits) {
  testing::TestAppBundle{}.writeTo(destination);
  // Running bundle and destination are the same path, so nothing is copied or signed; only open -n
  // and one termination request happen.
  application.bundle = destination;
  const auto before = contents(destination);
  EXPECT_FALSE(install());
  EXPECT_EQ(contents(destination), before);
  EXPECT_TRUE(tools.argumentsOf(PlatformTools::codesign).empty());
  EXPECT_EQ(tools.argumentsOf(PlatformTools::open), (Calls{{"-n", destination.string()}}));
  EXPECT_EQ(application.terminationRequests, 1);
}

TEST_F(SelfInstallerTest, NeverRemovesTheRunningBundleReachedThroughALink) {
  struct Case {
    std::string name;
    fs::path linkedFolder;  // a link to the running bundle's folder, or to the bundle itself
    fs::path linkTarget;
    fs::path runningAs;  // the path the program was started from
  };
  const auto realFolder = running.parent_path();
  // In each case the running bundle is reached through a directory link. Either the destination's
  // folder links to build/, the program also starts from that linked path, or the destination is
  // itself a link to the bundle.
  const std::vector<Case> cases = {
      {"linked Applications folder", folder / "Linked", realFolder, running},
      {"started through the linked folder", folder / "Linked", realFolder,
       folder / "Linked/Pellora.app"},
      {"linked bundle", folder / "Linked", running, running},
  };
  const auto before = contents(running);
  for (const auto& c : cases) {
    fs::remove_all(c.linkedFolder);
    fs::create_directory_symlink(c.linkTarget, c.linkedFolder);
    // When the link points at the bundle itself, the link is the destination; otherwise the bundle
    // sits inside the linked folder.
    destination = c.linkTarget == running ? c.linkedFolder : c.linkedFolder / "Pellora.app";
    application.bundle = c.runningAs;
    EXPECT_FALSE(install()) << c.name;
    EXPECT_EQ(contents(running), before) << c.name;
    EXPECT_TRUE(tools.argumentsOf(PlatformTools::codesign).empty()) << c.name;
  }
  // Every case counts as already installed and quits once, so three requests accumulate.
  EXPECT_EQ(application.terminationRequests, 3);
}

TEST_F(SelfInstallerTest, ReplacesAnOlderCopyWithASignedCopyOfTheRunningBundle) {
  testing::TestAppBundle{.version = "1.0.0",
                         .files = {{"Contents/Resources/only-in-old.txt", "stale"}}}
      .writeTo(destination);
  EXPECT_FALSE(install());
  auto installed = contents(destination);
  // Signing adds CodeResources, the one file the running bundle lacks. erase returns 1 only if it
  // existed, and the old copy's only-in-old.txt must be gone.
  EXPECT_EQ(installed.erase("Contents/_CodeSignature/CodeResources"), 1u);
  EXPECT_EQ(installed, contents(running));
  EXPECT_TRUE(verifies(destination));
  // The executable bits of the main binary must survive the copy.
  EXPECT_EQ(fs::status(destination / "Contents/MacOS/Pellora").permissions(), fs::perms(0755));
  // Signed beside the destination before it took the old copy's place.
  const auto signedCopies = tools.argumentsOf(PlatformTools::codesign);
  ASSERT_EQ(signedCopies.size(), 1u);
  // The last codesign argument is the path that was signed.
  const fs::path signedCopy = signedCopies[0].back();
  EXPECT_EQ(signedCopy.parent_path(), destination.parent_path());
  // Signing happens at a hidden temporary name in the destination's folder, which
  // besideDestination() must no longer find afterwards.
  EXPECT_TRUE(signedCopy.filename().string().starts_with(".PelloraInstall-"));
  EXPECT_EQ(signedCopies[0],
            (std::vector<std::string>{"--force", "--deep", "--sign", "-", signedCopy.string()}));
  EXPECT_TRUE(besideDestination().empty());
  EXPECT_EQ(tools.argumentsOf(PlatformTools::open), (Calls{{"-n", destination.string()}}));
  EXPECT_EQ(application.terminationRequests, 1);
}

TEST_F(SelfInstallerTest, SigningFailuresShowTheToolsOwnWordsAndLeaveTheInstalledCopy) {
  testing::TestAppBundle{.version = "1.0.0"}.writeTo(destination);
  const auto before = contents(destination);
  struct Case {
    FakeToolRunner::RunHandler codesign;
    std::string message;
  };
  // Codesign fails three ways here: a nonzero exit with text output, a nonzero exit whose output
  // bytes do not appear in the message, and a PlatformError. The message is the localized prefix
  // followed by whatever text comes through.
  const std::vector<Case> cases = {
      {[](const auto&) {
         return ToolRunner::Result{1, "error: cannot sign\n"};
       },
       "签名失败：error: cannot sign\n"},
      {[](const auto&) {
         return ToolRunner::Result{1, "\xff\xfe"};
       },
       "签名失败："},
      {[](const auto&) { return PlatformError{"codesign is missing"}; },
       "签名失败：codesign is missing"},
  };
  for (const auto& c : cases) {
    tools.onRun(PlatformTools::codesign, c.codesign);
    const auto error = install();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription(), c.message);
    EXPECT_EQ(contents(destination), before);
    // Each failure also removes the copy it had made, and the older installed copy stays
    // unchanged.
    EXPECT_TRUE(besideDestination().empty()) << "the unsigned copy is removed";
  }
  EXPECT_TRUE(tools.argumentsOf(PlatformTools::open).empty());
  EXPECT_EQ(application.terminationRequests, 0);
}

TEST_F(SelfInstallerTest, CopyFailuresShowTheSystemsReason) {
  fs::remove(destination.parent_path());
  // A plain file where the folder should be makes the real copy fail. The message embeds the
  // system's reason and a generated temporary name, so only its start and end are checked.
  testing::writeFile(destination.parent_path(), "a file where the folder should be");
  const auto error = install();
  ASSERT_TRUE(error);
  const std::string prefix = "复制到 /Applications 失败：Cannot copy " + running.string() + " to " +
                             destination.parent_path().string() + "/.PelloraInstall-";
  EXPECT_TRUE(error->localizedDescription().starts_with(prefix)) << error->localizedDescription();
  EXPECT_TRUE(error->localizedDescription().ends_with(".app: Not a directory"));
  // The failure comes before any signing or launching.
  EXPECT_TRUE(tools.calls().empty());
}

TEST_F(SelfInstallerTest, AFailedCopyOrReplacementLeavesTheInstalledCopyAsItWas) {
  testing::TestAppBundle{.version = "1.0.0"}.writeTo(destination);
  const auto before = contents(destination);
  for (const auto change :
       {FakeFileSystem::Change::copyItem, FakeFileSystem::Change::replaceItem}) {
    // A fresh file system for each change, so the failure injected for one step does not carry
    // into the next.
    FakeFileSystem failing(folder / "tmp");
    failing.fail(change, "No space left on device");
    std::optional<std::optional<SelfInstallError>> reported;
    // install() is not used because it always passes the fixture's `files`.
    SelfInstaller::installToApplicationsAndRelaunch(
        {.scheduler = scheduler,
         .files = failing,
         .tools = tools,
         .application = application,
         .destination = destination},
        [&](const std::optional<SelfInstallError>& error) { reported = error; });
    scheduler.runUntilIdle();
    // A failed copy and a failed replacement both report the injected reason under the same
    // localized prefix.
    ASSERT_TRUE(reported.has_value() && reported->has_value());
    EXPECT_EQ((*reported)->localizedDescription(),
              "复制到 /Applications 失败：No space left on device");
    EXPECT_EQ(contents(destination), before);
    EXPECT_TRUE(besideDestination().empty());
  }
  EXPECT_TRUE(tools.argumentsOf(PlatformTools::open).empty());
  EXPECT_EQ(application.terminationRequests, 0);
}

TEST_F(SelfInstallerTest, CopiesOffTheMainQueue) {
  SelfInstaller::installToApplicationsAndRelaunch({.scheduler = scheduler,
                                                   .files = files,
                                                   .tools = tools,
                                                   .application = application,
                                                   .destination = destination},
                                                  [](const auto&) {});
  EXPECT_FALSE(fs::exists(destination)) << "nothing is copied on the calling queue";
  // Exactly one background task holds the copy; the completion and quit are posted to the main
  // queue only after it runs.
  EXPECT_EQ(scheduler.pendingBackgroundTaskCount(), 1u);
  scheduler.runBackgroundTasks();
  EXPECT_TRUE(fs::exists(destination / "Contents/MacOS/Pellora"));
  EXPECT_EQ(application.terminationRequests, 0) << "the quit comes from the main queue";
  // Runs the main-queue work the background task posted.
  scheduler.runReady();
  EXPECT_EQ(application.terminationRequests, 1);
}

TEST_F(SelfInstallerTest, ACopyThatCannotBeStartedIsAnErrorAndThisProgramKeepsRunning) {
  // Opening fails after the copy was signed and put in place, so the error is reported and the
  // program does not quit.
  tools.onLaunch(PlatformTools::open, [](const auto&) {
    return PlatformError{"Cannot open " + std::string("/x") + ": no executable"};
  });
  const auto error = install();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->localizedDescription(), "无法启动安装的副本：Cannot open /x: no executable");
  EXPECT_TRUE(verifies(destination)) << "the installed copy stays";
  EXPECT_EQ(application.terminationRequests, 0);
}

TEST(SelfInstallerDestinationTest, IsTheApplicationsFolder) {
  // The default destination is fixed, independent of the fixture's paths, which is why every other
  // test passes its own destination.
  EXPECT_EQ(SelfInstaller::destinationURL(), fs::path("/Applications/Pellora.app"));
}

}  // namespace
}  // namespace pellora
