#pragma once

#include <filesystem>
#include <vector>

namespace pellora {

// The application folders of the local (machine-wide) domain, as the file manager reports them.
//
// Threading: any thread, concurrently. The answer does not change while the program runs.
class ApplicationFolders {
 public:
  virtual ~ApplicationFolders() = default;

  virtual std::vector<std::filesystem::path> localApplicationDirectories() const = 0;
};

}  // namespace pellora
