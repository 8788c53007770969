/*
 * Serves icons from maps the test fills: a bundle maps to a registered location, a location to a
 * file icon, a bundle to a running application's icon, and a name to a symbol. Each of the three
 * drawing lookups logs its argument before looking it up, so a miss is logged too, and answers
 * with a copy or nothing; applicationURL logs nothing. A single mutex guards every map and log, so
 * setters, lookups and the log getters may run on different threads.
 */
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ports/ApplicationIconSource.h"

namespace pellora {

// Icons held in memory: registered locations per bundle, an icon per location, running
// applications' icons and symbols. Records every location it was asked to draw. Thread-safe.
class FakeApplicationIconSource final : public ApplicationIconSource {
 public:
  // A square of `pixels` filled with one colour, so tests can tell icons apart.
  static IconBitmap solid(std::uint32_t argb, int pixels = IconBitmap::kPixelSize) {
    // Every pixel gets the same value, written as is into the premultiplied buffer, so a
    // translucent colour must already be premultiplied.
    IconBitmap bitmap = IconBitmap::transparent(pixels);
    std::fill(bitmap.argbPremultiplied.begin(), bitmap.argbPremultiplied.end(), argb);
    return bitmap;
  }

  void registerApplication(const std::string& bundle, const std::filesystem::path& location) {
    std::lock_guard lock(mutex_);
    // Registering the same bundle again replaces its earlier location.
    registered_[bundle] = location;
  }
  void setFileIcon(const std::filesystem::path& location, IconBitmap icon) {
    std::lock_guard lock(mutex_);
    fileIcons_[location] = std::move(icon);
  }
  void setRunningIcon(const std::string& bundle, IconBitmap icon) {
    std::lock_guard lock(mutex_);
    runningIcons_[bundle] = std::move(icon);
  }
  void setSymbol(const std::string& name, IconBitmap icon) {
    std::lock_guard lock(mutex_);
    symbols_[name] = std::move(icon);
  }

  std::vector<std::filesystem::path> drawnLocations() const {
    std::lock_guard lock(mutex_);
    return drawnLocations_;
  }
  // Every symbol asked for, with the pixel size asked for.
  std::vector<std::pair<std::string, int>> symbolRequests() const {
    std::lock_guard lock(mutex_);
    return symbolRequests_;
  }
  std::vector<std::string> runningIconRequests() const {
    std::lock_guard lock(mutex_);
    return runningIconRequests_;
  }

  std::optional<std::filesystem::path> applicationURL(const std::string& bundle) override {
    std::lock_guard lock(mutex_);
    return find(registered_, bundle);
  }
  // The requested pixel size is ignored, and the location is logged even when no icon is set for
  // it.
  std::optional<IconBitmap> iconForFile(const std::filesystem::path& location, int) override {
    std::lock_guard lock(mutex_);
    drawnLocations_.push_back(location);
    return find(fileIcons_, location);
  }
  // Logged before the lookup, so a bundle with no icon still appears in runningIconRequests.
  std::optional<IconBitmap> runningApplicationIcon(const std::string& bundle, int) override {
    std::lock_guard lock(mutex_);
    runningIconRequests_.push_back(bundle);
    return find(runningIcons_, bundle);
  }
  // The size is kept in the log, but the stored symbol is returned whatever size was asked for.
  std::optional<IconBitmap> symbolImage(const std::string& name, int pixels) override {
    std::lock_guard lock(mutex_);
    symbolRequests_.emplace_back(name, pixels);
    return find(symbols_, name);
  }

 private:
  // Returns a copy of the mapped value, or nothing when the key is absent; every caller already
  // holds mutex_.
  template <class Map, class Key>
  static std::optional<typename Map::mapped_type> find(const Map& map, const Key& key) {
    const auto found = map.find(key);
    if (found == map.end()) {
      return std::nullopt;
    }
    return found->second;
  }

  // Mutable so the const log getters can lock it.
  mutable std::mutex mutex_;
  std::map<std::string, std::filesystem::path> registered_;
  std::map<std::filesystem::path, IconBitmap> fileIcons_;
  std::map<std::string, IconBitmap> runningIcons_;
  std::map<std::string, IconBitmap> symbols_;
  std::vector<std::filesystem::path> drawnLocations_;
  std::vector<std::string> runningIconRequests_;
  std::vector<std::pair<std::string, int>> symbolRequests_;
};

}  // namespace pellora
