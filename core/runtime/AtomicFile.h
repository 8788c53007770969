#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pellora {

// Replaces files so that readers, and the file after a crash or power loss, see either the old
// bytes or the new ones, never a mixture, a truncated file or an empty one.
class AtomicFile {
 public:
  // Writes the bytes to a hidden temporary file in the target's folder, flushes them to the disk,
  // then renames the temporary file over the target. Returns nothing on success, else a
  // description of what failed (the temporary file is then removed). Never throws.
  static std::optional<std::string> write(const std::filesystem::path& target,
                                          std::string_view bytes);
  // Removes the temporary files that writers of `target` killed mid-write left in its folder
  // (".<name>.tmp-" and six letters or digits), and nothing else. Call it while no other writer
  // of `target` runs. Never throws.
  static void removeLeftovers(const std::filesystem::path& target);
};

}  // namespace pellora
