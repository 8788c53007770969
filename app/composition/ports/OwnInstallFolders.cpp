/*
 * Copies the machine's application folders once and, for a package install, adds the folder
 * holding the bundle.
 */
#include "app/composition/ports/OwnInstallFolders.h"

namespace pellora {

OwnInstallFolders::OwnInstallFolders(const ApplicationFolders& machine,
                                     const CurrentApplication& application)
    : folders_(machine.localApplicationDirectories()) {
  if (application.isInstalledByPackageManager()) {
    folders_.push_back(application.bundlePath().parent_path());
  }
}

}  // namespace pellora
