/*
 * Drives LayoutStore's writes to layout.json through a MainQueueScheduler, mixing queued updates
 * (updateAsync) with immediate ones (setPlacement), then flush and destruction. The file on disk
 * must match the store's in-memory config at each check, and the fake log must stay empty.
 */
#include <gtest/gtest.h>

#include "core/layout/LayoutStore.h"
#include "core/runtime/MainQueueScheduler.h"
#include "fakes/FakeSystemLog.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

// Large enough that a queued write takes a while, so that an immediate write racing it would
// show up.
void fill(UserLayoutConfig& config, int round) {
  for (int i = 0; i < 200; ++i) {
    config.customTitles["com.example.app" + std::to_string(i)] =
        "Title " + std::to_string(i) + " of round " + std::to_string(round);
  }
  // The round marker lets the last test tell which round's configuration reached the disk.
  config.sortOrders["round"] = round;
}

class LayoutStoreConcurrencyTest : public ::testing::Test {
 protected:
  std::optional<UserLayoutConfig> onDisk() const {
    return UserLayoutConfig::decode(testing::readFile(file));
  }

  testing::TemporaryDirectory directory;
  std::filesystem::path file = directory / "Pellora/layout.json";
  MainQueueScheduler scheduler{2};
  FakeSystemLog log;
};

TEST_F(LayoutStoreConcurrencyTest, AnImmediateWriteIsNeverOvertakenByAnEarlierQueuedOne) {
  LayoutStore store(file, scheduler, log);
  for (int round = 0; round < 40; ++round) {
    store.updateAsync([round](UserLayoutConfig& config) { fill(config, round); });
    store.updateAsync(
        [](UserLayoutConfig& config) { config.hotKeyEnabled = !config.hotKeyEnabled; });
    // This is true for rounds 3, 7, …, 39, so ten immediate writes are each preceded by queued
    // ones.
    if (round % 4 == 3) {
      store.setPlacement(ItemPlacement::hidden, "com.example.app" + std::to_string(round));
      // This is checked right after the immediate write. If an earlier queued write finished
      // later, the file would hold older state and this comparison would fail.
      ASSERT_EQ(onDisk(), store.config()) << "round " << round;
    }
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(LayoutStoreConcurrencyTest, FlushAndDestructionLeaveTheLastQueuedConfiguration) {
  {
    LayoutStore store(file, scheduler, log);
    for (int round = 0; round < 30; ++round) {
      store.updateAsync([round](UserLayoutConfig& config) { fill(config, round); });
    }
    // After flush, every queued write from rounds 0–29 must be on disk.
    store.flush();
    EXPECT_EQ(onDisk(), store.config());
    for (int round = 30; round < 45; ++round) {
      store.updateAsync([round](UserLayoutConfig& config) { fill(config, round); });
    }
  }
  // The store was destroyed at the end of the block, so the file must hold round 44, the last of
  // the writes queued for rounds 30–44.
  ASSERT_TRUE(onDisk());
  EXPECT_EQ(onDisk()->sortOrders.at("round"), 44);
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace pellora
