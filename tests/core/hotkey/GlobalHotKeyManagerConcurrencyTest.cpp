#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/hotkey/GlobalHotKeyManager.h"
#include "core/runtime/MainQueueScheduler.h"
#include "fakes/FakeHotKeyEventManager.h"
#include "fakes/FakeSystemLog.h"

namespace pellora {
namespace {

// Presses arrive on an event thread while the main queue re-registers the shortcut over and
// over: every call must still land on the main queue and none may touch a released handler.
TEST(GlobalHotKeyManagerConcurrencyTest, PressesFromAnEventThreadDuringReRegistration) {
  FakeHotKeyEventManager events;
  MainQueueScheduler scheduler(2);
  FakeSystemLog log;
  const auto mainThread = std::this_thread::get_id();
  std::atomic<int> calls = 0;
  std::atomic<int> callsOffMain = 0;
  const auto handler = [&] {
    ++calls;
    if (std::this_thread::get_id() != mainThread) {
      ++callsOffMain;
    }
  };

  {
    GlobalHotKeyManager manager(events, scheduler, log);
    std::atomic<bool> stop = false;
    std::thread eventThread([&] {
      while (!stop) {
        events.press(GlobalHotKeyManager::kDefaultKeyCode, GlobalHotKeyManager::kDefaultModifiers);
      }
    });
    for (int round = 0; round < 200; ++round) {
      manager.registerDefaultToggle(handler);
      scheduler.runFor(0.0005);
      if (round % 3 == 0) {
        manager.unregister();
      }
    }
    manager.registerDefaultToggle(handler);
    const int before = calls;
    for (int slice = 0; slice < 200 && calls == before; ++slice) {
      scheduler.runFor(0.01);  // bounded: at most two seconds
    }
    EXPECT_GT(calls, before) << "presses during a registration must reach the handler";
    stop = true;
    eventThread.join();
  }
  scheduler.runFor(0.01);  // queued calls of the destroyed manager do nothing
  EXPECT_EQ(callsOffMain, 0);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(events.installedHandlerCount(), 0u);
}

}  // namespace
}  // namespace pellora
