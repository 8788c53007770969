#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/layout/LoadedLayout.h"
#include "core/layout/UserLayoutConfig.h"
#include "core/model/MenuBarAppItem.h"
#include "core/ports/SystemLog.h"
#include "core/runtime/Scheduler.h"

namespace pellora {

// Owns the user's layout for the whole run: loads the layout file, merges the saved placements,
// orders and titles into discovered items, edits them and writes the file.
//
// What it never loaded it never silently replaces. A file that does not decode (damaged, from a
// newer version, beyond `maximumFileBytes` or nested deeper than a layout is) gives the defaults
// and is kept beside it as "<file>.invalid" before the first write. A file that is there but
// cannot be read (no permission, a pipe, a device, a read error) gives the defaults in memory
// only: nothing is written over it until it reads again, and then it is kept beside it as
// "<file>.unreadable" first. A layout file that is a symbolic link stays one.
//
// Threading: confined to the main queue; every operation runs there. Every write, queued or
// immediate, runs on the store's one serial I/O queue (immediate ones wait for it), each on its
// own copy of the configuration, so the file always ends with the newest configuration and is
// replaced atomically. Queued writes that are still pending when the store goes away keep running
// on their own copies; the log must outlive them.
class LayoutStore {
 public:
  static constexpr int defaultLargeCardLimit = 6;
  // A layout of thousands of applications takes a few hundred kilobytes.
  static constexpr std::size_t maximumFileBytes = 4 * 1024 * 1024;

  // Whether edits reach the file. A store that keeps them in memory only shows what the program
  // would record without ever touching the user's file (support tools).
  enum class Persistence { writesFile, inMemoryOnly };

  // Loads the configuration from `fileURL`; a missing, unreadable or undecodable file gives the
  // defaults. A file that cannot be read is logged once.
  LayoutStore(std::filesystem::path fileURL, Scheduler& scheduler, SystemLog& log,
              Persistence persistence = Persistence::writesFile);
  ~LayoutStore();
  LayoutStore(const LayoutStore&) = delete;
  LayoutStore& operator=(const LayoutStore&) = delete;

  // <data home>/Pellora/layout.json, computed once per process; the first call copies the legacy
  // file over when only that exists.
  static const std::filesystem::path& defaultFileURL();
  // The layout file under a per-user data folder, without touching the disk.
  static std::filesystem::path layoutFileIn(const std::filesystem::path& dataFolder);
  // Where the earlier product kept the layout file under the same data folder.
  static std::filesystem::path legacyLayoutFileIn(const std::filesystem::path& dataFolder);
  // The layout file under a data folder after the one-time copy from the folder the earlier
  // product used. Failures of the copy are ignored.
  static std::filesystem::path layoutFileAdoptingLegacyIn(const std::filesystem::path& dataFolder);
  // Reads and decodes a layout file exactly as the store does when it starts.
  static LoadedLayout load(const std::filesystem::path& fileURL);

  const std::filesystem::path& fileURL() const { return fileURL_; }
  // True for the first call only, and only when the file could not be read at start: the user
  // is to be told once that edits are not being saved.
  bool takeUnreadableFileNotice();
  const UserLayoutConfig& config() const { return config_; }
  // Does not write the file.
  void setConfig(UserLayoutConfig config) { config_ = std::move(config); }

  // Writes the configuration now and returns when it is on disk (or the failure is logged).
  void save();
  void update(const std::function<void(UserLayoutConfig&)>& change);
  // Applies the change at once and queues the write of the result; returns without waiting.
  void updateAsync(const std::function<void(UserLayoutConfig&)>& change);
  // Waits until every write queued so far has finished.
  void flush();

  // The items with placement, order and title applied, sorted for display. Applications seen
  // for the first time get a placement and an order, recorded and written once.
  std::vector<MenuBarAppItem> applyLayout(std::vector<MenuBarAppItem> items);

  void setPlacement(ItemPlacement placement, const std::string& bundleID,
                    bool saveImmediately = true);
  // A blank or absent title removes the stored one. Writes now.
  void setCustomTitle(const std::optional<std::string>& title, const std::string& bundleID);
  // Orders the bundle before every other. Writes now.
  void moveItemToFront(const std::string& bundleID);
  // Exchanges the two bundles' orders (0 and 1 stand in for missing ones). Writes now.
  void swapOrder(const std::string& first, const std::string& second);
  // Moves the bundle before the first occurrence of `target` in the display order (to the end
  // when the target is absent or not listed) and renumbers the listed bundles from 0.
  void moveBundle(const std::string& moved, const std::optional<std::string>& target,
                  std::vector<std::string> allOrderedBundles, bool saveImmediately = true);

 private:
  class Writer;

  std::filesystem::path fileURL_;
  Persistence persistence_;
  bool unreadableFileNoticePending_ = false;
  UserLayoutConfig config_;
  std::unique_ptr<SerialQueue> ioQueue_;
  std::shared_ptr<Writer> writer_;
};

}  // namespace pellora
