/*
 * Creates a uniquely named scratch folder, tears a folder tree down even after inputs stripped its
 * permissions, and writes single files, aborting through PELLORA_FUZZ_CHECK whenever a step fails.
 */
#include "fuzz/support/ScratchFolder.h"

#include <stdlib.h>

#include <fstream>
#include <system_error>

#include "fuzz/support/FuzzCheck.h"

namespace pellora::fuzz {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "pellora-fuzz-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX inside the buffer, so afterwards `pattern` holds the name
  // of the folder it created.
  PELLORA_FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  removeEverything(path_);
}

void removeEverything(const fs::path& path) {
  std::error_code error;
  if (fs::is_directory(fs::symlink_status(path, error))) {
    // Owner read, write and search are added back first, since remove_all cannot list or unlink
    // inside a folder whose owner lacks them.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    for (fs::recursive_directory_iterator it(path, error), end; !error && it != end;
         it.increment(error)) {
      // symlink_status keeps a link to a folder elsewhere from having its target's permissions
      // changed.
      if (fs::is_directory(fs::symlink_status(it->path(), error))) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
      }
    }
  }
  error.clear();
  fs::remove_all(path, error);
  PELLORA_FUZZ_CHECK(!error && !fs::exists(fs::symlink_status(path, error)));
}

void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  stream.close();
  PELLORA_FUZZ_CHECK(stream.good());
}

}  // namespace pellora::fuzz
