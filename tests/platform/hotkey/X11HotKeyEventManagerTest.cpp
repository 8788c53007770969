/*
 * Tests X11HotKeyEventManager in two settings. Without a display, registration fails with a status
 * and invalid key or modifier combinations are refused. On the fixture's Xvfb display, shortcuts
 * typed with xdotool reach the installed handlers. PressRecorder collects the identifiers each
 * handler receives on the event thread, and the tests poll its counts. Each on-display test first
 * registers the Control-Command sentinel on the same key. Pressing it after the keys under test
 * shows when every earlier press has been delivered, so an absent press can be asserted without a
 * fixed sleep.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "X11DisplayTest.h"
#include "platform/hotkey/X11HotKeyEventManager.h"

namespace pellora {
namespace {

// Key code the tests register and then type as "b". The invalid case with 10 shows that not every
// nearby code maps to a key.
constexpr std::uint32_t kB = 11;
// Modifiers matching the "alt+super" the tests type.
constexpr std::uint32_t kOptionCommand =
    HotKeyEventManager::kOptionKey | HotKeyEventManager::kCommandKey;
// Modifiers of the sentinel, typed as "ctrl+super".
constexpr std::uint32_t kControlCommand =
    HotKeyEventManager::kControlKey | HotKeyEventManager::kCommandKey;
constexpr HotKeyIdentifier kOurs{fourCharCode("VTRL"), 1};

// Records, on the event thread, the identifiers of the presses it is given.
class PressRecorder {
 public:
  // The handler claims every event with kNoError. An event without an identifier is recorded as a
  // default HotKeyIdentifier, so it never matches the identifiers counted.
  HotKeyEventManager::EventHandler handler() {
    return [this](std::optional<HotKeyIdentifier> identifier) {
      std::lock_guard lock(mutex_);
      pressed_.push_back(identifier.value_or(HotKeyIdentifier{}));
      return HotKeyEventManager::kNoError;
    };
  }
  // Takes the same lock as the handler, because the event thread may append while the test thread
  // counts.
  std::size_t count(HotKeyIdentifier identifier) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count(pressed_.begin(), pressed_.end(), identifier));
  }

 private:
  mutable std::mutex mutex_;
  std::vector<HotKeyIdentifier> pressed_;
};

// --- Without a display -------------------------------------------------------------------

TEST(X11HotKeyEventManagerWithoutDisplayTest, RegistrationFailsWithAStatusAndNothingCrashes) {
  // The name cannot be opened as a display. Installing a handler still succeeds, but registering
  // returns kEventInternal with no reference. Unregistering an unknown reference and removing the
  // same handler twice must simply return.
  X11HotKeyEventManager manager("not a display");
  PressRecorder recorder;
  const auto installed = manager.installEventHandler(recorder.handler());
  EXPECT_EQ(installed.status, HotKeyEventManager::kNoError);

  const auto registered = manager.registerHotKey(kB, kOptionCommand, kOurs);
  EXPECT_EQ(registered.status, HotKeyEventManager::kEventInternal);
  EXPECT_EQ(registered.reference, std::nullopt);
  manager.unregisterHotKey(12345);
  manager.removeEventHandler(*installed.reference);
  manager.removeEventHandler(*installed.reference);
}

// One row per refused combination; name is used both as the printed value and as the test's name.
struct InvalidCombination {
  std::string name;
  std::uint32_t keyCode;
  std::uint32_t modifiers;
};

// Lets gtest print a row by its name instead of its raw bytes when a case fails.
void PrintTo(const InvalidCombination& row, std::ostream* out) {
  *out << row.name;
}

class X11HotKeyEventManagerInvalidTest : public ::testing::TestWithParam<InvalidCombination> {};

// The display cannot be opened here, yet the status is kHotKeyInvalid, not the kEventInternal a
// valid combination gets. So these combinations are rejected before any display work.
TEST_P(X11HotKeyEventManagerInvalidTest, IsRefusedBeforeTouchingTheDisplay) {
  X11HotKeyEventManager manager("not a display");
  const auto registered = manager.registerHotKey(GetParam().keyCode, GetParam().modifiers, kOurs);
  EXPECT_EQ(registered.status, HotKeyEventManager::kHotKeyInvalid);
  EXPECT_EQ(registered.reference, std::nullopt);
}

// Key code 10 and 4000 are refused with valid modifiers. The caps-lock bit and the low bit are
// refused when added to otherwise valid modifiers on kB.
INSTANTIATE_TEST_SUITE_P(
    Combinations, X11HotKeyEventManagerInvalidTest,
    ::testing::Values(InvalidCombination{"keyCodeWithoutLetter", 10, kOptionCommand},
                      InvalidCombination{"keyCodeOutOfRange", 4000, kOptionCommand},
                      InvalidCombination{"capsLockBit", kB, kOptionCommand | 0x400},
                      InvalidCombination{"lowBit", kB, kOptionCommand | 0x1}),
    [](const ::testing::TestParamInfo<InvalidCombination>& row) { return row.param.name; });

// --- On a display ------------------------------------------------------------------------

class X11HotKeyEventManagerTest : public X11DisplayTest {
 protected:
  // The base SetUp may skip the test when no server runs; returning then keeps the manager from
  // being created against a missing display.
  void SetUp() override {
    X11DisplayTest::SetUp();
    if (IsSkipped()) {
      return;
    }
    manager_.emplace(display());
    manager_->installEventHandler(recorder_.handler());
    // Every test shares this sentinel registration on kB, so the tests' own registrations differ
    // from it only in modifiers.
    const auto sentinel = manager_->registerHotKey(kB, kControlCommand, kSentinel);
    ASSERT_EQ(sentinel.status, HotKeyEventManager::kNoError);
  }

  // Presses of a second shortcut arrive after every earlier key event, so once the sentinel is
  // seen an earlier press that was not seen never will be.
  void waitForSentinel() {
    // The count is taken before typing because a test may call this several times; only a new
    // sentinel press ends the wait.
    const std::size_t before = recorder_.count(kSentinel);
    typeKeys("ctrl+super+b");
    ASSERT_TRUE(eventually([&] { return recorder_.count(kSentinel) > before; }))
        << "the sentinel shortcut never arrived";
  }

  // Declared before manager_, so the manager, which holds this recorder's handler, is destroyed
  // first.
  PressRecorder recorder_;
  std::optional<X11HotKeyEventManager> manager_;
};

// The first wait sees our press arrive. The sentinel then rules out a late duplicate, so the count
// is exactly 1 per press.
TEST_F(X11HotKeyEventManagerTest, AltSuperBReachesTheHandlerOncePerPressWithItsIdentifier) {
  ASSERT_EQ(manager_->registerHotKey(kB, kOptionCommand, kOurs).status,
            HotKeyEventManager::kNoError);

  typeKeys("alt+super+b");
  EXPECT_TRUE(eventually([&] { return recorder_.count(kOurs) == 1; }));
  waitForSentinel();
  EXPECT_EQ(recorder_.count(kOurs), 1u);

  typeKeys("alt+super+b");
  waitForSentinel();
  EXPECT_EQ(recorder_.count(kOurs), 2u);
}

TEST_F(X11HotKeyEventManagerTest, OtherCombinationsAreNotDelivered) {
  ASSERT_EQ(manager_->registerHotKey(kB, kOptionCommand, kOurs).status,
            HotKeyEventManager::kNoError);
  // None of these matches exactly: two lack a modifier, one adds Shift, and one uses another key.
  for (const std::string keys : {"alt+b", "super+b", "alt+super+shift+b", "alt+super+c"}) {
    typeKeys(keys);
  }
  waitForSentinel();
  EXPECT_EQ(recorder_.count(kOurs), 0u);
}

// A lock state to hold during the shortcut; each key in lockKeys is typed once to turn its lock
// on.
struct LockState {
  std::string name;
  std::vector<std::string> lockKeys;
};

void PrintTo(const LockState& row, std::ostream* out) {
  *out << row.name;
}

class X11HotKeyEventManagerLockTest : public X11HotKeyEventManagerTest,
                                      public ::testing::WithParamInterface<LockState> {};

// The server lives for the whole suite, so locks left on would carry into later tests. Each lock
// key is therefore typed again at the end.
TEST_P(X11HotKeyEventManagerLockTest, ShortcutWorksWithTheLockOn) {
  ASSERT_EQ(manager_->registerHotKey(kB, kOptionCommand, kOurs).status,
            HotKeyEventManager::kNoError);
  for (const std::string& key : GetParam().lockKeys) {
    typeKeys(key);  // turns the lock on
  }
  typeKeys("alt+super+b");
  EXPECT_TRUE(eventually([&] { return recorder_.count(kOurs) == 1; }));
  for (const std::string& key : GetParam().lockKeys) {
    typeKeys(key);  // and off again for the next test
  }
}

// Covers each lock alone and both together, since the modifier state then carries both bits at
// once.
INSTANTIATE_TEST_SUITE_P(Locks, X11HotKeyEventManagerLockTest,
                         ::testing::Values(LockState{"capsLock", {"Caps_Lock"}},
                                           LockState{"numLock", {"Num_Lock"}},
                                           LockState{"capsAndNumLock", {"Caps_Lock", "Num_Lock"}}),
                         [](const ::testing::TestParamInfo<LockState>& row) {
                           return row.param.name;
                         });

// A second connection to the same display grabs the combination first. Ours is refused with
// kHotKeyExists and no reference, and the press goes only to the other client. Once the other
// client unregisters, our registration succeeds and receives the press.
TEST_F(X11HotKeyEventManagerTest, CombinationHeldByAnotherClientIsRefusedUntilReleased) {
  X11HotKeyEventManager other(display());
  PressRecorder otherRecorder;
  other.installEventHandler(otherRecorder.handler());
  const auto held = other.registerHotKey(kB, kOptionCommand, kOurs);
  ASSERT_EQ(held.status, HotKeyEventManager::kNoError);

  const auto refused = manager_->registerHotKey(kB, kOptionCommand, kOurs);
  EXPECT_EQ(refused.status, HotKeyEventManager::kHotKeyExists);
  EXPECT_EQ(refused.reference, std::nullopt);
  typeKeys("alt+super+b");
  EXPECT_TRUE(eventually([&] { return otherRecorder.count(kOurs) == 1; }));
  waitForSentinel();
  EXPECT_EQ(recorder_.count(kOurs), 0u);

  other.unregisterHotKey(*held.reference);
  ASSERT_EQ(manager_->registerHotKey(kB, kOptionCommand, kOurs).status,
            HotKeyEventManager::kNoError);
  typeKeys("alt+super+b");
  EXPECT_TRUE(eventually([&] { return recorder_.count(kOurs) == 1; }));
}

// A duplicate on one connection is refused, just as one held by another client is.
TEST_F(X11HotKeyEventManagerTest, SameCombinationTwiceOnOneConnectionIsRefused) {
  const auto first = manager_->registerHotKey(kB, kOptionCommand, kOurs);
  ASSERT_EQ(first.status, HotKeyEventManager::kNoError);
  EXPECT_EQ(manager_->registerHotKey(kB, kOptionCommand, kOurs).status,
            HotKeyEventManager::kHotKeyExists);

  // The refused duplicate must not have taken the grab away from the first registration.
  typeKeys("alt+super+b");
  EXPECT_TRUE(eventually([&] { return recorder_.count(kOurs) == 1; }));
}

// A second unregister of the same reference is a no-op. The new connection's successful
// registration shows the grab was really released.
TEST_F(X11HotKeyEventManagerTest, UnregisterReleasesTheGrabForOtherClients) {
  const auto registered = manager_->registerHotKey(kB, kOptionCommand, kOurs);
  ASSERT_EQ(registered.status, HotKeyEventManager::kNoError);
  manager_->unregisterHotKey(*registered.reference);
  manager_->unregisterHotKey(*registered.reference);

  typeKeys("alt+super+b");
  waitForSentinel();
  EXPECT_EQ(recorder_.count(kOurs), 0u);

  X11HotKeyEventManager other(display());
  EXPECT_EQ(other.registerHotKey(kB, kOptionCommand, kOurs).status, HotKeyEventManager::kNoError);
}

// Both handlers are installed on one manager. After one is removed, the press still reaches
// recorder_ but never the removed handler.
TEST_F(X11HotKeyEventManagerTest, RemovedHandlerIsNeverCalledAgain) {
  PressRecorder removed;
  const auto installed = manager_->installEventHandler(removed.handler());
  ASSERT_EQ(manager_->registerHotKey(kB, kOptionCommand, kOurs).status,
            HotKeyEventManager::kNoError);
  manager_->removeEventHandler(*installed.reference);

  typeKeys("alt+super+b");
  EXPECT_TRUE(eventually([&] { return recorder_.count(kOurs) == 1; }));
  EXPECT_EQ(removed.count(kOurs), 0u);
}

}  // namespace
}  // namespace pellora
