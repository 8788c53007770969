#pragma once

#include <filesystem>
#include <vector>

#include "core/ports/ApplicationFolders.h"
#include "core/ports/CurrentApplication.h"

namespace pellora {

// The folders this program counts as installed in, which the hiding asks for: the machine's
// application folders, and the folder the package manager put the bundle in when it did. A
// package installs where this system keeps programs, never in an application folder.
//
// Threading: any thread, concurrently; the answer is fixed when the object is made.
class OwnInstallFolders final : public ApplicationFolders {
 public:
  OwnInstallFolders(const ApplicationFolders& machine, const CurrentApplication& application);

  std::vector<std::filesystem::path> localApplicationDirectories() const override {
    return folders_;
  }

 private:
  std::vector<std::filesystem::path> folders_;
};

}  // namespace pellora
