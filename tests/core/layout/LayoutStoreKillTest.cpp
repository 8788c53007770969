/*
 * Checks that killing a writer process at a random moment never leaves a broken layout file
 * behind. WriterProcess spawns the writer binary with its standard output on a pipe, waits for the
 * single byte that reports its first write, and later kills and reaps it. Each round starts a new
 * writer on the same file, sleeps a random 0 to 20 ms, kills it, then loads the file. The loaded
 * config must decode, carry a generation from this round and newer than the last one, and equal
 * the layout generated for that generation.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "core/layout/LayoutStore.h"
#include "support/TemporaryDirectory.h"
#include "writer/GeneratedLayout.h"

// POSIX puts environ in no header, so it is declared here; the spawned writer inherits this
// process's environment through it.
extern char** environ;

namespace pellora {
namespace {

// A writer process started with its standard output on a pipe.
class WriterProcess {
 public:
  // If pipe or spawn fails, pid_ stays at -1, so waitUntilReady returns false and the round fails
  // instead of hanging.
  WriterProcess(const std::filesystem::path& file, std::int64_t firstGeneration) {
    int fds[2];
    if (pipe(fds) != 0) {
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, and the child's copy of the read
    // end is closed.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string program = PELLORA_LAYOUT_WRITER;
    std::string path = file.string();
    std::string generation = std::to_string(firstGeneration);
    char* argv[] = {program.data(), path.data(), generation.data(), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end lets read see end-of-file once the child is gone, rather than
    // block forever.
    close(fds[1]);
    output_ = fds[0];
  }

  ~WriterProcess() {
    kill();
    if (output_ >= 0) {
      close(output_);
    }
  }

  // Blocks until the writer reports its first write, or ends.
  bool waitUntilReady() {
    char byte = 0;
    // A writer that exits without reporting makes read return 0, so the result is false.
    return pid_ > 0 && read(output_, &byte, 1) == 1;
  }

  // Returns whether SIGKILL is what ended the process.
  bool kill() {
    if (pid_ <= 0) {
      return false;
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    // Reaping the child gives its exit status. Resetting pid_ makes a second call, such as the one
    // in the destructor, return false without signalling anything.
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // A writer that had already exited on its own gives false, and the round fails.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

TEST(LayoutStoreKillTest, AWriterKilledMidWriteLeavesACompleteConfigurationItWrote) {
  testing::TemporaryDirectory directory;
  const auto file = directory / "Pellora/layout.json";
  // A fixed seed makes the sequence of delays the same on every run.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
  constexpr int kRounds = 20;
  // Each round's writer starts a million generations past the previous one. Round 3 starts at
  // 3,000,000, so a config left over from an earlier round fails the check below.
  constexpr std::int64_t kGenerationsPerRound = 1'000'000;
  std::int64_t lastGeneration = -1;

  for (int round = 0; round < kRounds; ++round) {
    WriterProcess writer(file, round * kGenerationsPerRound);
    ASSERT_TRUE(writer.waitUntilReady()) << "round " << round;
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ASSERT_TRUE(writer.kill()) << "round " << round;

    const auto loaded = LayoutStore::load(file);
    ASSERT_EQ(loaded.problem, LoadedLayout::Problem::none)
        << "round " << round << ": " << loaded.description;
    const auto generation = loaded.config.sortOrders.at("generation");
    // At least this round's starting generation, because the writer reported one write before it
    // was killed.
    EXPECT_GE(generation, round * kGenerationsPerRound) << "round " << round;
    EXPECT_GT(generation, lastGeneration);
    EXPECT_EQ(loaded.config, testing::generatedLayout(generation)) << "round " << round;
    lastGeneration = generation;
  }
  int leftovers = 0;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    // Every name in the folder other than the layout file counts as a leftover.
    leftovers += entry.path() != file;
  }
  // Temporary files left behind show that some kills did land in the middle of a write.
  ::testing::Test::RecordProperty("interruptedWrites", leftovers);
}

}  // namespace
}  // namespace pellora
