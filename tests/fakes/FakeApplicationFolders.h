/*
 * Reports a fixed list of local application folders chosen at construction, by default only
 * /Applications, so tests control the answer.
 */
#pragma once

#include <vector>

#include "core/ports/ApplicationFolders.h"

namespace pellora {

class FakeApplicationFolders final : public ApplicationFolders {
 public:
  explicit FakeApplicationFolders(std::vector<std::filesystem::path> folders = {"/Applications"})
      : folders_(std::move(folders)) {}

  std::vector<std::filesystem::path> localApplicationDirectories() const override {
    return folders_;
  }

 private:
  std::vector<std::filesystem::path> folders_;
};

}  // namespace pellora
