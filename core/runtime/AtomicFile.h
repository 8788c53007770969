#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pellora {

// Replaces files so that readers, and the file after a crash or power loss, see either the old
// bytes or the new ones, never a mixture, a truncated file or an empty one. A target that is a
// symbolic link stays one: the file it leads to is replaced (as dotfile managers expect).
class AtomicFile {
 public:
  // Where writes of `target` land: the file a symbolic link at `target` leads to (through up to
  // 40 links, a relative one read from its own folder), else `target` itself.
  static std::filesystem::path destination(const std::filesystem::path& target);
  // Writes the bytes to a hidden temporary file beside the destination, gives it the permissions
  // of the file it replaces (0600 for a new file), flushes it to the disk, then renames it over
  // the destination. Returns nothing on success, else a description of what failed (the
  // temporary file is then removed). Never throws.
  static std::optional<std::string> write(const std::filesystem::path& target,
                                          std::string_view bytes);
  // The same with the content of the regular file `source`, read piece by piece, however large.
  static std::optional<std::string> copy(const std::filesystem::path& source,
                                         const std::filesystem::path& target);
  // Removes the temporary files that writers of `target` killed mid-write left beside its
  // destination (".<name>.tmp-" and six letters or digits), and nothing else. Call it while no
  // other writer of `target` runs. Never throws.
  static void removeLeftovers(const std::filesystem::path& target);
};

}  // namespace pellora
