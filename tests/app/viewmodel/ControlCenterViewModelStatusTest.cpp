/*
 * Checks the status line the view model derives from three inputs: the hiding switch, the engine
 * status, and the state of other tray hosts. A parameterised table covers each combination.
 * Another host showing the items overrides every other state. A squatted watcher name gets its own
 * text. Changes from the tray-host fake are announced and followed live. The line follows the
 * chosen language. Replacing a model leaves only one observer registered with the tray hosts.
 */
#include "ViewModelFixture.h"

namespace pellora::testing {
namespace {

class ControlCenterViewModelStatusTest : public ViewModelFixture {};

// One row of the table: whether another host shows the items, the hiding switch, the engine
// status, and the text expected.
struct StatusCase {
  const char* name;
  bool shownElsewhere;
  bool hidingEnabled;
  VisibilityEngineStatus engine;
  std::string expected;
};

// Lets gtest print a row by its name instead of dumping the struct's bytes.
void PrintTo(const StatusCase& c, std::ostream* out) {
  *out << c.name;
}

class VisibilityStatusTextTest : public ControlCenterViewModelStatusTest,
                                 public ::testing::WithParamInterface<StatusCase> {};

TEST_P(VisibilityStatusTextTest, SaysWhatTheHidingDoes) {
  const StatusCase& c = GetParam();
  trayHosts.setAnotherHostShowsItems(c.shownElsewhere);
  auto& vm = makeModel();
  // The properties are set directly, so no engine or refresh is involved.
  vm.isTopBarHidingEnabled.set(c.hidingEnabled);
  vm.visibilityStatus.set(c.engine);
  EXPECT_EQ(vm.visibilityStatusText(), c.expected);
}

const std::string kShownElsewhere = "Can't hide icons another tray shows";

// The generator names each instance after its row, so every name must stay unique and use only
// letters, digits or underscores. The rows show three rules. With hiding off, the text says so
// even when the engine reports active(3). A disabled engine reads as off too. Another host showing
// the items beats both.
INSTANTIATE_TEST_SUITE_P(
    Cases, VisibilityStatusTextTest,
    ::testing::Values(
        StatusCase{"Off", false, false, VisibilityEngineStatus::active(3), "Top-bar tucking off"},
        StatusCase{"Active", false, true, VisibilityEngineStatus::active(7), "Pell · 7 tucked"},
        StatusCase{"Expanded", false, true, VisibilityEngineStatus::temporarilyExpanded(),
                   "Top bar expanded"},
        StatusCase{"Failed", false, true, VisibilityEngineStatus::failed("x"), "Tucking inactive"},
        StatusCase{"NeedsApplications", false, true,
                   VisibilityEngineStatus::needsApplicationsFolder(),
                   "Install to the applications folder"},
        StatusCase{"Unsupported", false, true, VisibilityEngineStatus::unavailableOnOS(),
                   "Hiding unavailable"},
        StatusCase{"DisabledEngine", false, true, VisibilityEngineStatus::disabled(),
                   "Top-bar tucking off"},
        StatusCase{"ElsewhereWhileActive", true, true, VisibilityEngineStatus::active(7),
                   kShownElsewhere},
        StatusCase{"ElsewhereWhileOff", true, false, VisibilityEngineStatus::disabled(),
                   kShownElsewhere}),
    [](const ::testing::TestParamInfo<StatusCase>& row) { return std::string(row.param.name); });

TEST_F(ControlCenterViewModelStatusTest, FollowsAnotherHostComingAndLeaving) {
  auto& vm = makeModel();
  vm.isTopBarHidingEnabled.set(true);
  vm.visibilityStatus.set(VisibilityEngineStatus::active(2));
  EXPECT_FALSE(vm.isTrayShownElsewhere());
  // Clears the announcements from setup so the counts below start at zero.
  clearAnnouncements();

  trayHosts.setAnotherHostShowsItems(true);
  EXPECT_TRUE(vm.isTrayShownElsewhere());
  EXPECT_EQ(announcements(ViewModelProperty::isTrayShownElsewhere), 1);
  EXPECT_EQ(vm.visibilityStatusText(), kShownElsewhere);
  // A later status of the hiding does not hide that the items are shown elsewhere.
  vm.visibilityStatus.set(VisibilityEngineStatus::active(5));
  EXPECT_EQ(vm.visibilityStatusText(), kShownElsewhere);

  trayHosts.setAnotherHostShowsItems(false);
  EXPECT_FALSE(vm.isTrayShownElsewhere());
  EXPECT_EQ(announcements(ViewModelProperty::isTrayShownElsewhere), 2);
  // Once the host leaves, the latest engine status, active(5), shows again.
  EXPECT_EQ(vm.visibilityStatusText(), "Pell · 5 tucked");
}

TEST_F(ControlCenterViewModelStatusTest, SaysSoWhenAProgramHoldsTheTraysNameWithoutServingIt) {
  auto& vm = makeModel();
  vm.isTopBarHidingEnabled.set(true);
  vm.visibilityStatus.set(VisibilityEngineStatus::active(2));
  clearAnnouncements();

  trayHosts.setWatcherNameSquatted(true);
  EXPECT_TRUE(vm.isTrayWatcherSquatted());
  EXPECT_EQ(announcements(ViewModelProperty::isTrayWatcherSquatted), 1);
  // The expected text comes from the localisation table, not from a literal.
  EXPECT_EQ(vm.visibilityStatusText(), vm.L().statusTrayWatcherSquatted());

  trayHosts.setWatcherNameSquatted(false);
  EXPECT_FALSE(vm.isTrayWatcherSquatted());
  EXPECT_EQ(vm.visibilityStatusText(), "Pell · 2 tucked");
}

TEST_F(ControlCenterViewModelStatusTest, SpeaksTheChosenLanguage) {
  trayHosts.setAnotherHostShowsItems(true);
  auto& vm = makeModel();
  // With another host present, the English text is the "shown elsewhere" one, which must change
  // with the language.
  const std::string english = vm.visibilityStatusText();
  vm.setLanguage(AppLanguage::de);
  EXPECT_EQ(vm.visibilityStatusText(), vm.L().statusTrayShownElsewhere());
  EXPECT_NE(vm.visibilityStatusText(), english);
}

TEST_F(ControlCenterViewModelStatusTest, StopsListeningWhenGone) {
  makeModel();
  EXPECT_EQ(trayHosts.observerCount(), 1u);
  // The second model replaces the first, and the count stays at one, so the first one
  // unregistered.
  makeModel();
  EXPECT_EQ(trayHosts.observerCount(), 1u);
}

}  // namespace
}  // namespace pellora::testing
