#include <gtest/gtest.h>

#include "ViewModelFixture.h"
#include "core/ports/PlatformTools.h"

namespace pellora {
namespace testing {
namespace {

// Installing the program into the Applications folder, which the view model does itself.
class ControlCenterViewModelUpdateTest : public ViewModelFixture {};

TEST_F(ControlCenterViewModelUpdateTest, InstallingIntoApplicationsShowsTheFailureAsAToast) {
  currentApplication.bundle = directory / "build/pellora";  // not an application bundle
  auto& vm = makeModel();
  vm.installToApplications();
  scheduler.runUntilIdle();
  EXPECT_EQ(vm.toastMessage(), SelfInstallError::notAnAppBundle().localizedDescription());
  EXPECT_EQ(currentApplication.terminationRequests, 0);
}

TEST_F(ControlCenterViewModelUpdateTest, InstallingIntoApplicationsOpensTheCopyAndQuits) {
  currentApplication.bundle = installDestination;  // already there: only relaunched
  auto& vm = makeModel();
  vm.installToApplications();
  scheduler.runUntilIdle();
  EXPECT_EQ(vm.toastMessage(), std::nullopt);
  EXPECT_EQ(tools.argumentsOf(PlatformTools::open),
            (std::vector<std::vector<std::string>>{{"-n", installDestination.string()}}));
  EXPECT_EQ(currentApplication.terminationRequests, 1);
}

}  // namespace
}  // namespace testing
}  // namespace pellora
