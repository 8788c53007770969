#include <gtest/gtest.h>

#include "support/ApplicationSoak.h"

namespace pellora {
namespace {

// Two minutes of the soak that runs for an hour on the release build: the program must keep
// doing what each action asks and end with the last edit in its layout file. Memory and wake-ups
// are only reported here; their targets are the long run's.
TEST(ApplicationSoakTest, TwoMinutesOfUseKeepEveryActionWorkingAndTheFileHoldsTheLastEdit) {
  testing::ApplicationSoak soak({.program = PELLORA_BUNDLE_EXECUTABLE, .minutes = 2});
  if (!soak.canRun()) {
    if (XvfbServer::requiredHere()) {
      FAIL() << soak.failure();
    }
    GTEST_SKIP() << soak.failure();
  }
  const auto report = soak.run();
  EXPECT_TRUE(report.problems.empty()) << ::testing::PrintToString(report.problems);
  EXPECT_EQ(report.samples.size(), 2u);
  // Each minute's active part covers every kind of action at least once.
  EXPECT_GE(report.edits, 4);
  EXPECT_TRUE(report.layoutHoldsLastEdit) << report.lastEdit;
  // Presses repeated because the first was lost; a count that climbs points at a fault.
  RecordProperty("lost_presses", std::to_string(report.lostPresses));
  for (const auto& sample : report.samples) {
    RecordProperty("resident_MB_minute_" + std::to_string(static_cast<int>(sample.minutes + 0.5)),
                   std::to_string(sample.residentMegabytes));
  }
}

}  // namespace
}  // namespace pellora
