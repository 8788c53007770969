/*
 * Keeps one shared icon image per bundle identifier. `icon` fills the map on demand through
 * `makeIcon`: a decode at the bundle's location, then the running application's icon, then a
 * symbol or a transparent square. A prewarm gathers uncached, not yet started third-party bundles
 * into a batch decoded in parallel off the main queue; `completeBatch` stores its results back on
 * the main queue. `activePredecodeBatches_` counts batches in flight, and the waiters run each
 * time it returns to zero.
 */
#include "core/icons/IconCache.h"

#include <algorithm>
#include <mutex>

namespace pellora {
namespace {

constexpr const char* kFallbackSymbol = "app.fill";

IconImage shownAtIconSize(IconBitmap bitmap) {
  // Every stored image gets the same point size, whatever size the source reported.
  bitmap.pointSize = IconBitmap::kPointSize;
  return std::make_shared<const IconBitmap>(std::move(bitmap));
}

// A source's image counts only when it really is the square the views expect.
std::optional<IconBitmap> iconSized(std::optional<IconBitmap> bitmap) {
  // A bitmap of any other size is dropped, so `makeIcon` moves on to its next source.
  if (bitmap && bitmap->isSquareOf(IconBitmap::kPixelSize)) {
    return bitmap;
  }
  return std::nullopt;
}

}  // namespace

IconCache::IconCache(Scheduler& scheduler, std::shared_ptr<ApplicationIconSource> source)
    : scheduler_(scheduler), source_(std::move(source)) {}

std::optional<IconBitmap> IconCache::decodeRasterCGImage(
    ApplicationIconSource& source, const std::string& bundleIdentifier,
    const std::optional<std::filesystem::path>& appURL) {
  // Only when the item carries no location is the source asked for the registered one.
  const auto location = appURL ? appURL : source.applicationURL(bundleIdentifier);
  if (!location) {
    return std::nullopt;
  }
  return iconSized(source.iconForApplication(bundleIdentifier, *location, IconBitmap::kPixelSize));
}

IconImage IconCache::icon(const MenuBarAppItem& item) {
  const std::string& bundle = item.bundleIdentifier;
  if (const auto cached = iconCache_.find(bundle); cached != iconCache_.end()) {
    return cached->second;
  }
  IconImage image = makeIcon(item);
  // Fallbacks are cached too, so a bundle that failed is not decoded again until `forgetIcons`
  // drops it.
  iconCache_[bundle] = image;
  // Marks the bundle so a later prewarm never queues a decode for it.
  predecodingBundles_.insert(bundle);
  return image;
}

IconImage IconCache::makeIcon(const MenuBarAppItem& item) {
  if (auto bitmap = decodeRasterCGImage(*source_, item.bundleIdentifier, item.appURL)) {
    return shownAtIconSize(std::move(*bitmap));
  }
  if (auto bitmap = iconSized(
          source_->runningApplicationIcon(item.bundleIdentifier, IconBitmap::kPixelSize))) {
    return shownAtIconSize(std::move(*bitmap));
  }
  return fallbackIcon(item);
}

IconImage IconCache::fallbackIcon(const MenuBarAppItem& item) {
  IconBitmap bitmap = iconSized(source_->symbolImage(kFallbackSymbol, IconBitmap::kPixelSize))
                          .value_or(IconBitmap::transparent(IconBitmap::kPixelSize));
  bitmap.accessibilityDescription = item.effectiveTitle();
  return shownAtIconSize(std::move(bitmap));
}

void IconCache::prewarmIconsInBackground(const std::vector<MenuBarAppItem>& items,
                                         std::function<void()> onBatchReady) {
  if (onBatchReady) {
    iconPrewarmWaiters_.push_back(std::move(onBatchReady));
  }
  Work work;
  for (const MenuBarAppItem& item : items) {
    const std::string& bundle = item.bundleIdentifier;
    if (item.isSystemItem) {
      continue;
    }
    // `insert(...).second` is true only the first time, so an identifier listed twice in `items`
    // is decoded once.
    if (iconCache_.count(bundle) == 0 && predecodingBundles_.insert(bundle).second) {
      work.emplace_back(bundle, item.appURL);
    }
  }
  if (!work.empty()) {
    startBatch(std::move(work));
  } else if (activePredecodeBatches_ == 0) {
    callWaiters();
  }
}

void IconCache::startBatch(Work work) {
  ++activePredecodeBatches_;
  // Through the guard, a cache destroyed before the results arrive makes `complete` do nothing.
  auto complete = weakOwner_.guard([this](Decoded& results) { completeBatch(std::move(results)); });
  scheduler_.postBackground(
      QualityOfService::userInitiated,
      [&scheduler = scheduler_, source = source_, work = std::move(work), complete] {
        // `concurrentFor` may run indices at once; the lock guards `results`, whose order follows
        // finishing order, not `work`.
        std::mutex resultsLock;
        Decoded results;
        results.reserve(work.size());
        scheduler.concurrentFor(work.size(), [&](std::size_t index) {
          const auto& [bundle, appURL] = work[index];
          if (auto bitmap = decodeRasterCGImage(*source, bundle, appURL)) {
            std::lock_guard lock(resultsLock);
            results.emplace_back(bundle, std::move(*bitmap));
          }
        });
        // Failed decodes are simply missing from `results`.
        scheduler.post([complete, results = std::move(results)]() mutable { complete(results); });
      });
}

void IconCache::completeBatch(Decoded results) {
  activePredecodeBatches_ = std::max(0, activePredecodeBatches_ - 1);
  bool storedAny = false;
  for (auto& [bundle, bitmap] : results) {
    // An icon that `icon` made while the batch ran wins; the decoded bitmap is dropped.
    if (iconCache_.count(bundle) == 0) {
      iconCache_[bundle] = shownAtIconSize(std::move(bitmap));
      storedAny = true;
    }
  }
  if (storedAny && onIconsChanged) {
    onIconsChanged();
  }
  if (activePredecodeBatches_ == 0) {
    callWaiters();
  }
}

void IconCache::callWaiters() {
  // Taken out first: a waiter may start another prewarm, which must see an empty list.
  auto waiters = std::exchange(iconPrewarmWaiters_, {});
  for (auto& waiter : waiters) {
    waiter();
  }
}

void IconCache::forgetIcons(const std::vector<std::string>& bundles) {
  bool forgotAny = false;
  for (const auto& bundle : bundles) {
    // The erase comes first so it is never skipped once `forgotAny` is true.
    forgotAny = iconCache_.erase(bundle) > 0 || forgotAny;
    // Clearing the mark lets a later prewarm decode the bundle again.
    predecodingBundles_.erase(bundle);
  }
  if (forgotAny && onIconsChanged) {
    onIconsChanged();
  }
}

void IconCache::replaceIcons(std::map<std::string, IconImage> icons) {
  iconCache_ = std::move(icons);
}

}  // namespace pellora
