#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/discovery/CachedAppMetadata.h"

namespace pellora {

// Bundle identifier -> metadata of every application resolved at a location, so that a rebuild
// does not open each bundle again. Grows for the whole run; an entry is replaced when its
// application is resolved at another location.
//
// Threading: any thread. One lock guards every read and write and is held only for a single
// lookup or a single store, never while a bundle is read. A lookup hands out the stored entry
// itself, which a later store replaces rather than changes: a rebuild looks up every application
// and would otherwise copy each path and name.
class AppMetadataCache {
 public:
  std::shared_ptr<const CachedAppMetadata> lookup(const std::string& bundleIdentifier) const;
  void store(const std::string& bundleIdentifier, CachedAppMetadata metadata);
  std::size_t size() const;
  // Forgets everything; for tests, which share the process-wide cache.
  void removeAll();

 private:
  mutable std::mutex metadataCacheLock_;
  std::unordered_map<std::string, std::shared_ptr<const CachedAppMetadata>> metadataCache_;
};

}  // namespace pellora
