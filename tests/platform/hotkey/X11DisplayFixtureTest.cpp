/*
 * Checks the X11 display fixture. A probe test needs a display. A second test runs this same
 * executable on that probe alone, pointing the Xvfb program at a path that does not exist, so the
 * fixture can never get a server.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "X11DisplayTest.h"
#include "support/ChildProcess.h"

namespace pellora {
namespace {

class X11DisplayProbeTest : public X11DisplayTest {};

TEST_F(X11DisplayProbeTest, HasADisplay) {
  EXPECT_TRUE(display().starts_with(":")) << display();
}

// The probe above, run by this very program in a child without any X server program.
TEST(X11DisplayFixtureTest, WithoutAnXServerTheTestsFailUnderCIAndAreSkippedElsewhere) {
  struct Case {
    std::string ci;
    int exitStatus;
  };
  // Each case pairs a CI value with the child's expected exit status. A gtest run with a failed
  // test exits 1, and one whose only test was skipped exits 0.
  const std::vector<Case> cases = {{"true", 1}, {"false", 0}, {"", 0}};
  // Reads the running binary's own path on Linux, so the child runs these very tests.
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  for (const auto& c : cases) {
    testing::ChildProcess probe(self, {"--gtest_filter=X11DisplayProbeTest.*"},
                                {"CI=" + c.ci, "PELLORA_XVFB_PROGRAM=/nonexistent/Xvfb"});
    const auto ending = probe.waitForEnd(60);
    ASSERT_TRUE(ending) << "CI=" << c.ci;
    EXPECT_EQ(*ending, (testing::ChildProcess::Ending{true, c.exitStatus, 0})) << "CI=" << c.ci;
  }
}

}  // namespace
}  // namespace pellora
