#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "X11DisplayTest.h"
#include "core/hotkey/GlobalHotKeyManager.h"
#include "core/runtime/MainQueueScheduler.h"
#include "fakes/FakeSystemLog.h"
#include "platform/hotkey/X11HotKeyEventManager.h"

namespace pellora {
namespace {

// The shortcut from a real key press on the display, through the event thread, to the handler
// on the main queue.
class X11HotKeyEventManagerConcurrencyTest : public X11DisplayTest {
 protected:
  // A second shortcut (Control-Super-B) whose press, posted to the main queue like ours, arrives
  // after every earlier press: once it has run, an earlier call that has not run never will.
  // Installed before the manager, so the manager's handler sees it first and must pass it on.
  void installSentinel() {
    events_->installEventHandler([this](std::optional<HotKeyIdentifier> identifier) {
      if (identifier != kSentinel) {
        return HotKeyEventManager::kEventNotHandled;
      }
      scheduler_.post([this] { ++sentinelCalls_; });
      return HotKeyEventManager::kNoError;
    });
    ASSERT_EQ(events_
                  ->registerHotKey(
                      GlobalHotKeyManager::kDefaultKeyCode,
                      HotKeyEventManager::kControlKey | HotKeyEventManager::kCommandKey, kSentinel)
                  .status,
              HotKeyEventManager::kNoError);
  }

  void pressSentinelAndWait() {
    const int before = sentinelCalls_;
    typeKeys("ctrl+super+b");
    ASSERT_TRUE(runMainQueueUntil([&] { return sentinelCalls_ > before; }))
        << "the sentinel shortcut never reached the main queue";
  }

  // Runs the main queue until the condition holds, at most three seconds.
  bool runMainQueueUntil(const std::function<bool()>& condition) {
    for (int slice = 0; slice < 150 && !condition(); ++slice) {
      scheduler_.runFor(0.02);
    }
    return condition();
  }

  MainQueueScheduler scheduler_{2};
  FakeSystemLog log_;
  std::optional<X11HotKeyEventManager> events_;
  int sentinelCalls_ = 0;
};

TEST_F(X11HotKeyEventManagerConcurrencyTest, PressRunsTheHandlerExactlyOnceOnTheMainQueue) {
  events_.emplace(display());
  installSentinel();
  GlobalHotKeyManager manager(*events_, scheduler_, log_);
  const auto mainThread = std::this_thread::get_id();
  int calls = 0;
  bool onMain = true;
  manager.registerDefaultToggle([&] {
    ++calls;
    onMain = onMain && std::this_thread::get_id() == mainThread;
  });
  ASSERT_TRUE(log_.lines().empty()) << log_.lines().front();

  typeKeys("alt+super+b");
  pressSentinelAndWait();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(onMain);

  typeKeys("alt+super+b");
  pressSentinelAndWait();
  EXPECT_EQ(calls, 2);
}

TEST_F(X11HotKeyEventManagerConcurrencyTest, ShortcutHeldByAnotherClientIsLoggedAndNeverFires) {
  X11HotKeyEventManager otherClient(display());
  ASSERT_EQ(otherClient
                .registerHotKey(GlobalHotKeyManager::kDefaultKeyCode,
                                GlobalHotKeyManager::kDefaultModifiers, {fourCharCode("OTHR"), 1})
                .status,
            HotKeyEventManager::kNoError);

  events_.emplace(display());
  installSentinel();
  GlobalHotKeyManager manager(*events_, scheduler_, log_);
  int calls = 0;
  manager.registerDefaultToggle([&] { ++calls; });
  EXPECT_EQ(log_.lines(), std::vector<std::string>{"[Vantrel] RegisterEventHotKey failed: -9878"});

  typeKeys("alt+super+b");
  pressSentinelAndWait();
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace pellora
