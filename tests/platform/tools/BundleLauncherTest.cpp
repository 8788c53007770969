/*
 * Checks that app bundles start detached, both through StandInToolRunner.launchDetached with
 * PlatformTools::open and through the command the runner hands to scripts. makeBundle writes a
 * bundle whose executable is a shell script that records facts about its own process into the
 * marker file. expectDetachedStart reads them back. The remaining checks cover an Info.plist that
 * names a bad executable or a missing one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "core/ports/PlatformTools.h"
#include "core/update/UpdateSwapScript.h"
#include "platform/tools/StandInToolRunner.h"
#include "support/ChildProcess.h"
#include "support/TemporaryDirectory.h"
#include "support/TestAppBundle.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;

// Waits a bounded time for a file that another process writes.
bool appears(const fs::path& file) {
  // Returns false if the file has not appeared when the bounded wait ends.
  return testing::eventually(10, [&] { return fs::exists(file); });
}

class BundleLauncherTest : public ::testing::Test {
 protected:
  // A bundle whose executable records its parent, session, standard input and error.
  void makeBundle(const std::string& executableName = "Pellora Helper") {
    // The marker path is pasted into a shell script, so it is quoted against spaces and shell
    // characters.
    const auto quotedMarker = UpdateSwapScript::shellQuoted(marker.string());
    // sed drops everything up to ") " in /proc/$$/stat, which removes the pid and the
    // parenthesised command name even if it holds spaces. That leaves "state ppid pgrp session",
    // so cut's fields 2 and 4 are the parent pid and session id. Writing to .tmp and renaming
    // makes the marker appear only when complete.
    testing::TestAppBundle{.executableName = executableName,
                           .executableScript =
                               "#!/bin/sh\n"
                               "{ sed 's/.*) //' /proc/$$/stat | cut -d' ' -f2,4; readlink "
                               "/proc/$$/fd/0 /proc/$$/fd/2; } > " +
                               quotedMarker + ".tmp && mv " + quotedMarker + ".tmp " +
                               quotedMarker + "\n"}
        .writeTo(bundle);
  }

  void expectDetachedStart() {
    ASSERT_TRUE(appears(marker));
    std::istringstream recorded(testing::readFile(marker));
    pid_t parent = 0;
    pid_t session = 0;
    std::string input;
    std::string errors;
    // The values are read in the order the script wrote them: parent pid, session id, then the
    // targets of descriptors 0 and 2.
    recorded >> parent >> session >> input >> errors;
    // Not this process's child, and in another session, so the started program does not depend on
    // the launcher staying alive.
    EXPECT_NE(parent, ::getpid());
    EXPECT_NE(session, ::getsid(0));
    EXPECT_EQ(input, "/dev/null");
    EXPECT_EQ(errors, "/dev/null");
  }

  testing::TemporaryDirectory folder;
  // Both the bundle folder and the default executable name contain a space, so quoting is
  // exercised on every path.
  fs::path bundle = folder / "Apps/My Pellora.app";
  fs::path marker = folder / "started";
  StandInToolRunner tools{PELLORA_OPEN_PROGRAM};
};

TEST_F(BundleLauncherTest, OpenStartsTheBundlesExecutableAsADetachedProcess) {
  makeBundle();
  // An empty optional means no error, so false here is success.
  EXPECT_FALSE(tools.launchDetached(PlatformTools::open, {"-n", bundle.string()}));
  expectDetachedStart();
}

TEST_F(BundleLauncherTest, ScriptsOpenBundlesThroughTheOpenProgram) {
  makeBundle();
  // For open, scripts get the open-program path the runner was built with, while shell is handed
  // back unchanged.
  const auto command = tools.commandForScripts(PlatformTools::open);
  EXPECT_EQ(command, PELLORA_OPEN_PROGRAM);
  EXPECT_EQ(tools.commandForScripts(PlatformTools::shell), PlatformTools::shell);
  // std::system runs the line through /bin/sh, so both paths are quoted, and status 0 means the
  // open program itself succeeded.
  const auto status = std::system((UpdateSwapScript::shellQuoted(command.string()) + " -n " +
                                   UpdateSwapScript::shellQuoted(bundle.string()))
                                      .c_str());
  EXPECT_EQ(status, 0);
  expectDetachedStart();
}

TEST_F(BundleLauncherTest, RefusesExecutablesThatAreNoFileOfTheBundle) {
  makeBundle("Pellora");
  // Names that climb out with "..", name the parent folder, or are empty all get the same refusal.
  for (const std::string name : {"../../../bin/true", "..", ""}) {
    testing::writeFile(
        bundle / "Contents/Info.plist",
        "<plist><dict><key>CFBundleExecutable</key><string>" + name + "</string></dict></plist>");
    const auto error = tools.launchDetached(PlatformTools::open, {"-n", bundle.string()});
    ASSERT_TRUE(error) << name;
    EXPECT_EQ(error->localizedDescription,
              "Cannot open " + bundle.string() +
                  ": its Info.plist names no executable (CFBundleExecutable)");
  }
  fs::remove_all(bundle);
  // A fresh, valid bundle whose executable is then deleted, so launching fails at start-up with
  // the ENOENT text.
  makeBundle();
  fs::remove(bundle / "Contents/MacOS/Pellora Helper");
  const auto missing = tools.launchDetached(PlatformTools::open, {"-n", bundle.string()});
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->localizedDescription, "Cannot start " + bundle.string() +
                                               "/Contents/MacOS/Pellora Helper: No such file or "
                                               "directory");
}

}  // namespace
}  // namespace pellora
