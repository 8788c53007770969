/*
 * Tests ProcessListMonitor against a fake proc folder in which each process is a numbered folder
 * with an "exe" link. look() reports true only when processes running from application bundles
 * have started or ended since the previous look. The first look only records the starting set. A
 * process's program is read only during its first kClassifyingLooks looks. observe() makes the
 * monitor look once per virtual second through the VirtualTimeScheduler and calls back on each
 * change until the subscription is dropped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/workspace/ProcessListMonitor.h"
#include "support/TemporaryDirectory.h"
#include "support/VirtualTimeScheduler.h"

namespace pellora {
namespace {

// A process folder of our own: one folder per process with its "exe" link.
class ProcessListMonitorTest : public ::testing::Test {
 protected:
  void start(int pid, const std::string& program) {
    const auto folder = proc.path() / std::to_string(pid);
    std::filesystem::create_directories(folder);
    exec(pid, program);
  }
  // The process replaces its program, as a shell does that runs another one.
  void exec(int pid, const std::string& program) {
    const auto link = proc.path() / std::to_string(pid) / "exe";
    // create_symlink fails when the link already exists, so the old link is removed first.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(program, link);
  }
  void end(int pid) { std::filesystem::remove_all(proc.path() / std::to_string(pid)); }

  testing::TemporaryDirectory proc;
  VirtualTimeScheduler scheduler;
  // Members are initialised in declaration order, so the monitor is built after the folder and
  // scheduler it uses.
  ProcessListMonitor monitor{scheduler, proc.path()};
  static constexpr const char* kBundled = "/Applications/Notes.app/Contents/MacOS/Notes";
  static constexpr const char* kPlain = "/usr/bin/sleep";
};

TEST_F(ProcessListMonitorTest, FirstLookOnlyLearnsTheSet) {
  start(10, kBundled);
  // Even a bundled process already present at the first look is no change.
  EXPECT_FALSE(monitor.look());
  EXPECT_FALSE(monitor.look());
}

TEST_F(ProcessListMonitorTest, OnlyBundledProcessesComingAndGoingAreChanges) {
  start(10, kBundled);
  monitor.look();
  start(11, kPlain);
  // Processes outside bundles are ignored both when they start and when they end.
  EXPECT_FALSE(monitor.look()) << "a plain process started";
  start(12, kBundled);
  EXPECT_TRUE(monitor.look()) << "an application started";
  EXPECT_FALSE(monitor.look()) << "nothing happened";
  end(11);
  EXPECT_FALSE(monitor.look()) << "a plain process ended";
  end(10);
  EXPECT_TRUE(monitor.look()) << "an application ended";
}

TEST_F(ProcessListMonitorTest, ProcessThatBecomesAnApplicationSoonAfterStartingIsSeen) {
  monitor.look();
  start(20, "/bin/sh");
  EXPECT_FALSE(monitor.look());
  // The program changes while the process is still within its first looks, so it is read again and
  // counted.
  exec(20, kBundled);
  EXPECT_TRUE(monitor.look());
}

TEST_F(ProcessListMonitorTest, SettledProcessesAreNotResolvedAgain) {
  start(30, kPlain);
  // Running exactly kClassifyingLooks looks uses up the reading period for process 30.
  for (int look = 0; look < ProcessListMonitor::kClassifyingLooks; ++look) {
    monitor.look();
  }
  // Past its first looks the program is taken as settled; reading it again every second for
  // every process would cost a system call each.
  exec(30, kBundled);
  EXPECT_FALSE(monitor.look());
}

TEST_F(ProcessListMonitorTest, ObserverLooksOnceASecondAndReportsOnlyChanges) {
  int reports = 0;
  auto subscription = monitor.observe([&] { ++reports; });
  start(40, kBundled);
  // At 0.99 virtual seconds no look has happened yet; the first look comes at exactly 1.
  scheduler.advanceBy(0.99);
  EXPECT_EQ(reports, 0) << "no look before a second has passed";
  scheduler.advanceBy(0.01);
  EXPECT_EQ(reports, 1);
  scheduler.advanceBy(5);
  EXPECT_EQ(reports, 1);
  end(40);
  // The subscription is dropped before the next tick, so the ending of process 40 is never
  // reported.
  subscription.reset();
  scheduler.advanceBy(5);
  EXPECT_EQ(reports, 1) << "no report once the subscription is gone";
}

TEST_F(ProcessListMonitorTest, MissingProcessFolderReportsNothing) {
  ProcessListMonitor missing{scheduler, proc.path() / "absent"};
  // A missing folder gives no change on any look, with no error.
  EXPECT_FALSE(missing.look());
  EXPECT_FALSE(missing.look());
}

}  // namespace
}  // namespace pellora
