/*
 * Answers bundle information lookups from a path-keyed map that tests fill with set, and counts
 * every read so tests can check how often bundles are read; a path never set yields nothing.
 */
#pragma once

#include <atomic>
#include <map>
#include <mutex>

#include "core/ports/BundleInfoReader.h"

namespace pellora {

// Information dictionaries by bundle location, set by the test. Thread-safe.
class FakeBundleInfoReader final : public BundleInfoReader {
 public:
  std::optional<BundleInfo> infoDictionary(const std::filesystem::path& bundle) const override {
    // Counted before the lookup and outside the lock, so misses count too; being atomic, it can be
    // updated from const calls on several threads.
    reads_++;
    std::lock_guard lock(mutex_);
    const auto found = bundles_.find(bundle);
    if (found == bundles_.end()) {
      return std::nullopt;
    }
    return found->second;
  }

  void set(const std::filesystem::path& bundle, PlistDictionary entries) {
    std::lock_guard lock(mutex_);
    // Setting the same path again replaces its earlier entries.
    bundles_[bundle] = BundleInfo{std::move(entries)};
  }
  int reads() const { return reads_; }

 private:
  mutable std::mutex mutex_;
  std::map<std::filesystem::path, BundleInfo> bundles_;
  mutable std::atomic<int> reads_{0};
};

}  // namespace pellora
