/*
 * Checks that forty activations each reach their completion exactly once, on the thread that runs
 * the queue. They are started from one task on the main queue of a MainQueueScheduler with two
 * worker threads, and the PELLORA_STANDIN_FULL service library answers them on its own threads.
 * The last completion invalidates every held assertion and stops the scheduler. Afterwards the
 * control must count no active assertion and a journal with one activate and one invalidate entry
 * per activation.
 */
#include <gtest/gtest.h>

#include <thread>

#include "StandInControl.h"
#include "bridge/VisibilityBridge.h"
#include "core/runtime/MainQueueScheduler.h"
#include "fakes/FakeSystemLog.h"

namespace pellora {
namespace {

// Many activations answered on the service's own threads all come back on the main queue,
// exactly once each, and every assertion can be given back there.
TEST(VisibilityBridgeConcurrencyTest, BackgroundCompletionsArriveOnceOnTheMainQueue) {
  constexpr int kActivations = 40;
  testing::StandInControl control(PELLORA_STANDIN_FULL);
  control.reset();
  MainQueueScheduler scheduler(2);
  FakeSystemLog log;
  VisibilityBridge bridge(scheduler, log, PELLORA_STANDIN_FULL);
  // runFor is called on this thread below, so every completion must report this id.
  const auto mainThread = std::this_thread::get_id();

  std::vector<std::shared_ptr<VisibilityAssertion>> assertions;
  int completions = 0;
  scheduler.post([&] {
    for (int index = 0; index < kActivations; ++index) {
      bridge.MBVisibilityActivate({0, 1, 2}, {"com.example.app" + std::to_string(index)},
                                  [&](std::shared_ptr<VisibilityAssertion> assertion,
                                      std::optional<VisibilityError> error) {
                                    EXPECT_EQ(std::this_thread::get_id(), mainThread);
                                    EXPECT_EQ(error, std::nullopt);
                                    assertions.push_back(std::move(assertion));
                                    // Invalidation starts only after the fortieth answer, so all
                                    // forty assertions are held at once; 40 activate entries plus
                                    // 40 invalidate entries give the 80 checked at the end.
                                    if (++completions == kActivations) {
                                      for (const auto& held : assertions) {
                                        bridge.MBVisibilityInvalidate(held);
                                      }
                                      scheduler.stop();
                                    }
                                  });
    }
  });
  scheduler.runFor(30);

  EXPECT_EQ(completions, kActivations);
  EXPECT_EQ(control.activeCount(), 0);
  EXPECT_EQ(control.journal().size(), 2u * kActivations);
}

}  // namespace
}  // namespace pellora
