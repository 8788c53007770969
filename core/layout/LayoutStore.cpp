/*
 * Loads the layout file into config_, merges its placements, orders and titles into discovered
 * items, applies edits and writes the results. The constructor first removes leftover temporary
 * files, then loads and decodes the file, then hands the load problem to a Writer, which performs
 * every write on the serial I/O queue. Each edit changes config_ on the caller's thread. The
 * change is then written either by save, which waits for the queue, or by updateAsync, which
 * queues a copy. Only the Writer decides whether a file that failed to load may be replaced, and
 * it keeps that file's bytes beside it first.
 */
#include "core/layout/LayoutStore.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

#include "core/base/Permutation.h"
#include "core/base/UnicodeText.h"
#include "core/runtime/AtomicFile.h"
#include "core/runtime/FileContents.h"
#include "core/runtime/UserFolders.h"

namespace pellora {
namespace {

// Every failure the Writer logs starts with this prefix.
constexpr std::string_view kSaveFailurePrefix = "[Pellora] Failed to save layout config: ";

// Orders come from the file and may sit at the ends of the range; stepping past them saturates
// instead of overflowing.
std::int64_t steppedOrder(std::int64_t order, std::int64_t step) {
  std::int64_t result = 0;
  // __builtin_add_overflow, a GCC and Clang builtin, returns true when the sum does not fit. In
  // that case max + 1 stays max, and min − 1 stays min.
  if (__builtin_add_overflow(order, step, &result)) {
    return step > 0 ? std::numeric_limits<std::int64_t>::max()
                    : std::numeric_limits<std::int64_t>::min();
  }
  return result;
}

std::int64_t orderOr(const UserLayoutConfig& config, const std::string& bundleID,
                     std::int64_t fallback) {
  // A bundle with no stored order gets the fallback; swapOrder relies on this to supply 0 and 1.
  const auto found = config.sortOrders.find(bundleID);
  return found == config.sortOrders.end() ? fallback : found->second;
}

}  // namespace

// Performs the writes. It lives apart from the store so that queued writes never touch the
// store itself, and it is used on the I/O queue only.
class LayoutStore::Writer {
 public:
  // The problem is taken from the load at start and later cleared by keepUnloadedFile once the
  // file's bytes are kept.
  Writer(std::filesystem::path file, SystemLog& log, LoadedLayout::Problem problem)
      : file_(std::move(file)), log_(log), problem_(problem) {}

  void write(const UserLayoutConfig& config) {
    // While the file still cannot be read, every write returns here. Once it reads again or is
    // gone, the write continues, and keepUnloadedFile copies it before the first replacement.
    if (problem_ == LoadedLayout::Problem::unreadable && !readsAgain()) {
      return;  // what the file holds is unknown: the edits stay in memory
    }
    // Makes the folder first so the atomic write has somewhere to land; a bare file name has no
    // parent to create.
    if (file_.has_parent_path()) {
      std::error_code error;
      std::filesystem::create_directories(file_.parent_path(), error);
      if (error) {
        logFailure("could not create the folder \"" + file_.parent_path().string() +
                   "\": " + error.message());
        return;
      }
    }
    // Reached only until one copy succeeds: keepUnloadedFile clears problem_, so later writes go
    // straight to encoding.
    if (problem_ != LoadedLayout::Problem::none && !keepUnloadedFile()) {
      return;
    }
    std::string bytes;
    // If encoding throws, the reason is logged and the file on disk is left as it was.
    try {
      bytes = config.encoded();
    } catch (const std::exception& error) {
      logFailure(error.what());
      return;
    }
    // AtomicFile::write and AtomicFile::copy return a description on failure and nothing on
    // success.
    if (auto problem = AtomicFile::write(file_, bytes)) {
      logFailure(*problem);
    }
  }

 private:
  // Whether a file that could not be read at start can be now. Still unreadable, it must not
  // be replaced; read or gone, the store may write again.
  bool readsAgain() const {
    // A result of missing or tooLarge counts as readable here; only a file that is still
    // unreadable keeps blocking writes.
    const auto now = FileContents::load(file_, maximumFileBytes);
    const auto* failure = std::get_if<FileContents::Failure>(&now);
    return !failure || *failure != FileContents::Failure::unreadable;
  }

  // A file the store did not load may come from a newer version, a hand edit, or a moment it
  // could not be read; the first write would replace it with what the store made of it (the
  // defaults), so its bytes are kept beside it first. When they cannot be kept, nothing is
  // replaced.
  bool keepUnloadedFile() {
    const auto source = AtomicFile::destination(file_);
    std::error_code error;
    // When nothing regular sits at the path (it is gone, or checking fails), there is nothing to
    // keep and the write proceeds.
    if (std::filesystem::is_regular_file(source, error)) {
      auto copy = source;
      // A file named layout.json is kept as layout.json.unreadable or layout.json.invalid, a fixed
      // name for each case.
      copy += problem_ == LoadedLayout::Problem::unreadable ? ".unreadable" : ".invalid";
      if (auto problem = AtomicFile::copy(source, copy)) {
        logFailure(*problem);
        return false;
      }
      log_.log(problem_ == LoadedLayout::Problem::unreadable
                   ? "[Pellora] Kept the layout file that could not be read as " + copy.string()
                   : "[Pellora] Kept the layout file that could not be decoded as " +
                         copy.string());
    }
    // Cleared after a successful copy or when there was nothing to copy, so this runs at most once
    // per store.
    problem_ = LoadedLayout::Problem::none;
    return true;
  }

  void logFailure(const std::string& description) {
    log_.log(std::string(kSaveFailurePrefix) + description);
  }

  const std::filesystem::path file_;
  SystemLog& log_;
  LoadedLayout::Problem problem_;
};

LayoutStore::LayoutStore(std::filesystem::path fileURL, Scheduler& scheduler, SystemLog& log,
                         Persistence persistence)
    : fileURL_(std::move(fileURL)),
      persistence_(persistence),
      ioQueue_(
          scheduler.makeSerialQueue("com.quorlin.Pellora.layoutStore", QualityOfService::utility)) {
  // Writers killed mid-write leave their temporary files; nobody else would ever remove them.
  if (persistence_ == Persistence::writesFile) {
    AtomicFile::removeLeftovers(fileURL_);
  }
  // On a failed load, config_ holds the defaults; loaded.problem then decides what the Writer may
  // do later.
  LoadedLayout loaded = load(fileURL_);
  config_ = std::move(loaded.config);
  if (loaded.problem == LoadedLayout::Problem::unreadable &&
      persistence_ == Persistence::writesFile) {
    // An inMemoryOnly store neither logs this nor sets the notice, since it never writes the file.
    log.log("[Pellora] Cannot read the layout file " + fileURL_.string() + " (" +
            loaded.description + "); using the defaults and leaving the file untouched");
    unreadableFileNoticePending_ = true;
  }
  // Held through a shared pointer so that each queued task keeps the Writer alive after the store
  // is destroyed.
  writer_ = std::make_shared<Writer>(fileURL_, log, loaded.problem);
}

LayoutStore::~LayoutStore() = default;

const std::filesystem::path& LayoutStore::defaultFileURL() {
  // A function-local static, so the legacy copy is tried only on the first call, and every later
  // call returns the same path.
  static const std::filesystem::path file = layoutFileAdoptingLegacyIn(UserFolders::dataHome());
  return file;
}

std::filesystem::path LayoutStore::layoutFileIn(const std::filesystem::path& dataFolder) {
  return dataFolder / "Pellora" / "layout.json";
}

std::filesystem::path LayoutStore::legacyLayoutFileIn(const std::filesystem::path& dataFolder) {
  return dataFolder / "Vantrel" / "layout.json";
}

std::filesystem::path LayoutStore::layoutFileAdoptingLegacyIn(
    const std::filesystem::path& dataFolder) {
  const auto current = layoutFileIn(dataFolder);
  const auto legacy = legacyLayoutFileIn(dataFolder);
  std::error_code error;
  // An existing current file, or any error while checking for it, skips the copy, so a legacy file
  // never overwrites an existing layout.
  if (std::filesystem::exists(current, error) || error) {
    return current;
  }
  // Only a legacy file that can be read within maximumFileBytes is copied. The results of
  // create_directories and the write are not checked; while current is still absent, a later
  // process tries again.
  if (const auto bytes = FileContents::read(legacy, maximumFileBytes)) {
    std::filesystem::create_directories(current.parent_path(), error);
    // Copied atomically: a half-copied file would stop the copy from ever being redone.
    AtomicFile::write(current, *bytes);
  }
  return current;
}

LoadedLayout LayoutStore::load(const std::filesystem::path& fileURL) {
  LoadedLayout loaded;
  auto bytes = FileContents::load(fileURL, maximumFileBytes);
  if (const auto* failure = std::get_if<FileContents::Failure>(&bytes)) {
    switch (*failure) {
      // A missing file is no problem: a first run starts from the defaults and writes freely.
      case FileContents::Failure::missing:
        break;
      case FileContents::Failure::unreadable:
        loaded.problem = LoadedLayout::Problem::unreadable;
        loaded.description = "the file cannot be read";
        break;
      case FileContents::Failure::tooLarge:
        // An oversized file is treated as undecodable, so it is kept as ".invalid" before the
        // first write replaces it.
        loaded.problem = LoadedLayout::Problem::undecodable;
        loaded.description =
            "the file is larger than " + std::to_string(maximumFileBytes) + " bytes";
        break;
    }
    return loaded;
  }
  // On failure, decode puts its reason into description, and config keeps its defaults.
  if (auto config = UserLayoutConfig::decode(std::get<std::string>(bytes), &loaded.description)) {
    loaded.config = std::move(*config);
  } else {
    loaded.problem = LoadedLayout::Problem::undecodable;
  }
  return loaded;
}

bool LayoutStore::takeUnreadableFileNotice() {
  // Returns the flag and clears it in one step, so only the first call after an unreadable load
  // returns true.
  return std::exchange(unreadableFileNoticePending_, false);
}

void LayoutStore::save() {
  if (persistence_ == Persistence::inMemoryOnly) {
    return;
  }
  // sync returns only after the task has run, so the reference to config_ is used only while this
  // call is running.
  ioQueue_->sync([writer = writer_, &config = config_] { writer->write(config); });
}

void LayoutStore::update(const std::function<void(UserLayoutConfig&)>& change) {
  change(config_);
  save();
}

void LayoutStore::updateAsync(const std::function<void(UserLayoutConfig&)>& change) {
  // The change applies even to an inMemoryOnly store; only the write is skipped.
  change(config_);
  if (persistence_ == Persistence::inMemoryOnly) {
    return;
  }
  // The task writes the copy captured here, so later edits to config_ do not touch it. Queued
  // writes run in order, so the last one queued decides the file's contents.
  ioQueue_->async([writer = writer_, copy = config_] { writer->write(copy); });
}

void LayoutStore::flush() {
  // The queue is serial, so an empty task finishes only after everything queued before it has run.
  ioQueue_->sync([] {});
}

std::vector<MenuBarAppItem> LayoutStore::applyLayout(std::vector<MenuBarAppItem> items) {
  // Counts the large cards already stored, so new applications fill only the slots left below
  // defaultLargeCardLimit.
  auto largeCards =
      std::count_if(config_.placements.begin(), config_.placements.end(),
                    [](const auto& entry) { return entry.second == ItemPlacement::largeCard; });
  std::int64_t nextOrder = 0;
  // New orders start one past the largest stored order, so stored orders 0, 3 and 7 make the first
  // new item 8. With nothing stored, they start at 0.
  if (!config_.sortOrders.empty()) {
    const auto largest = std::max_element(
        config_.sortOrders.begin(), config_.sortOrders.end(),
        [](const auto& left, const auto& right) { return left.second < right.second; });
    nextOrder = steppedOrder(largest->second, 1);
  }
  // The sorts move indices, not items: an item is large, and moving it is most of a sort's cost.
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // This first sort, by trailingPosition and then by display name, sets the sequence in which new
  // applications receive their orders.
  std::stable_sort(
      order.begin(), order.end(), [&items](std::size_t leftIndex, std::size_t rightIndex) {
        const MenuBarAppItem& left = items[leftIndex];
        const MenuBarAppItem& right = items[rightIndex];
        if (left.trailingPosition != right.trailingPosition) {
          return left.trailingPosition < right.trailingPosition;
        }
        return UnicodeText::localizedStandardCompare(left.displayName, right.displayName) < 0;
      });

  bool changed = false;
  for (const std::size_t index : order) {
    MenuBarAppItem& item = items[index];
    // System items are always pinned. Because of the continue, they also skip the stored order and
    // title and keep the sortOrder they came with.
    if (item.isSystemItem) {
      item.placement = ItemPlacement::pinnedTopBar;
      continue;
    }
    const auto& id = item.bundleIdentifier;
    if (const auto stored = config_.placements.find(id); stored != config_.placements.end()) {
      item.placement = stored->second;
    } else if (item.isTransient) {
      item.placement = ItemPlacement::circleButton;
    } else {
      // With a limit of 6 and 5 large cards stored, the first new application gets a card and the
      // count reaches 6, so the next gets a circle button.
      const bool cardLeft = largeCards < defaultLargeCardLimit;
      largeCards += cardLeft ? 1 : 0;
      item.placement = cardLeft ? ItemPlacement::largeCard : ItemPlacement::circleButton;
      config_.placements[id] = item.placement;
      changed = true;
    }
    if (const auto stored = config_.sortOrders.find(id); stored != config_.sortOrders.end()) {
      item.sortOrder = stored->second;
    } else if (item.isTransient) {
      item.sortOrder = nextOrder;
      nextOrder = steppedOrder(nextOrder, 1);
    } else {
      item.sortOrder = nextOrder;
      config_.sortOrders[id] = nextOrder;
      nextOrder = steppedOrder(nextOrder, 1);
      changed = true;
    }
    if (const auto stored = config_.customTitles.find(id);
        stored != config_.customTitles.end() && !stored->second.empty()) {
      item.customTitle = stored->second;
    }
  }
  // At most one write per call, and only when a new application was recorded.
  if (changed) {
    save();
  }

  // Sorts into display order: by sortOrder, then by trailingPosition. The sort is stable, so
  // remaining ties keep the name order from the first sort.
  std::stable_sort(order.begin(), order.end(),
                   [&items](std::size_t leftIndex, std::size_t rightIndex) {
                     const MenuBarAppItem& left = items[leftIndex];
                     const MenuBarAppItem& right = items[rightIndex];
                     if (left.sortOrder != right.sortOrder) {
                       return left.sortOrder < right.sortOrder;
                     }
                     return left.trailingPosition < right.trailingPosition;
                   });
  // order now holds item indices in display order, and items is rearranged to follow it.
  Permutation::applyInPlace(items, std::move(order));
  return items;
}

void LayoutStore::setPlacement(ItemPlacement placement, const std::string& bundleID,
                               bool saveImmediately) {
  // Without saveImmediately, the change reaches the file only with the next write.
  config_.placements[bundleID] = placement;
  if (saveImmediately) {
    save();
  }
}

void LayoutStore::setCustomTitle(const std::optional<std::string>& title,
                                 const std::string& bundleID) {
  // An absent or whitespace-only title erases the entry, so blank titles are never stored.
  if (auto trimmed = UnicodeText::trimmedNonEmpty(title)) {
    config_.customTitles[bundleID] = std::move(*trimmed);
  } else {
    config_.customTitles.erase(bundleID);
  }
  save();
}

void LayoutStore::moveItemToFront(const std::string& bundleID) {
  // Stored orders −3 and 2 give the bundle −4; with nothing stored it gets −1. At the int64
  // minimum, the step saturates and the bundle ties with the smallest.
  std::int64_t smallest = 0;
  if (!config_.sortOrders.empty()) {
    smallest = std::min_element(
                   config_.sortOrders.begin(), config_.sortOrders.end(),
                   [](const auto& left, const auto& right) { return left.second < right.second; })
                   ->second;
  }
  config_.sortOrders[bundleID] = steppedOrder(smallest, -1);
  save();
}

void LayoutStore::swapOrder(const std::string& first, const std::string& second) {
  // Two bundles with no stored orders end with first at 1 and second at 0, so the second one now
  // sorts first.
  const std::int64_t firstOrder = orderOr(config_, first, 0);
  const std::int64_t secondOrder = orderOr(config_, second, 1);
  config_.sortOrders[first] = secondOrder;
  config_.sortOrders[second] = firstOrder;
  save();
}

void LayoutStore::moveBundle(const std::string& moved, const std::optional<std::string>& target,
                             std::vector<std::string> allOrderedBundles, bool saveImmediately) {
  auto& list = allOrderedBundles;
  // Every occurrence of moved is removed before it is inserted once. A target equal to moved is
  // therefore no longer found, and moved goes to the end.
  list.erase(std::remove(list.begin(), list.end(), moved), list.end());
  const auto position = target ? std::find(list.begin(), list.end(), *target) : list.end();
  list.insert(position, moved);
  // Each listed bundle gets its index as its order. Bundles outside the list keep their old
  // orders, which can equal the new ones.
  for (std::size_t index = 0; index < list.size(); ++index) {
    config_.sortOrders[list[index]] = static_cast<std::int64_t>(index);
  }
  if (saveImmediately) {
    save();
  }
}

}  // namespace pellora
