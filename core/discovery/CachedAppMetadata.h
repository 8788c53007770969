#pragma once

#include <filesystem>
#include <string>

namespace pellora {

// What item resolution learned about one application at one location.
struct CachedAppMetadata {
  std::filesystem::path url;
  std::string displayName;
  bool outsideApps = false;

  bool operator==(const CachedAppMetadata&) const = default;
};

}  // namespace pellora
