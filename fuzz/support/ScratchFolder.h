#pragma once

#include <filesystem>
#include <string>

namespace pellora::fuzz {

// A fresh folder under the system's temporary folder for the files one target writes, removed
// with everything in it when the process ends normally.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Removes `path` and everything in it, also folders an input left without write or search
// permission for their owner. Aborts when something stays, since later inputs would then run
// against leftovers.
void removeEverything(const std::filesystem::path& path);
// Writes `bytes` to `file`, replacing it; aborts when that fails.
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace pellora::fuzz
