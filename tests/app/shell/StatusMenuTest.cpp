/*
 * Checks the status menu's rows, in English, for each combination of the two State flags, and
 * checks the action each command row carries. describe turns rows into strings so that each
 * expected list reads in menu order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StatusMenu.h"
#include "core/l10n/L10n.h"

namespace pellora {
namespace {

using enum StatusMenuAction;

// A row as "title|key" or "-" for a separator, so a table reads like the menu.
std::vector<std::string> describe(const std::vector<StatusMenuRow>& rows) {
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    // Separators are written as "-" whatever their title; an empty key equivalent leaves a
    // trailing bar.
    lines.push_back(row.isSeparator ? "-" : row.title + "|" + row.keyEquivalent);
  }
  return lines;
}

struct Case {
  std::string name;
  // The first flag is whether icons are hidden and the second whether accessibility is trusted, as
  // the case names pair them.
  StatusMenu::State state;
  std::vector<std::string> expected;
};

class StatusMenuTest : public ::testing::TestWithParam<Case> {};

// Hiding swaps "Tuck Menu Bar Icons" for "Expand All Menu Bar Icons", and only the untrusted
// states add "Check Accessibility Permission". Only Settings (",") and Quit ("q") have key
// equivalents, while Open carries its shortcut in its title.
TEST_P(StatusMenuTest, RowsFollowTheState) {
  const auto rows = StatusMenu::rows(GetParam().state, L10n(ResolvedLanguage::en));
  EXPECT_EQ(describe(rows), GetParam().expected);
}

// No state offers to install the program into an Applications folder: this system has none.
INSTANTIATE_TEST_SUITE_P(
    States, StatusMenuTest,
    ::testing::Values(
        Case{
            "UntrustedNotHiding",
            {false, false},
            {"Open Pellora Panel (⌥⌘B)|", "Settings & Icon Board...|,",
             "Appearance & Menu Bar Icon...|", "-", "Tuck Menu Bar Icons|", "Rescan Menu Bar Apps|",
             "Check for Updates...|", "Check Accessibility Permission|", "-", "Quit Pellora|q"}},
        Case{"TrustedHiding",
             {true, true},
             {"Open Pellora Panel (⌥⌘B)|", "Settings & Icon Board...|,",
              "Appearance & Menu Bar Icon...|", "-", "Expand All Menu Bar Icons|",
              "Rescan Menu Bar Apps|", "Check for Updates...|", "-", "Quit Pellora|q"}},
        Case{"TrustedNotHiding",
             {false, true},
             {"Open Pellora Panel (⌥⌘B)|", "Settings & Icon Board...|,",
              "Appearance & Menu Bar Icon...|", "-", "Tuck Menu Bar Icons|",
              "Rescan Menu Bar Apps|", "Check for Updates...|", "-", "Quit Pellora|q"}},
        Case{"UntrustedHiding",
             {true, false},
             {"Open Pellora Panel (⌥⌘B)|", "Settings & Icon Board...|,",
              "Appearance & Menu Bar Icon...|", "-", "Expand All Menu Bar Icons|",
              "Rescan Menu Bar Apps|", "Check for Updates...|", "Check Accessibility Permission|",
              "-", "Quit Pellora|q"}}),
    [](const ::testing::TestParamInfo<Case>& row) { return row.param.name; });

TEST(StatusMenuActionsTest, EveryCommandCarriesItsAction) {
  const auto rows = StatusMenu::rows({false, false}, L10n(ResolvedLanguage::en));
  std::vector<StatusMenuAction> actions;
  // Separators are skipped, so the list holds one action per command, in menu order.
  for (const auto& row : rows) {
    if (!row.isSeparator) {
      actions.push_back(row.action);
    }
  }
  // The untrusted, not-hiding state is used because it shows every command, including menuCheckAX.
  EXPECT_EQ(actions,
            (std::vector<StatusMenuAction>{menuOpenPanel, menuEditControls, menuAppearanceSettings,
                                           menuToggleTopBarHiding, menuRefresh, menuCheckForUpdates,
                                           menuCheckAX, menuQuit}));
}

}  // namespace
}  // namespace pellora
