#include <gtest/gtest.h>

#include "app/composition/ports/OwnInstallFolders.h"
#include "core/visibility/TopBarVisibilityEngine.h"
#include "fakes/FakeCurrentApplication.h"
#include "platform/workspace/FixedApplicationFolders.h"

namespace pellora {
namespace {

// The hiding runs only for a program installed where the system keeps programs: in an
// application folder, or wherever the package manager put it.
TEST(OwnInstallFoldersTest, APackageCountsAsInstalledWhereItWasPut) {
  const struct {
    const char* bundle;
    bool packaged;
    bool installed;
  } cases[] = {
      {"/Applications/Pellora.app", false, true},
      {"/usr/lib/pellora/Pellora.app", true, true},
      {"/usr/lib/pellora/Pellora.app", false, false},
      {"/home/someone/build/Pellora.app", false, false},
  };
  const FixedApplicationFolders machine;
  for (const auto& each : cases) {
    SCOPED_TRACE(std::string(each.bundle) + (each.packaged ? " packaged" : ""));
    FakeCurrentApplication application;
    application.bundle = each.bundle;
    application.installedByPackageManager = each.packaged;
    const OwnInstallFolders folders(machine, application);
    EXPECT_EQ(TopBarVisibilityEngine::isInstalledInApplications(each.bundle, folders),
              each.installed);
  }
}

}  // namespace
}  // namespace pellora
