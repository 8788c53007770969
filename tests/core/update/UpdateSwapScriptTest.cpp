/*
 * Tests UpdateSwapScript. make writes a shell script that replaces an installed bundle with a
 * staged one once a given process has ended, and shellQuoted quotes paths for that script. One
 * test pins the exact script text. Another runs only its variable assignments to show each path
 * survives quoting. A fixture runs the whole script on real folders, using an open-command stub
 * that records what it opened. The stub can also delete the backup, which is the signal the script
 * waits for before keeping the new bundle instead of restoring the old one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/update/UpdateSwapScript.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;

// No process has this identifier (it is beyond every pid_max), so the script does not wait.
constexpr int kEndedProcess = INT_MAX;

int runShell(const fs::path& script) {
  // The script path is quoted too, so folder names with spaces or $ reach the shell as one
  // argument.
  return std::system(("/bin/sh " + UpdateSwapScript::shellQuoted(script.string())).c_str());
}

TEST(UpdateSwapScriptTest, WritesTheSwapStepsWithEveryPathQuoted) {
  const auto script =
      UpdateSwapScript::make(517, {.staged = "/Applications/.PelloraUpdate-X/extracted/Pellora.app",
                                   .target = "/Applications/Pellora.app",
                                   .stagingRoot = "/Applications/.PelloraUpdate-X",
                                   .script = "/run/user/1000/pellora-apply-Y.sh",
                                   .openCommand = "/usr/bin/open"});
  // The script first waits for the pid, polling 60 times at tenth-second intervals (about 6 s). It
  // then moves the target to a backup named with the script's own pid, aborting if that fails.
  // Next it moves the staged bundle into place and opens it. While the backup exists, it waits up
  // to 300 tenths for the new instance to delete it. If the backup is still there, the new copy is
  // moved to .failed-, the backup is restored and reopened. If the staged move fails, the backup
  // is restored and opened. Finally the script deletes itself.
  EXPECT_EQ(script,
            "#!/bin/sh\n"
            "PID=\"517\"\n"
            "STAGED='/Applications/.PelloraUpdate-X/extracted/Pellora.app'\n"
            "TARGET='/Applications/Pellora.app'\n"
            "STAGING_ROOT='/Applications/.PelloraUpdate-X'\n"
            "SELF_SCRIPT='/run/user/1000/pellora-apply-Y.sh'\n"
            "\n"
            "i=0\n"
            "while kill -0 \"$PID\" 2>/dev/null && [ \"$i\" -lt 60 ]; do\n"
            "  sleep 0.1\n"
            "  i=$((i + 1))\n"
            "done\n"
            "\n"
            "BACKUP=\"${TARGET}.old-$$\"\n"
            "if [ -d \"$TARGET\" ] && ! mv \"$TARGET\" \"$BACKUP\"; then\n"
            "  rm -f \"$SELF_SCRIPT\"\n"
            "  exit 1\n"
            "fi\n"
            "\n"
            "if mv \"$STAGED\" \"$TARGET\"; then\n"
            "  rm -rf \"$STAGING_ROOT\"\n"
            "  touch \"$TARGET\"\n"
            "  if [ -d \"$BACKUP\" ] && /usr/bin/open -n \"$TARGET\"; then\n"
            "    i=0\n"
            "    while [ -d \"$BACKUP\" ] && [ \"$i\" -lt 300 ]; do\n"
            "      sleep 0.1\n"
            "      i=$((i + 1))\n"
            "    done\n"
            "  elif [ ! -d \"$BACKUP\" ]; then\n"
            "    /usr/bin/open -n \"$TARGET\"\n"
            "  fi\n"
            "  if [ -d \"$BACKUP\" ]; then\n"
            "    FAILED=\"${TARGET}.failed-$$\"\n"
            "    if mv \"$TARGET\" \"$FAILED\" && mv \"$BACKUP\" \"$TARGET\"; then\n"
            "      rm -rf \"$FAILED\"\n"
            "      /usr/bin/open -n \"$TARGET\"\n"
            "    fi\n"
            "  fi\n"
            "elif [ -d \"$BACKUP\" ] && mv \"$BACKUP\" \"$TARGET\"; then\n"
            "  /usr/bin/open -n \"$TARGET\"\n"
            "fi\n"
            "rm -f \"$SELF_SCRIPT\"");
}

TEST(UpdateSwapScriptTest, TheShellTakesEveryPathLiterally) {
  testing::TemporaryDirectory folder;
  // The paths mix double and single quotes, $ expansions, backquotes, command substitution,
  // separators, glob and brace characters, a tilde, a newline and a tab.
  const std::vector<std::string> paths = {
      "/Apps/My \"Quoted\" $HOME `id` \\n back\\slash/Pellora.app",
      "/Apps/it's 'single' '\\''/x",
      "/Apps/$(touch /tmp/pellora-injected)/;rm -rf x;/|&<>*?[a]{b,c}~!#",
      "/Apps/line\nbreak\ttab/${PATH}/$1$@$$",
  };
  for (const auto& path : paths) {
    const auto output = folder / "out";
    const auto full = UpdateSwapScript::make(
        1,
        {.staged = path, .target = path, .stagingRoot = path, .script = path, .openCommand = path});
    // The assignments, then each value written out as the shell sees it.
    const auto assignments = full.substr(0, full.find("\ni=0"));
    testing::writeFile(folder / "probe.sh",
                       assignments + "\nprintf '%s|%s|%s|%s' \"$STAGED\" \"$TARGET\" " +
                           "\"$STAGING_ROOT\" \"$SELF_SCRIPT\" > " +
                           UpdateSwapScript::shellQuoted(output.string()) + "\n");
    ASSERT_EQ(runShell(folder / "probe.sh"), 0) << path;
    EXPECT_EQ(testing::readFile(output), path + "|" + path + "|" + path + "|" + path);
  }
  // The command substitution inside the third path must never have run.
  EXPECT_FALSE(fs::exists("/tmp/pellora-injected"));
}

// The script run for real on a staged and an installed bundle, with an open command that records
// what it opened and plays the new instance: removing the backup is how it says it has started.
class UpdateSwapScriptRunTest : public ::testing::Test {
 protected:
  // starts: the stub deletes the backup when it opens the new version. neverStarts: it opens
  // without deleting anything. cannotBeOpened: it exits 1 for the new version.
  enum class NewInstance { starts, neverStarts, cannotBeOpened };

  void SetUp() override {
    testing::writeFile(target / "Contents/version", "old");
    testing::writeFile(staged / "Contents/version", "new");
  }

  void runScript(NewInstance newInstance) {
    const auto opened = UpdateSwapScript::shellQuoted((folder / "opened").string());
    // The script calls the stub with -n and the bundle, so $2 is the bundle. The stub appends that
    // bundle's version and a space to the opened file, building a record such as "new old ".
    std::string stub =
        "#!/bin/sh\nversion=$(cat \"$2/Contents/version\")\n"
        "printf '%s ' \"$version\" >> " +
        opened + "\n";
    if (newInstance == NewInstance::starts) {
      stub += "[ \"$version\" = new ] && rm -rf \"$2\".old-*\n";
    }
    if (newInstance == NewInstance::cannotBeOpened) {
      stub += "[ \"$version\" = new ] && exit 1\n";
    }
    testing::writeFile(openStub, stub + "exit 0\n");
    fs::permissions(openStub, fs::perms(0755));
    // kEndedProcess ends the pid wait at once, and a patience of 5 tenths cuts the wait for backup
    // removal to about half a second.
    const auto text = UpdateSwapScript::make(kEndedProcess,
                                             {.staged = staged,
                                              .target = target,
                                              .stagingRoot = stagingRoot,
                                              .script = script,
                                              .openCommand = openStub},
                                             /*startPatienceTenths=*/5);
    testing::writeFile(script, text);
    ASSERT_EQ(runShell(script), 0);
  }

  std::string opened() const {
    return fs::exists(folder / "opened") ? testing::readFile(folder / "opened") : "";
  }

  testing::TemporaryDirectory folder;
  // The parent folder contains $ and backquotes, so any unquoted use in the running script would
  // break the moves.
  fs::path target = folder / "Apps $x `y`/Pellora.app";
  fs::path stagingRoot = folder / "Apps $x `y`/.PelloraUpdate-1";
  fs::path staged = stagingRoot / "extracted/Pellora.app";
  fs::path script = folder / "pellora-apply-1.sh";
  fs::path openStub = folder / "open stub";
};

TEST_F(UpdateSwapScriptRunTest, KeepsTheOldBundleUntilTheNewInstanceHasStarted) {
  runScript(NewInstance::starts);
  EXPECT_EQ(testing::readFile(target / "Contents/version"), "new");
  EXPECT_EQ(opened(), "new ");
  // The stub removed the backup and the script removed the staging root, leaving only the bundle.
  EXPECT_EQ(testing::namesIn(target.parent_path()), std::vector<std::string>{"Pellora.app"});
  EXPECT_FALSE(fs::exists(script));
}

TEST_F(UpdateSwapScriptRunTest, PutsTheOldBundleBackWhenTheNewOneDoesNotStart) {
  for (const auto newInstance : {NewInstance::neverStarts, NewInstance::cannotBeOpened}) {
    fs::remove(folder / "opened");
    // The previous round moved the staged bundle away and deleted the staging root, so the new
    // version is written again.
    testing::writeFile(staged / "Contents/version", "new");
    runScript(newInstance);
    EXPECT_EQ(testing::readFile(target / "Contents/version"), "old");
    // In both modes the backup survives the new instance. So the new copy is set aside and
    // deleted, and the old one is moved back and opened.
    EXPECT_EQ(opened(), "new old ") << "the new one was tried, then the old one relaunched";
    EXPECT_EQ(testing::namesIn(target.parent_path()), std::vector<std::string>{"Pellora.app"});
    EXPECT_FALSE(fs::exists(script));
  }
}

TEST_F(UpdateSwapScriptRunTest, PutsTheOldBundleBackAndRelaunchesItWhenTheNewOneCannotBeMoved) {
  // With nothing staged, the move fails, so the backup is restored and opened. The staging root
  // stays, because only the successful branch removes it.
  fs::remove_all(staged);
  runScript(NewInstance::starts);
  EXPECT_EQ(testing::readFile(target / "Contents/version"), "old");
  EXPECT_EQ(testing::namesIn(target.parent_path()),
            (std::vector<std::string>{".PelloraUpdate-1", "Pellora.app"}));
  EXPECT_EQ(opened(), "old ");
  EXPECT_FALSE(fs::exists(script));
}

TEST_F(UpdateSwapScriptRunTest, AFirstInstallationHasNothingToWaitForOrPutBack) {
  fs::remove_all(target);
  // With no old bundle there is no backup, so the new bundle is opened once and nothing is awaited
  // or restored, even in neverStarts mode.
  runScript(NewInstance::neverStarts);
  EXPECT_EQ(testing::readFile(target / "Contents/version"), "new");
  EXPECT_EQ(opened(), "new ");
  EXPECT_FALSE(fs::exists(script));
}

TEST_F(UpdateSwapScriptRunTest, OpensNothingWhenThereWasNoOldBundleToPutBack) {
  // No backup is made and the move fails, so the final branch has nothing to restore and nothing
  // is opened, but the script still removes itself.
  fs::remove_all(staged);
  fs::remove_all(target);
  runScript(NewInstance::starts);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(opened(), "");
  EXPECT_FALSE(fs::exists(script));
}

}  // namespace
}  // namespace pellora
