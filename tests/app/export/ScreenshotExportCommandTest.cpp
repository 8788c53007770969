/*
 * Tests how the screenshot export command finds its output folder and how the probe program
 * behaves as a whole process. requestedFolder is checked directly as a pure function of argc and
 * argv. ExportProcess runs the probe through sh with the display variables removed and TMPDIR set
 * to a fresh folder. Standard output and error are captured in files, so each test can check the
 * exit status, the messages and that no scratch folder is left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/export/ScreenshotExportCommand.h"
#include "support/ChildProcess.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

// The vector passes as argc and argv; its data() points into the vector, which lives until the
// call returns.
std::optional<fs::path> folderFor(std::vector<const char*> arguments) {
  return ScreenshotExportCommand::requestedFolder(static_cast<int>(arguments.size()),
                                                  arguments.data());
}

// The folder is the argument right after the first "--export-screenshots", wherever that switch
// stands, even in the program-name slot. The switch alone, or joined as
// "--export-screenshots=out", gives no folder. A second switch right after the first is taken as
// the folder name, and later arguments are ignored.
TEST(ScreenshotExportCommandTest, TakesTheArgumentAfterTheFirstSwitch) {
  struct Case {
    std::vector<const char*> arguments;
    std::optional<fs::path> folder;
  };
  const std::vector<Case> cases = {
      {{"Pellora"}, std::nullopt},
      {{"Pellora", "--export-screenshots"}, std::nullopt},
      {{"Pellora", "--export-screenshots", "out"}, fs::path("out")},
      {{"Pellora", "-v", "--export-screenshots", "a", "--export-screenshots", "b"}, fs::path("a")},
      {{"Pellora", "--export-screenshots", "a", "extra"}, fs::path("a")},
      {{"--export-screenshots", "from-the-program-path"}, fs::path("from-the-program-path")},
      {{"Pellora", "--export-screenshots=out"}, std::nullopt},
      {{"Pellora", "--export-screenshots", "--export-screenshots"},
       fs::path("--export-screenshots")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folderFor(c.arguments), c.folder) << c.arguments.size();
  }
}

// The probe program runs the command line with the sample views, with no platform chosen and no
// display to connect to; standard error and output go to files.
class ExportProcess : public ::testing::Test {
 protected:
  // Builds one shell line: exec env with the three variables unset, the probe and each argument in
  // single quotes, then standard output to logs/out and standard error to logs/err.
  testing::ChildProcess::Ending run(const std::vector<std::string>& arguments) {
    std::string command =
        "exec env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY '" PELLORA_EXPORT_PROBE "'";
    for (const auto& argument : arguments) {
      command += " '" + argument + "'";
    }
    command += " >'" + (logs / "out").string() + "' 2>'" + (logs / "err").string() + "'";
    testing::ChildProcess child("/bin/sh", {"-c", command},
                                {"TMPDIR=" + temporary.path().string()});
    // If the process does not end in time, the missing ending becomes a default-constructed Ending
    // for the comparisons.
    const auto ending = child.waitForEnd(120);
    return ending.value_or(testing::ChildProcess::Ending{});
  }
  std::string err() const { return testing::readFile(logs / "err"); }
  std::string out() const { return testing::readFile(logs / "out"); }

  TemporaryDirectory work;
  TemporaryDirectory temporary;
  TemporaryDirectory logs;
};

// The folder's parent is a regular file, so it cannot be created. The probe exits with status 1,
// and standard error begins with the failure prefix and names the path. Nothing goes to standard
// output, and the empty TMPDIR shows no scratch folder was left.
TEST_F(ExportProcess, AFolderThatCannotBeMadeEndsWithStatusOneAndTheMessage) {
  testing::writeFile(work / "plain-file", "x");
  const auto ending = run({"--export-screenshots", (work / "plain-file/shots").string()});
  EXPECT_EQ(ending, (testing::ChildProcess::Ending{.exited = true, .status = 1}));
  EXPECT_EQ(err().rfind("Screenshot export failed: ", 0), 0u) << err();
  EXPECT_NE(err().find("plain-file/shots"), std::string::npos) << err();
  EXPECT_EQ(out(), "");
  EXPECT_EQ(testing::namesIn(temporary.path()), std::vector<std::string>{});
}

// The trailing "ignored" argument is passed over. Standard output is exactly the summary prefix,
// the folder and a newline, and the folder holds the five images.
TEST_F(ExportProcess, ASuccessfulExportPrintsTheSummaryAndLeavesNoScratchFolder) {
  const auto ending = run({"--export-screenshots", (work / "shots").string(), "ignored"});
  EXPECT_EQ(ending, testing::ChildProcess::kSucceeded) << err();
  EXPECT_EQ(out(),
            std::string(ScreenshotExporter::summaryPrefix) + (work / "shots").string() + "\n");
  EXPECT_EQ(testing::namesIn(work / "shots").size(), 5u);
  EXPECT_EQ(testing::namesIn(temporary.path()), std::vector<std::string>{});
}

// The switch with no folder after it ends with status 2 and prints nothing on standard output.
TEST_F(ExportProcess, WithoutTheSwitchTheExportDoesNotRun) {
  const auto ending = run({"--export-screenshots"});
  EXPECT_EQ(ending, (testing::ChildProcess::Ending{.exited = true, .status = 2}));
  EXPECT_EQ(out(), "");
}

}  // namespace
}  // namespace pellora
