/*
 * Tests the reveal-session state machine in two tables plus single tests. The transition table
 * starts each row from a phase forced with setPhase, with both observation flags set. It then
 * checks the phase, the boolean result and whether the flags survive. The restore table drives a
 * machine to watching through beginLift, markLifted and markPressed, then feeds shouldRestore tick
 * by tick, checking each decision and the flags left behind. The single tests cover the initial
 * state, a whole session, phase equality, the TriggerKind raw values, the immediate restore
 * outside watching, and that a new session forgets the flags of the previous one.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/trigger/RevealSessionStateMachine.h"
#include "core/trigger/TriggerKind.h"

namespace pellora {
namespace {

// Used as an elapsed time or as a duration. Every ordered comparison with NaN is false, so each
// NaN row pins which side of a test the code falls on.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Phase = RevealSessionPhase;

// Gives each parameterised row its own name as the test-name suffix. The names must be unique and
// may hold only letters, digits and underscores, which is why the rows use camelCase.
template <class Row>
std::string rowName(const testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

// --- Transitions -------------------------------------------------------------------------

enum class Operation { beginLift, markLifted, markPressed, reset };

// One row of the transition table: the phase forced before the call, the call made, its argument,
// the value it returns, and the phase expected afterwards.
struct TransitionCase {
  std::string name;
  Phase start;
  Operation operation;
  // Argument passed to the operation. Reset takes none, so its rows pass an empty string that
  // apply ignores.
  std::string bundleID;
  std::optional<bool> result;  // nothing for operations without a result
  Phase end;
  bool flagsKept;  // both flags (true before the operation) are still true afterwards
};

// Maps each Operation to the matching machine call. beginLift and reset return nothing, so they
// yield nullopt, which compares equal to the empty result written as {} in their rows.
std::optional<bool> apply(RevealSessionStateMachine& machine, Operation operation,
                          const std::string& bundleID) {
  switch (operation) {
    case Operation::beginLift:
      machine.beginLift(bundleID);
      return std::nullopt;
    case Operation::markLifted:
      return machine.markLifted(bundleID);
    case Operation::markPressed:
      return machine.markPressed(bundleID);
    case Operation::reset:
      machine.reset();
      return std::nullopt;
  }
  // Reached only with a value outside the four enumerators, since every case above returns. It
  // keeps every path returning a value.
  return std::nullopt;
}

// Lets gtest print a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const TransitionCase& row, std::ostream* out) {
  *out << row.name;
}

// Fixture for the transition table; each instantiated row becomes one FollowsTheTable test.
class RevealSessionTransitionTest : public testing::TestWithParam<TransitionCase> {};

// Both flags are set to true before the call so the row can tell which operations clear them.
// beginLift and reset clear both, while a mark call keeps both, whether it succeeds or not.
TEST_P(RevealSessionTransitionTest, FollowsTheTable) {
  const TransitionCase& row = GetParam();
  RevealSessionStateMachine machine;
  machine.setPhase(row.start);
  machine.setMenuObserved(true);
  machine.setAppActiveObserved(true);

  EXPECT_EQ(apply(machine, row.operation, row.bundleID), row.result);
  EXPECT_EQ(machine.phase(), row.end);
  EXPECT_EQ(machine.menuObserved(), row.flagsKept);
  EXPECT_EQ(machine.appActiveObserved(), row.flagsKept);
}

// Two distinct bundle IDs shared by both tables and by watchingMachine. Rows pairing a with b
// check that a mark call for the wrong bundle is refused.
const std::string a = "com.example.a";
const std::string b = "com.example.b";

// The rows expect the following. beginLift goes to lifting of its bundle from any phase, even when
// it restarts the same bundle. markLifted advances only lifting to pressing, and markPressed only
// pressing to watching, each for the matching bundle. Every other mark returns false and leaves
// the phase alone. reset always ends idle.
INSTANTIATE_TEST_SUITE_P(
    Table, RevealSessionTransitionTest,
    testing::Values(
        TransitionCase{"beginLiftFromIdle",
                       Phase::idle(),
                       Operation::beginLift,
                       b,
                       {},
                       Phase::lifting(b),
                       false},
        TransitionCase{"beginLiftAbandonsLifting",
                       Phase::lifting(a),
                       Operation::beginLift,
                       b,
                       {},
                       Phase::lifting(b),
                       false},
        TransitionCase{"beginLiftAbandonsPressing",
                       Phase::pressing(a),
                       Operation::beginLift,
                       b,
                       {},
                       Phase::lifting(b),
                       false},
        TransitionCase{"beginLiftAbandonsWatching",
                       Phase::watching(a),
                       Operation::beginLift,
                       b,
                       {},
                       Phase::lifting(b),
                       false},
        TransitionCase{"beginLiftRestartsSameBundle",
                       Phase::watching(a),
                       Operation::beginLift,
                       a,
                       {},
                       Phase::lifting(a),
                       false},
        TransitionCase{"markLiftedWhileLifting", Phase::lifting(a), Operation::markLifted, a, true,
                       Phase::pressing(a), true},
        TransitionCase{"markLiftedForOtherBundle", Phase::lifting(a), Operation::markLifted, b,
                       false, Phase::lifting(a), true},
        TransitionCase{"markLiftedWhenIdle", Phase::idle(), Operation::markLifted, a, false,
                       Phase::idle(), true},
        TransitionCase{"markLiftedWhenPressing", Phase::pressing(a), Operation::markLifted, a,
                       false, Phase::pressing(a), true},
        TransitionCase{"markLiftedWhenWatching", Phase::watching(a), Operation::markLifted, a,
                       false, Phase::watching(a), true},
        TransitionCase{"markPressedWhilePressing", Phase::pressing(a), Operation::markPressed, a,
                       true, Phase::watching(a), true},
        TransitionCase{"markPressedForOtherBundle", Phase::pressing(a), Operation::markPressed, b,
                       false, Phase::pressing(a), true},
        TransitionCase{"markPressedStraightAfterLift", Phase::lifting(a), Operation::markPressed, a,
                       false, Phase::lifting(a), true},
        TransitionCase{"markPressedWhenIdle", Phase::idle(), Operation::markPressed, a, false,
                       Phase::idle(), true},
        TransitionCase{"markPressedWhenWatching", Phase::watching(a), Operation::markPressed, a,
                       false, Phase::watching(a), true},
        TransitionCase{
            "resetFromIdle", Phase::idle(), Operation::reset, "", {}, Phase::idle(), false},
        TransitionCase{
            "resetFromLifting", Phase::lifting(a), Operation::reset, "", {}, Phase::idle(), false},
        TransitionCase{"resetFromPressing",
                       Phase::pressing(a),
                       Operation::reset,
                       "",
                       {},
                       Phase::idle(),
                       false},
        TransitionCase{"resetFromWatching",
                       Phase::watching(a),
                       Operation::reset,
                       "",
                       {},
                       Phase::idle(),
                       false}),
    rowName<TransitionCase>);

// A default-constructed machine is idle with an empty bundle ID and both flags clear, which is the
// state shouldRestore starts a session from.
TEST(RevealSessionStateMachineTest, StartsIdleWithBothFlagsClear) {
  const RevealSessionStateMachine machine;
  EXPECT_EQ(machine.phase(), Phase::idle());
  EXPECT_TRUE(machine.phase().bundleID().empty());
  EXPECT_FALSE(machine.menuObserved());
  EXPECT_FALSE(machine.appActiveObserved());
}

// Drives one session through every transition in order. It also shows that a mark arriving once
// watching has begun returns false rather than moving the phase.
TEST(RevealSessionStateMachineTest, WholeSessionRunsLiftPressWatchThenResetsToIdle) {
  RevealSessionStateMachine machine;
  machine.beginLift(a);
  ASSERT_TRUE(machine.markLifted(a));
  ASSERT_TRUE(machine.markPressed(a));
  EXPECT_EQ(machine.phase(), Phase::watching(a));
  EXPECT_FALSE(machine.markLifted(a));  // a late second reveal completion must not go on
  machine.reset();
  EXPECT_EQ(machine.phase(), Phase::idle());
}

// Two phases are equal only when both their kind and their bundle match. The accessors return
// exactly what the factory was given.
TEST(RevealSessionPhaseTest, EqualityNeedsKindAndBundle) {
  EXPECT_EQ(Phase::lifting(a), Phase::lifting(a));
  EXPECT_NE(Phase::lifting(a), Phase::lifting(b));
  EXPECT_NE(Phase::lifting(a), Phase::pressing(a));
  EXPECT_NE(Phase::watching(a), Phase::idle());
  EXPECT_EQ(Phase::pressing(b).kind(), Phase::Kind::pressing);
  EXPECT_EQ(Phase::pressing(b).bundleID(), b);
}

// allCases lists three kinds in declaration order, and rawValue gives each one its case name.
// fromRawValue inverts rawValue, and the lookup is case sensitive, so a capitalised name yields
// nullopt.
TEST(TriggerKindTest, RawValuesAreTheCaseNamesInOrder) {
  const auto cases = allCases<TriggerKind>();
  ASSERT_EQ(cases.size(), 3u);
  EXPECT_EQ(rawValue(cases[0]), "leftClick");
  EXPECT_EQ(rawValue(cases[1]), "rightClick");
  EXPECT_EQ(rawValue(cases[2]), "openMainWindow");
  for (TriggerKind kind : cases) {
    EXPECT_EQ(fromRawValue<TriggerKind>(rawValue(kind)), kind);
  }
  EXPECT_EQ(fromRawValue<TriggerKind>("LeftClick"), std::nullopt);
}

// --- Restore rule ------------------------------------------------------------------------

struct Durations {
  // Each duration defaults to the machine's own constant, so a row sets only the field under test
  // with a designated initializer and keeps the others at their defaults.
  double menuAppearGrace = RevealSessionStateMachine::kDefaultMenuAppearGrace;
  double panelGrace = RevealSessionStateMachine::kDefaultPanelGrace;
  double panelCap = RevealSessionStateMachine::kDefaultPanelCap;
  double menuCap = RevealSessionStateMachine::kDefaultMenuCap;
};

// One call to shouldRestore: the menu and app-active inputs, the seconds elapsed since the press,
// and the decision the call must return.
struct Tick {
  bool menuIsOpen;
  bool appIsActive;
  double elapsed;
  bool restore;
};

// A sequence of ticks run on one machine, with the flag values expected once the last tick has
// run, so rows can check what earlier ticks remembered.
struct RestoreCase {
  std::string name;
  std::vector<Tick> ticks;
  bool menuObservedAfter;
  bool appActiveObservedAfter;
  Durations durations = {};
};

void PrintTo(const RestoreCase& row, std::ostream* out) {
  *out << row.name;
}

class RevealSessionRestoreTest : public testing::TestWithParam<RestoreCase> {};

// Reaches watching(a) only through the public transitions. The transition table shows these
// succeed, so their results are not checked here, and beginLift leaves both flags clear.
RevealSessionStateMachine watchingMachine() {
  RevealSessionStateMachine machine;
  machine.beginLift(a);
  machine.markLifted(a);
  machine.markPressed(a);
  return machine;
}

// Every tick passes all seven arguments explicitly. The stream message names the failing tick's
// index and elapsed time.
TEST_P(RevealSessionRestoreTest, DecidesTickByTick) {
  const RestoreCase& row = GetParam();
  RevealSessionStateMachine machine = watchingMachine();
  const Durations& d = row.durations;
  for (std::size_t i = 0; i < row.ticks.size(); ++i) {
    const Tick& tick = row.ticks[i];
    EXPECT_EQ(machine.shouldRestore(tick.menuIsOpen, tick.appIsActive, tick.elapsed,
                                    d.menuAppearGrace, d.panelGrace, d.panelCap, d.menuCap),
              tick.restore)
        << "tick " << i << " at " << tick.elapsed << " s";
  }
  EXPECT_EQ(machine.menuObserved(), row.menuObservedAfter);
  EXPECT_EQ(machine.appActiveObserved(), row.appActiveObservedAfter);
  EXPECT_EQ(machine.phase(), Phase::watching(a));  // deciding never changes the phase
}

// Worked examples with the default durations. With nothing shown, the rows keep watching at 2.7 s
// and restore at 2.8 s. An app active from 1.0 s keeps the session until 15.0 s, the cap being
// inclusive, or until it stops being active. A menu left open restores exactly at 300.0 s. Once a
// menu was seen, its closing restores even while the app is active. Activity at 0.5 s falls inside
// the grace and is not remembered, so later inactivity does not end the session.
INSTANTIATE_TEST_SUITE_P(
    Defaults, RevealSessionRestoreTest,
    testing::Values(
        RestoreCase{"menuOpenThenClosed",
                    {{true, false, 1.0, false}, {false, false, 1.2, true}},
                    true,
                    false},
        RestoreCase{"menuSeenDuringGraceStillEndsOnClose",
                    {{true, false, 0.3, false}, {false, false, 0.4, true}},
                    true,
                    false},
        RestoreCase{"menuLeftOpenIsTuckedAwayAt300s",
                    {{true, false, 299.9, false}, {true, false, 300.0, true}},
                    true,
                    false},
        RestoreCase{"menuOpenAt301s", {{true, false, 301.0, true}}, true, false},
        RestoreCase{"menuClosedWinsOverActiveApp",
                    {{true, true, 1.0, false}, {false, true, 1.1, true}},
                    true,
                    false},
        RestoreCase{
            "nothingShowsUp",
            {{false, false, 0.5, false}, {false, false, 2.7, false}, {false, false, 2.8, true}},
            false,
            false},
        RestoreCase{
            "appActiveKeptUpTo15s",
            {{false, true, 1.0, false}, {false, true, 14.9, false}, {false, true, 15.0, true}},
            false,
            true},
        RestoreCase{"appStopsBeingActiveAt4s",
                    {{false, true, 1.0, false}, {false, false, 4.0, true}},
                    false,
                    true},
        RestoreCase{"appActiveDuringGraceIsNotRemembered",
                    {{false, true, 0.5, false}, {false, false, 1.0, false}},
                    false,
                    false},
        RestoreCase{
            "menuAppearsAfterAppWasActive",
            {{false, true, 1.0, false}, {true, false, 2.0, false}, {false, false, 2.1, true}},
            true,
            true}),
    rowName<RestoreCase>);

// A duration that is not a number fails every "at or past" test (menu cap, panel cap, the
// grace sum) and passes the "still within the grace for the menu" test.
INSTANTIATE_TEST_SUITE_P(
    NotANumber, RevealSessionRestoreTest,
    testing::Values(RestoreCase{"elapsedNaNWithMenuOpenKeepsWatchingButRemembersTheMenu",
                                {{true, false, kNaN, false}, {false, false, kNaN, true}},
                                true,
                                false},
                    RestoreCase{"elapsedNaNWithoutMenuStaysInTheGrace",
                                {{false, false, kNaN, false}, {false, true, kNaN, false}},
                                false,
                                false},
                    RestoreCase{"menuCapNaNNeverTucksAnOpenMenuAway",
                                {{true, false, 1e6, false}},
                                true,
                                false,
                                {.menuCap = kNaN}},
                    RestoreCase{"menuAppearGraceNaNKeepsWaiting",
                                {{false, false, 1e6, false}, {false, true, 1e6, false}},
                                false,
                                false,
                                {.menuAppearGrace = kNaN}},
                    RestoreCase{"menuAppearGraceNaNStillEndsAfterAMenuClosed",
                                {{true, false, 1.0, false}, {false, false, 1.1, true}},
                                true,
                                false,
                                {.menuAppearGrace = kNaN}},
                    RestoreCase{"panelCapNaNKeepsAnActiveApp",
                                {{false, true, 1e6, false}, {false, false, 1e6, true}},
                                false,
                                true,
                                {.panelCap = kNaN}},
                    RestoreCase{"panelGraceNaNNeverGivesUp",
                                {{false, false, 1e6, false}},
                                false,
                                false,
                                {.panelGrace = kNaN}}),
    rowName<RestoreCase>);

// Outside watching, shouldRestore returns true for every elapsed time, NaN included, and for
// either menu state, without setting either flag. The three-argument form relies on the default
// durations.
TEST(RevealSessionStateMachineTest, RestoresAtOnceOutsideWatchingWhateverTheInput) {
  for (const Phase& phase : {Phase::idle(), Phase::lifting(a), Phase::pressing(a)}) {
    for (const double elapsed : {0.0, 1.0, 400.0, kNaN}) {
      for (const bool menu : {false, true}) {
        RevealSessionStateMachine machine;
        machine.setPhase(phase);
        EXPECT_TRUE(machine.shouldRestore(menu, !menu, elapsed));
        EXPECT_FALSE(machine.menuObserved());
        EXPECT_FALSE(machine.appActiveObserved());
      }
    }
  }
}

// The first two ticks set both flags without restoring. Activity at 1.0 s lies past the grace, and
// the menu is seen at 1.1 s. beginLift for the next bundle must then clear them.
TEST(RevealSessionStateMachineTest, NewSessionForgetsTheMenuSeenInThePreviousOne) {
  RevealSessionStateMachine machine = watchingMachine();
  EXPECT_FALSE(machine.shouldRestore(false, true, 1.0));
  EXPECT_FALSE(machine.shouldRestore(true, false, 1.1));
  ASSERT_TRUE(machine.menuObserved());
  ASSERT_TRUE(machine.appActiveObserved());

  machine.beginLift(b);
  ASSERT_TRUE(machine.markLifted(b));
  ASSERT_TRUE(machine.markPressed(b));
  // Either flag left over would end the new session here.
  EXPECT_FALSE(machine.shouldRestore(false, false, 1.0));
  EXPECT_FALSE(machine.menuObserved());
  EXPECT_FALSE(machine.appActiveObserved());
}

}  // namespace
}  // namespace pellora
