#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/discovery/CachedAppMetadata.h"

namespace pellora {

// Bundle identifier -> metadata of every application resolved at a location, so that a rebuild
// does not open each bundle again. Grows for the whole run; an entry is replaced when its
// application is resolved at another location.
//
// Threading: any thread. One lock guards every read and write and is held only for a single
// lookup or a single store, never while a bundle is read.
class AppMetadataCache {
 public:
  std::optional<CachedAppMetadata> lookup(const std::string& bundleIdentifier) const;
  void store(const std::string& bundleIdentifier, CachedAppMetadata metadata);
  std::size_t size() const;
  // Forgets everything; for tests, which share the process-wide cache.
  void removeAll();

 private:
  mutable std::mutex metadataCacheLock_;
  std::unordered_map<std::string, CachedAppMetadata> metadataCache_;
};

}  // namespace pellora
