/*
 * Keeps the locked map from bundle identifier to shared, immutable metadata; every call holds the
 * one mutex for a single map operation.
 */
#include "core/discovery/AppMetadataCache.h"

namespace pellora {

std::shared_ptr<const CachedAppMetadata> AppMetadataCache::lookup(
    const std::string& bundleIdentifier) const {
  std::lock_guard lock(metadataCacheLock_);
  if (auto found = metadataCache_.find(bundleIdentifier); found != metadataCache_.end()) {
    // The caller's pointer keeps the entry alive even after a later store replaces it.
    return found->second;
  }
  return nullptr;
}

void AppMetadataCache::store(const std::string& bundleIdentifier, CachedAppMetadata metadata) {
  // Allocated before taking the lock, so the lock covers only the map update.
  auto entry = std::make_shared<const CachedAppMetadata>(std::move(metadata));
  std::lock_guard lock(metadataCacheLock_);
  metadataCache_.insert_or_assign(bundleIdentifier, std::move(entry));
}

std::size_t AppMetadataCache::size() const {
  std::lock_guard lock(metadataCacheLock_);
  return metadataCache_.size();
}

void AppMetadataCache::removeAll() {
  std::lock_guard lock(metadataCacheLock_);
  metadataCache_.clear();
}

}  // namespace pellora
