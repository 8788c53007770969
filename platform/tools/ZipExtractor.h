#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pellora {

// Unpacks a zip archive into a folder, the stand-in for "ditto -x -k". An archive that names
// anything outside the folder (an absolute path, a ".." component, a link leading out, or an
// entry that is no file, folder or link) is refused as a whole before anything is written. So is
// one that has too many entries or declares more bytes than the limits allow; one whose entries
// hold more bytes than they declare is stopped at the limit, and the caller removes what was
// written.
class ZipExtractor {
 public:
  struct Limits {
    std::size_t maximumEntries = 100'000;
    std::uint64_t maximumTotalBytes = std::uint64_t{2} << 30;  // 2 GiB
    std::uint64_t maximumExpansion = 100;  // unpacked bytes per byte of the archive
  };

  // Nothing on success, otherwise the reason (one line).
  static std::optional<std::string> extract(const std::filesystem::path& archive,
                                            const std::filesystem::path& destination,
                                            const Limits& limits);
  // With the default limits.
  static std::optional<std::string> extract(const std::filesystem::path& archive,
                                            const std::filesystem::path& destination);
};

}  // namespace pellora
