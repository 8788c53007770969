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
  return std::system(("/bin/sh " + UpdateSwapScript::shellQuoted(script.string())).c_str());
}

TEST(UpdateSwapScriptTest, WritesTheSwapStepsWithEveryPathQuoted) {
  const auto script =
      UpdateSwapScript::make(517, {.staged = "/tmp/PelloraUpdate-X/extracted/Pellora.app",
                                   .target = "/Applications/Pellora.app",
                                   .stagingRoot = "/tmp/PelloraUpdate-X",
                                   .script = "/tmp/pellora-apply-517.sh",
                                   .openCommand = "/usr/bin/open"});
  EXPECT_EQ(script,
            "#!/bin/sh\n"
            "PID=\"517\"\n"
            "STAGED='/tmp/PelloraUpdate-X/extracted/Pellora.app'\n"
            "TARGET='/Applications/Pellora.app'\n"
            "STAGING_ROOT='/tmp/PelloraUpdate-X'\n"
            "SELF_SCRIPT='/tmp/pellora-apply-517.sh'\n"
            "\n"
            "i=0\n"
            "while kill -0 \"$PID\" 2>/dev/null && [ \"$i\" -lt 60 ]; do\n"
            "  sleep 0.1\n"
            "  i=$((i + 1))\n"
            "done\n"
            "\n"
            "BACKUP=\"${TARGET}.old-$$\"\n"
            "if [ -d \"$TARGET\" ]; then\n"
            "  mv \"$TARGET\" \"$BACKUP\" || exit 1\n"
            "fi\n"
            "\n"
            "if mv \"$STAGED\" \"$TARGET\"; then\n"
            "  rm -rf \"$BACKUP\" \"$STAGING_ROOT\"\n"
            "  touch \"$TARGET\"\n"
            "  /usr/bin/open -n \"$TARGET\"\n"
            "elif [ -d \"$BACKUP\" ] && mv \"$BACKUP\" \"$TARGET\"; then\n"
            "  /usr/bin/open -n \"$TARGET\"\n"
            "fi\n"
            "rm -f \"$SELF_SCRIPT\"");
}

TEST(UpdateSwapScriptTest, TheShellTakesEveryPathLiterally) {
  testing::TemporaryDirectory folder;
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
  EXPECT_FALSE(fs::exists("/tmp/pellora-injected"));
}

class UpdateSwapScriptRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeFile(target / "Contents/version", "old");
    testing::writeFile(staged / "Contents/version", "new");
    testing::writeFile(openStub, "#!/bin/sh\nprintf '%s ' \"$@\" > " +
                                     UpdateSwapScript::shellQuoted((folder / "opened").string()) +
                                     "\n");
    fs::permissions(openStub, fs::perms(0755));
  }

  void runScript() {
    const auto text = UpdateSwapScript::make(kEndedProcess, {.staged = staged,
                                                             .target = target,
                                                             .stagingRoot = stagingRoot,
                                                             .script = script,
                                                             .openCommand = openStub});
    testing::writeFile(script, text);
    ASSERT_EQ(runShell(script), 0);
  }

  testing::TemporaryDirectory folder;
  fs::path target = folder / "Apps $x `y`/Pellora.app";
  fs::path stagingRoot = folder / "PelloraUpdate-1";
  fs::path staged = stagingRoot / "extracted/Pellora.app";
  fs::path script = folder / "pellora-apply-1.sh";
  fs::path openStub = folder / "open stub";
};

TEST_F(UpdateSwapScriptRunTest, SwapsRemovesBackupAndStagingOpensTheNewBundleAndRemovesItself) {
  runScript();
  EXPECT_EQ(testing::readFile(target / "Contents/version"), "new");
  EXPECT_EQ(testing::namesIn(target.parent_path()),
            std::vector<std::string>{"Pellora.app"});  // no backup left
  EXPECT_FALSE(fs::exists(stagingRoot));
  EXPECT_FALSE(fs::exists(script));
  EXPECT_EQ(testing::readFile(folder / "opened"), "-n " + target.string() + " ");
}

TEST_F(UpdateSwapScriptRunTest, PutsTheOldBundleBackAndRelaunchesItWhenTheNewOneCannotBeMoved) {
  fs::remove_all(staged);
  runScript();
  EXPECT_EQ(testing::readFile(target / "Contents/version"), "old");
  EXPECT_EQ(testing::namesIn(target.parent_path()), std::vector<std::string>{"Pellora.app"});
  EXPECT_EQ(testing::readFile(folder / "opened"), "-n " + target.string() + " ");
  EXPECT_FALSE(fs::exists(script));
}

TEST_F(UpdateSwapScriptRunTest, OpensNothingWhenThereWasNoOldBundleToPutBack) {
  fs::remove_all(staged);
  fs::remove_all(target);
  runScript();
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(folder / "opened"));
  EXPECT_FALSE(fs::exists(script));
}

}  // namespace
}  // namespace pellora
