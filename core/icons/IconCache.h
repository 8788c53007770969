#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/base/IconBitmap.h"
#include "core/model/MenuBarAppItem.h"
#include "core/ports/ApplicationIconSource.h"
#include "core/runtime/Scheduler.h"
#include "core/runtime/WeakOwner.h"

namespace pellora {

// One decoded icon per bundle identifier, for the panel tiles and the icon board. Icons of newly
// discovered applications are decoded in parallel on the background pool, in batches; callers
// can wait until no batch is in flight (the launch warm-up does). `icon` never fails: it decodes
// on the spot, then takes the running application's icon, then a generic symbol.
//
// Threading: every member is used on the main queue only. Batches read nothing of the cache;
// they decode through the source and post their results back. A cache destroyed while a batch
// runs drops the batch's result and never calls its waiters.
class IconCache {
 public:
  IconCache(Scheduler& scheduler, std::shared_ptr<ApplicationIconSource> source);
  IconCache(const IconCache&) = delete;
  IconCache& operator=(const IconCache&) = delete;

  // Called once for every batch that stored at least one icon, so that views redraw once per
  // batch rather than once per icon.
  std::function<void()> onIconsChanged;

  // The cached icon, or a new one that stays cached for the rest of the run (fallbacks too).
  IconImage icon(const MenuBarAppItem& item);

  // Starts a batch for the third-party items (in order) that have no icon and no decode started
  // yet, and registers `onBatchReady` to run once no batch is in flight: at once when nothing is
  // decoding, else after the last running batch has completed. System items are passed over.
  void prewarmIconsInBackground(const std::vector<MenuBarAppItem>& items,
                                std::function<void()> onBatchReady = {});

  // Drops the icons of `bundles`, whose pictures changed (a tray item's icon is its live state),
  // so that the next `icon` draws them anew; tells `onIconsChanged` when any was cached.
  void forgetIcons(const std::vector<std::string>& bundles);

  // Swaps in a whole map (sample screens); the set of started decodes stays as it is.
  void replaceIcons(std::map<std::string, IconImage> icons);

  const std::map<std::string, IconImage>& icons() const { return iconCache_; }
  // Identifiers whose decode was started or whose icon was made; shrinks only by `forgetIcons`.
  const std::set<std::string>& predecodingBundles() const { return predecodingBundles_; }
  int activePredecodeBatches() const { return activePredecodeBatches_; }
  std::size_t waitingCallbackCount() const { return iconPrewarmWaiters_.size(); }

  // Locates the application (the given location first, else the registered one) and draws its
  // icon at 72 pixels. Safe from any thread.
  static std::optional<IconBitmap> decodeRasterCGImage(
      ApplicationIconSource& source, const std::string& bundleIdentifier,
      const std::optional<std::filesystem::path>& appURL);

 private:
  using Decoded = std::vector<std::pair<std::string, IconBitmap>>;
  using Work = std::vector<std::pair<std::string, std::optional<std::filesystem::path>>>;

  IconImage makeIcon(const MenuBarAppItem& item);
  IconImage fallbackIcon(const MenuBarAppItem& item);
  void startBatch(Work work);
  void completeBatch(Decoded results);
  void callWaiters();

  Scheduler& scheduler_;
  std::shared_ptr<ApplicationIconSource> source_;
  std::map<std::string, IconImage> iconCache_;
  std::set<std::string> predecodingBundles_;
  int activePredecodeBatches_ = 0;
  std::vector<std::function<void()>> iconPrewarmWaiters_;
  WeakOwner weakOwner_;
};

}  // namespace pellora
