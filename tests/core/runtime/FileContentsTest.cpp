/*
 * Tests of FileContents::load and FileContents::read against regular files, symlinks, a folder, a
 * FIFO, a device and /proc files. load returns either the text or a Failure, and read must succeed
 * exactly when load returns text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "core/runtime/FileContents.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;
using Failure = FileContents::Failure;
using Outcome = std::variant<std::string, Failure>;

// The limit is inclusive: ten bytes pass with a limit of 10 and fail as tooLarge with a limit of
// 9.
TEST(FileContentsTest, ReadsRegularFilesUpToTheLimitAndNothingElse) {
  testing::TemporaryDirectory folder;
  testing::writeFile(folder / "ten", "0123456789");
  testing::writeFile(folder / "empty", "");
  fs::create_directories(folder / "folder");
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  fs::create_symlink(folder / "ten", folder / "link");
  fs::create_symlink(folder / "nowhere", folder / "dangling");
  // A symlink that points at itself, so resolving it loops.
  fs::create_symlink("loop", folder / "loop");
  struct Case {
    fs::path file;
    std::size_t limit;
    Outcome outcome;
  };
  const std::vector<Case> cases = {
      {folder / "ten", 10, std::string("0123456789")},
      {folder / "ten", 9, Failure::tooLarge},
      {folder / "empty", 0, std::string()},
      {folder / "link", 10, std::string("0123456789")},
      {folder / "missing", 10, Failure::missing},
      {folder / "ten/inside", 10, Failure::missing},
      {folder / "dangling", 10, Failure::missing},
      {folder / "folder", 10, Failure::unreadable},
      // Opening a pipe for reading would wait for a writer; none ever comes here.
      {folder / "pipe", 10, Failure::unreadable},
      {"/dev/zero", 10, Failure::unreadable},
      {folder / "loop", 10, Failure::unreadable},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileContents::load(c.file, c.limit), c.outcome) << c.file << " " << c.limit;
    EXPECT_EQ(FileContents::read(c.file, c.limit).has_value(),
              std::holds_alternative<std::string>(c.outcome));
  }
}

TEST(FileContentsTest, FilesThatTellNoSizeAreStillHeldToTheLimit) {
  // The kernel's process files report a size of 0 whatever they hold.
  const auto status = FileContents::load("/proc/self/status", 1024 * 1024);
  ASSERT_TRUE(std::holds_alternative<std::string>(status));
  EXPECT_GT(std::get<std::string>(status).size(), 16u);
  // A size of 0 cannot be trusted here, so with a limit of 16 the text, which is known to be
  // longer, must still be reported as tooLarge.
  EXPECT_EQ(FileContents::load("/proc/self/status", 16), Outcome(Failure::tooLarge));
}

}  // namespace
}  // namespace pellora
