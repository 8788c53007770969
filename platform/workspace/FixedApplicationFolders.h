#pragma once

#include <vector>

#include "core/ports/ApplicationFolders.h"

namespace pellora {

// The local application folders of this machine: "/Applications" unless told otherwise.
class FixedApplicationFolders final : public ApplicationFolders {
 public:
  explicit FixedApplicationFolders(std::vector<std::filesystem::path> folders = {"/Applications"})
      : folders_(std::move(folders)) {}

  std::vector<std::filesystem::path> localApplicationDirectories() const override {
    return folders_;
  }

 private:
  const std::vector<std::filesystem::path> folders_;
};

}  // namespace pellora
