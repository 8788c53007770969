/*
 * Exercises LayoutStore against a real temporary folder: where it reads and writes its file, how
 * it treats files it cannot read or decode, what it leaves on disk, and how applyLayout and the
 * editing methods derive placements and sort orders. The fixture builds each store on a
 * CountingScheduler and a FakeSystemLog. The scheduler's virtual-time inner scheduler runs the
 * queued work, and its sync counter tells how many writes reached a serial queue. The log's lines
 * are compared with exact messages. Most tests read the file back through onDisk and compare it
 * with the store's config.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <limits>

#include "core/layout/LayoutStore.h"
#include "fakes/FakeSystemLog.h"
#include "support/TemporaryDirectory.h"
#include "support/VirtualTimeScheduler.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

// The int64 ends, used to check that order arithmetic saturates instead of wrapping.
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
constexpr auto kMax = std::numeric_limits<std::int64_t>::max();

// Virtual time, plus a count of the tasks run on serial queues: every write of the store is one.
class CountingScheduler final : public Scheduler {
 public:
  double now() const override { return inner.now(); }
  void post(Task task) override { inner.post(std::move(task)); }
  std::shared_ptr<TaskHandle> postAfter(double seconds, Task task) override {
    return inner.postAfter(seconds, std::move(task));
  }
  std::shared_ptr<TaskHandle> repeatEvery(double seconds, Task task) override {
    return inner.repeatEvery(seconds, std::move(task));
  }
  void postBackground(QualityOfService quality, Task task) override {
    inner.postBackground(quality, std::move(task));
  }
  void concurrentFor(std::size_t count, const std::function<void(std::size_t)>& body) override {
    inner.concurrentFor(count, body);
  }
  void concurrentForBlocking(std::size_t count,
                             const std::function<void(std::size_t)>& body) override {
    inner.concurrentForBlocking(count, body);
  }
  std::unique_ptr<SerialQueue> makeSerialQueue(std::string label,
                                               QualityOfService quality) override {
    // Each serial queue's label is recorded; the first test expects exactly one queue for one
    // store.
    labels.push_back(label);
    // The real queue is wrapped so that sync calls bump syncTasks, while async calls pass through
    // uncounted.
    return std::make_unique<CountingQueue>(inner.makeSerialQueue(label, quality), syncTasks);
  }

  VirtualTimeScheduler inner;
  std::vector<std::string> labels;
  // Shared by reference with every CountingQueue, so the scheduler must outlive the queues it
  // made.
  std::atomic<int> syncTasks = 0;

 private:
  class CountingQueue final : public SerialQueue {
   public:
    CountingQueue(std::unique_ptr<SerialQueue> queue, std::atomic<int>& count)
        : queue_(std::move(queue)), count_(count) {}
    void async(Task task) override { queue_->async(std::move(task)); }
    void sync(Task task) override {
      ++count_;
      queue_->sync(std::move(task));
    }

   private:
    std::unique_ptr<SerialQueue> queue_;
    std::atomic<int>& count_;
  };
};

class LayoutStoreTest : public ::testing::Test {
 protected:
  // Uses the default persistence; tests that need an in-memory or quiet store construct
  // LayoutStore themselves.
  std::unique_ptr<LayoutStore> makeStore() {
    return std::make_unique<LayoutStore>(file, scheduler, log);
  }

  // Decodes the bytes on disk, so a file the decoder rejects gives nullopt and never equals a
  // config.
  std::optional<UserLayoutConfig> onDisk() const {
    return UserLayoutConfig::decode(readFile(file));
  }

  // Sets only the identifier, name, trailing position and system flag; placement, order and title
  // keep MenuBarAppItem's defaults.
  static MenuBarAppItem item(std::string id, std::string name, std::int64_t position,
                             bool system = false) {
    MenuBarAppItem result{.bundleIdentifier = std::move(id), .displayName = std::move(name)};
    result.trailingPosition = position;
    result.isSystemItem = system;
    return result;
  }

  static std::vector<std::string> ids(const std::vector<MenuBarAppItem>& items) {
    std::vector<std::string> result;
    for (const auto& each : items) {
      result.push_back(each.bundleIdentifier);
    }
    return result;
  }

  // Declared before file because members initialise in declaration order and file is built from
  // it.
  testing::TemporaryDirectory directory;
  // Two folders deep, so tests can see whether the store creates the parent folders and when.
  fs::path file = directory / "data/Pellora/layout.json";
  CountingScheduler scheduler;
  FakeSystemLog log;
};

TEST_F(LayoutStoreTest, WithoutAFileItStartsFromDefaultsAndTheFirstWriteCreatesIt) {
  auto store = makeStore();
  EXPECT_EQ(store->config(), UserLayoutConfig{});
  // Constructing the store creates no folder; only the first write does. The written bytes equal
  // the config's own encoding.
  EXPECT_FALSE(fs::exists(directory / "data"));
  EXPECT_EQ(scheduler.labels, std::vector<std::string>{"com.quorlin.Pellora.layoutStore"});

  store->setPlacement(ItemPlacement::hidden, "com.example.a");
  EXPECT_EQ(readFile(file), store->config().encoded());
  EXPECT_EQ(onDisk()->placements.at("com.example.a"), ItemPlacement::hidden);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(LayoutStoreTest, OpeningRemovesOnlyTheTemporaryFilesLeftByKilledWritersOfItsFile) {
  UserLayoutConfig saved;
  saved.sortOrders = {{"com.example.a", 3}};
  writeFile(file, saved.encoded());
  const auto folder = file.parent_path();
  // Leftovers are hidden names of the layout file followed by ".tmp-" and exactly six letters or
  // digits. Each entry in others breaks that pattern in one way, so it must survive.
  const std::vector<std::string> leftovers = {".layout.json.tmp-a1B2c3", ".layout.json.tmp-XXXXXX"};
  const std::vector<std::string> others = {
      "layout.json.tmp-a1B2c3",    // not hidden
      ".layout.json.tmp-a1B2c",    // too short
      ".layout.json.tmp-a1B2c3d",  // too long
      ".layout.json.tmp-a1B2c_",   // not a letter or digit
      ".other.json.tmp-a1B2c3",    // another file's
      ".layout.json.invalid",      // kept on purpose
      "notes.txt",
  };
  for (const auto& name : leftovers) {
    writeFile(folder / name, "{\"half");
  }
  for (const auto& name : others) {
    writeFile(folder / name, "keep");
  }
  // A folder and a link with leftover-like names, and a matching name in the parent folder, must
  // all survive; only matching regular files in the file's own folder go.
  fs::create_directories(folder / ".layout.json.tmp-Folder");  // a folder is no leftover
  writeFile(directory / "data/.layout.json.tmp-a1B2c3", "another folder's");
  fs::create_symlink(directory / "data/.layout.json.tmp-a1B2c3",
                     folder / ".layout.json.tmp-Linked");

  // A store that keeps changes in memory is opened first and must remove nothing.
  LayoutStore inMemory(file, scheduler, log, LayoutStore::Persistence::inMemoryOnly);
  EXPECT_TRUE(fs::exists(folder / leftovers[0])) << "a store that never writes changes nothing";

  // A writing store removes both leftovers when it opens, before any write, and still loads the
  // saved config.
  EXPECT_EQ(makeStore()->config(), saved);
  auto expected = others;
  expected.insert(expected.end(),
                  {".layout.json.tmp-Folder", ".layout.json.tmp-Linked", "layout.json"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(testing::namesIn(folder), expected);
  EXPECT_TRUE(fs::exists(directory / "data/.layout.json.tmp-a1B2c3"));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(LayoutStoreTest, LoadsAnExistingFile) {
  UserLayoutConfig saved;
  saved.sortOrders = {{"com.example.a", 3}};
  saved.densityMode = PanelDensityMode::standard;
  writeFile(file, saved.encoded());
  EXPECT_EQ(makeStore()->config(), saved);
  EXPECT_EQ(LayoutStore::load(file).problem, LoadedLayout::Problem::none);
}

TEST_F(LayoutStoreTest, AnUndecodableFileGivesDefaultsStaysUntilTheFirstWriteAndIsKept) {
  // The decoder rejects this densityMode, so the whole file fails and its placement is not used
  // either.
  const std::string bad = R"({"densityMode": "dense", "placements": {"com.example.a": "hidden"}})";
  writeFile(file, bad);
  // A stale copy from earlier must be replaced by the current bad file at the first write.
  writeFile(directory / "data/Pellora/layout.json.invalid", "older copy");

  auto store = makeStore();
  EXPECT_EQ(store->config(), UserLayoutConfig{});
  // Until the first write, the bad file stays byte for byte and nothing is logged.
  EXPECT_EQ(readFile(file), bad);
  EXPECT_TRUE(log.lines().empty());

  store->setCustomTitle("Mail", "com.example.b");
  EXPECT_EQ(readFile(directory / "data/Pellora/layout.json.invalid"), bad);
  EXPECT_EQ(readFile(file), store->config().encoded());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("[Pellora] Kept the layout file that could not be decoded as "),
            std::string::npos);

  // Only the file that failed to decode is kept, not the ones the store wrote itself.
  store->setCustomTitle("Mail 2", "com.example.b");
  EXPECT_EQ(readFile(directory / "data/Pellora/layout.json.invalid"), bad);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(LayoutStoreTest, WhenTheUndecodableFileCannotBeKeptItIsNotReplaced) {
  writeFile(file, "not json");
  // A non-empty folder at the copy's path makes keeping the bad file fail. The store then does not
  // write the layout, so the bad file is not lost, and logs a save failure.
  fs::create_directories(directory / "data/Pellora/layout.json.invalid/blocker");
  auto store = makeStore();
  store->setPlacement(ItemPlacement::hidden, "com.example.a");
  EXPECT_EQ(readFile(file), "not json");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.lines()[0].starts_with("[Pellora] Failed to save layout config: "));

  fs::remove_all(directory / "data/Pellora/layout.json.invalid");
  // Once the blocker is gone, a plain save makes the copy and writes, so the pending copy survived
  // the failed attempt.
  store->save();
  EXPECT_EQ(readFile(directory / "data/Pellora/layout.json.invalid"), "not json");
  EXPECT_EQ(onDisk(), store->config());
}

TEST_F(LayoutStoreTest, LoadReportsWhatWasWrongWithTheFile) {
  EXPECT_EQ(LayoutStore::load(file).problem, LoadedLayout::Problem::none);
  // A folder at the path counts as unreadable and yields the defaults. A value of the wrong type
  // counts as undecodable, with a description that names the key.
  fs::create_directories(file);
  const auto unreadable = LayoutStore::load(file);
  EXPECT_EQ(unreadable.problem, LoadedLayout::Problem::unreadable);
  EXPECT_EQ(unreadable.config, UserLayoutConfig{});
  fs::remove(file);
  writeFile(file, R"({"hotKeyEnabled": "on"})");
  const auto undecodable = LayoutStore::load(file);
  EXPECT_EQ(undecodable.problem, LoadedLayout::Problem::undecodable);
  EXPECT_NE(undecodable.description.find("hotKeyEnabled"), std::string::npos);
}

TEST_F(LayoutStoreTest, AFailedWriteIsLoggedAndTheChangeStaysInMemory) {
  // A regular file named data makes creating the parent folders fail.
  writeFile(directory / "data", "a file where the folder should be");
  auto store = makeStore();
  store->setPlacement(ItemPlacement::hidden, "com.example.a");
  EXPECT_EQ(store->config().placements.at("com.example.a"), ItemPlacement::hidden);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.lines()[0].starts_with("[Pellora] Failed to save layout config: "));
  // The message must carry a reason after the prefix, not the prefix alone.
  EXPECT_GT(log.lines()[0].size(), std::string("[Pellora] Failed to save layout config: ").size());
}

// Things at the layout's place that are there but cannot be read: the program runs on the
// defaults, writes nothing over them and says so once.
TEST_F(LayoutStoreTest, AnUnreadableFileIsNeverReplacedAndToldOnce) {
  struct Case {
    std::string name;
    std::function<void()> make;
  };
  // Each case puts something at the path that exists but cannot be read as a file: a FIFO, a link
  // to a device, a folder, and a link that points to itself.
  const std::vector<Case> cases = {
      {"pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
      {"device", [&] { fs::create_symlink("/dev/null", file); }},
      {"folder", [&] { fs::create_directories(file / "inside"); }},
      {"link in a loop", [&] { fs::create_symlink(file.filename(), file); }},
  };
  for (const auto& c : cases) {
    // The folder is rebuilt for each case, so one case's leftovers cannot affect the next.
    fs::remove_all(file.parent_path());
    fs::create_directories(file.parent_path());
    c.make();
    // symlink_status records a link as a link rather than as its target; for links, the target
    // text is kept too, to show it was not rewritten.
    const auto kind = fs::symlink_status(file).type();
    const auto linked = fs::is_symlink(fs::symlink_status(file)) ? fs::read_symlink(file) : "";
    // A fresh log per case, so the single-message check counts only this store's lines.
    FakeSystemLog quiet;
    auto store = std::make_unique<LayoutStore>(file, scheduler, quiet);
    EXPECT_EQ(store->config(), UserLayoutConfig{}) << c.name;
    // The edits cover each write path: an immediate save, a queued change then flush, and
    // applyLayout recording a first-seen item.
    store->setPlacement(ItemPlacement::hidden, "com.example.a");
    store->updateAsync([](UserLayoutConfig& config) { config.showInactiveApps = true; });
    store->flush();
    store->applyLayout({item("com.example.b", "B", 1)});
    EXPECT_EQ(store->config().placements.at("com.example.a"), ItemPlacement::hidden)
        << "edits stay in memory";
    EXPECT_EQ(fs::symlink_status(file).type(), kind) << c.name;
    if (!linked.empty()) {
      EXPECT_EQ(fs::read_symlink(file), linked) << c.name;
    }
    EXPECT_EQ(testing::namesIn(file.parent_path()), std::vector<std::string>{"layout.json"})
        << c.name << ": nothing written beside it either";
    EXPECT_EQ(quiet.lines(),
              std::vector<std::string>{"[Pellora] Cannot read the layout file " + file.string() +
                                       " (the file cannot be read); using the defaults and "
                                       "leaving the file untouched"})
        << c.name;
    // The notice is reported once and then cleared.
    EXPECT_TRUE(store->takeUnreadableFileNotice()) << c.name;
    EXPECT_FALSE(store->takeUnreadableFileNotice()) << "once";
  }
}

TEST_F(LayoutStoreTest, AFileThatReadsAgainIsKeptBesideItBeforeTheFirstWrite) {
  fs::create_directories(file.parent_path());
  // The FIFO makes the first write refused, and the FIFO stays.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  auto store = makeStore();
  store->setPlacement(ItemPlacement::hidden, "com.example.a");
  EXPECT_TRUE(fs::is_fifo(file));

  UserLayoutConfig theirs;
  theirs.customTitles = {{"com.example.a", "Mine"}};
  // A readable file with another config now takes its place. The next write first copies it to the
  // .unreadable name, then writes the store's in-memory config over it, so the other custom title
  // survives only in the copy.
  fs::remove(file);
  writeFile(file, theirs.encoded());
  store->setPlacement(ItemPlacement::largeCard, "com.example.b");
  EXPECT_EQ(readFile(directory / "data/Pellora/layout.json.unreadable"), theirs.encoded());
  EXPECT_EQ(onDisk(), store->config());
  EXPECT_NE(log.lines().back().find("[Pellora] Kept the layout file that could not be read as "),
            std::string::npos);
}

TEST_F(LayoutStoreTest, AFolderThatAppearsInPlaceOfTheFileIsNeverReplaced) {
  auto store = makeStore();
  // The folder appears after the store opened with no file, so the check has to happen at write
  // time.
  fs::create_directories(file / "inside");
  store->save();
  EXPECT_TRUE(fs::is_directory(file / "inside"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.lines()[0].starts_with("[Pellora] Failed to save layout config: "));
  // Every entry must be the layout path itself; the failed write left no temporary file.
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    EXPECT_EQ(entry.path(), file) << "left behind: " << entry.path();
  }
}

// Dotfile managers keep the file elsewhere and link it into place.
TEST_F(LayoutStoreTest, ALinkedFileStaysLinkedAndKeepsItsPermissions) {
  const auto kept = directory / "dotfiles/pellora/layout.json";
  UserLayoutConfig saved;
  saved.sortOrders = {{"com.example.a", 3}};
  writeFile(kept, saved.encoded());
  fs::permissions(kept, fs::perms(0640));
  fs::create_directories(file.parent_path());
  // The relative link resolves from data/Pellora two levels up into dotfiles.
  fs::create_symlink("../../dotfiles/pellora/layout.json", file);

  auto store = makeStore();
  EXPECT_EQ(store->config(), saved);
  store->setCustomTitle("Mail", "com.example.a");
  // The link keeps its text and the target gets the new bytes with mode 0640. Neither folder holds
  // a temporary file, so the write changed the target's content rather than replacing the link.
  ASSERT_TRUE(fs::is_symlink(fs::symlink_status(file)));
  EXPECT_EQ(fs::read_symlink(file), "../../dotfiles/pellora/layout.json");
  EXPECT_EQ(readFile(kept), store->config().encoded());
  EXPECT_EQ(fs::status(kept).permissions(), fs::perms(0640));
  EXPECT_EQ(testing::namesIn(kept.parent_path()), std::vector<std::string>{"layout.json"});
  EXPECT_EQ(testing::namesIn(file.parent_path()), std::vector<std::string>{"layout.json"});
}

TEST_F(LayoutStoreTest, AnOwnFileKeepsThePermissionsTheUserGaveIt) {
  writeFile(file, UserLayoutConfig{}.encoded());
  // A mode the user set on an existing file is kept across a write; a file the store creates gets
  // 0600.
  fs::permissions(file, fs::perms(0644));
  makeStore()->setPlacement(ItemPlacement::hidden, "com.example.a");
  EXPECT_EQ(fs::status(file).permissions(), fs::perms(0644));
  fs::remove(file);
  makeStore()->setPlacement(ItemPlacement::hidden, "com.example.a");
  EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600)) << "a new file is the user's alone";
}

// Whatever the file holds, reading it costs at most its limit and a layout's nesting.
TEST_F(LayoutStoreTest, FilesBeyondTheSizeOrNestingOfALayoutAreUndecodableAndKept) {
  UserLayoutConfig valid;
  valid.customTitles = {{"com.example.a", "Mail"}};
  auto large = valid.encoded();
  // Spaces after the opening brace keep the JSON valid but push it past the limit by the length of
  // the encoding.
  large.insert(1, std::string(LayoutStore::maximumFileBytes, ' '));
  std::string deep = "{\"extra\": ";
  // substr(1) drops the valid encoding's opening brace, so the 100,000-deep array becomes the
  // first member of one object that also holds the real keys.
  deep += std::string(100'000, '[') + std::string(100'000, ']') + ", " + valid.encoded().substr(1);
  struct Case {
    std::string name;
    std::string content;
    std::string description;
  };
  const std::vector<Case> cases = {
      {"larger than a layout is", large,
       "the file is larger than " + std::to_string(LayoutStore::maximumFileBytes) + " bytes"},
      {"nested deeper than a layout is", deep, "the file nests deeper than 16 levels"},
  };
  for (const auto& c : cases) {
    // Removing the data folder keeps the previous case's .invalid copy out of this one.
    fs::remove_all(directory / "data");
    writeFile(file, c.content);
    const auto loaded = LayoutStore::load(file);
    EXPECT_EQ(loaded.problem, LoadedLayout::Problem::undecodable) << c.name;
    EXPECT_EQ(loaded.description, c.description);
    auto store = makeStore();
    EXPECT_EQ(store->config(), UserLayoutConfig{}) << c.name;
    store->setPlacement(ItemPlacement::hidden, "com.example.b");
    // EXPECT_TRUE on == rather than EXPECT_EQ, so a failure does not print contents larger than
    // maximumFileBytes.
    EXPECT_TRUE(readFile(directory / "data/Pellora/layout.json.invalid") == c.content) << c.name;
    EXPECT_EQ(onDisk(), store->config());
  }
}

TEST_F(LayoutStoreTest, TheLegacyFileIsCopiedOnceAndLeftInPlace) {
  const fs::path data = directory / "data";
  const fs::path legacy = data / "Vantrel/layout.json";
  // With neither file present, the adopting lookup only returns the current path.
  EXPECT_EQ(LayoutStore::layoutFileAdoptingLegacyIn(data), data / "Pellora/layout.json");
  EXPECT_FALSE(fs::exists(data)) << "nothing is created when neither file exists";

  UserLayoutConfig old;
  old.placements = {{"com.example.a", ItemPlacement::hidden}};
  writeFile(legacy, old.encoded());
  // layoutFileIn only names the path; it copies nothing.
  EXPECT_EQ(LayoutStore::layoutFileIn(data), data / "Pellora/layout.json");
  EXPECT_FALSE(fs::exists(data / "Pellora"));
  // Adopting copies the legacy bytes into the current file and returns its path.
  EXPECT_EQ(LayoutStore::layoutFileAdoptingLegacyIn(data), file);
  EXPECT_EQ(readFile(file), old.encoded());

  auto store = makeStore();
  EXPECT_EQ(store->config(), old);
  store->setPlacement(ItemPlacement::largeCard, "com.example.a");
  // Writes go to the current file; the legacy file stays as it was.
  EXPECT_EQ(readFile(legacy), old.encoded());
  EXPECT_EQ(onDisk()->placements.at("com.example.a"), ItemPlacement::largeCard);

  // A second adoption finds the current file and leaves the newer content.
  LayoutStore::layoutFileAdoptingLegacyIn(data);
  EXPECT_EQ(onDisk()->placements.at("com.example.a"), ItemPlacement::largeCard)
      << "an existing current file is never replaced by the legacy one";
}

TEST_F(LayoutStoreTest, FirstSeenItemsFillSixLargeCardsInMenuBarOrderAndAreWrittenOnce) {
  auto store = makeStore();
  const auto result = store->applyLayout({
      item("com.example.h", "H", 8),
      item("com.example.app10", "App 10", 2),
      item("com.example.app9", "App 9", 2),
      item("com.example.g", "G", 7),
      item("com.apple.clock", "Clock", 0, true),
      item("com.example.b", "B", 1),
      item("com.example.unknown", "Unknown", 9999),
      item("com.example.e", "e", 5),
      item("com.example.d", "D", 5),
  });
  // The system item leads, and the rest follow by trailing position. The tie at 2 is expected as
  // App 9 before App 10, which plain character order of the identifiers would reverse, and the tie
  // at 5 as D before e.
  EXPECT_EQ(ids(result),
            (std::vector<std::string>{"com.apple.clock", "com.example.b", "com.example.app9",
                                      "com.example.app10", "com.example.d", "com.example.e",
                                      "com.example.g", "com.example.h", "com.example.unknown"}));
  // The system item keeps its own order 0 and is assigned none; the eight others get 0 to 7 in
  // result order.
  const std::vector<std::int64_t> orders{0, 0, 1, 2, 3, 4, 5, 6, 7};
  for (std::size_t i = 0; i < result.size(); ++i) {
    EXPECT_EQ(result[i].sortOrder, orders[i]) << result[i].bundleIdentifier;
    // The system item is pinned, the next six take the six large cards, and the last two become
    // circle buttons.
    const auto expected = i == 0   ? ItemPlacement::pinnedTopBar
                          : i <= 6 ? ItemPlacement::largeCard
                                   : ItemPlacement::circleButton;
    EXPECT_EQ(result[i].placement, expected) << result[i].bundleIdentifier;
  }
  // Nothing is stored for the system item, so eight placements are recorded, all in one write.
  EXPECT_FALSE(store->config().placements.contains("com.apple.clock"));
  EXPECT_FALSE(store->config().sortOrders.contains("com.apple.clock"));
  EXPECT_EQ(store->config().placements.size(), 8u);
  EXPECT_EQ(scheduler.syncTasks, 1);
  EXPECT_EQ(onDisk(), store->config());

  // Re-applying the result finds nothing new, so no second write.
  store->applyLayout(result);
  EXPECT_EQ(scheduler.syncTasks, 1) << "nothing new, nothing written";
}

TEST_F(LayoutStoreTest, TransientItemsArePlacedButWrittenOnlyOnceTheUserPlacesThem) {
  auto store = makeStore();
  std::vector<MenuBarAppItem> items{item("com.example.a", "A", 1)};
  // Identities of a program that changes them on every read.
  for (int i = 0; i < 20; ++i) {
    // Every identifier is distinct and flagged transient, so none should be stored.
    items.push_back(item("/usr/bin/restless#id-" + std::to_string(i), "Restless", 9999));
    items.back().isTransient = true;
  }
  const auto result = store->applyLayout(items);
  ASSERT_EQ(result.size(), 21u);
  EXPECT_EQ(result.front().bundleIdentifier, "com.example.a");
  // com.example.a and the first five transients take the large cards, and the last of the 21 is a
  // circle button.
  EXPECT_EQ(result.back().placement, ItemPlacement::circleButton);
  EXPECT_LT(result[1].sortOrder, result[2].sortOrder);
  store->flush();
  // Only com.example.a reaches the file; transient placements and orders live in memory only.
  const UserLayoutConfig written = *onDisk();
  EXPECT_EQ(written.placements.size(), 1u);
  EXPECT_EQ(written.sortOrders.size(), 1u);

  store->setPlacement(ItemPlacement::hidden, "/usr/bin/restless#id-3");
  store->flush();
  EXPECT_EQ(onDisk()->placements.at("/usr/bin/restless#id-3"), ItemPlacement::hidden);
  // items[4] carries id-3, so the stored choice applies when that identifier is seen again.
  EXPECT_EQ(store->applyLayout({items[4]}).front().placement, ItemPlacement::hidden);
}

TEST_F(LayoutStoreTest, StoredLargeCardsCountEvenForApplicationsThatAreGone) {
  UserLayoutConfig saved;
  // Six stored large cards for absent apps still fill the quota, so both new items become circle
  // buttons. New orders continue after the largest stored order, 41, giving 42 and 43.
  for (int i = 0; i < 6; ++i) {
    saved.placements["com.gone." + std::to_string(i)] = ItemPlacement::largeCard;
  }
  saved.sortOrders = {{"com.gone.0", 41}};
  writeFile(file, saved.encoded());
  auto store = makeStore();
  const auto result =
      store->applyLayout({item("com.example.a", "A", 1), item("com.example.b", "B", 2)});
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0].placement, ItemPlacement::circleButton);
  EXPECT_EQ(result[1].placement, ItemPlacement::circleButton);
  EXPECT_EQ(result[0].sortOrder, 42);
  EXPECT_EQ(result[1].sortOrder, 43);
}

TEST_F(LayoutStoreTest, StoredChoicesApplyButSystemItemsStayPinnedAndUntouched) {
  UserLayoutConfig saved;
  saved.placements = {{"com.apple.clock", ItemPlacement::hidden},
                      {"com.example.a", ItemPlacement::hidden},
                      {"com.example.b", ItemPlacement::pinnedTopBar}};
  saved.sortOrders = {{"com.apple.clock", 50}, {"com.example.a", 2}, {"com.example.b", 2}};
  saved.customTitles = {
      {"com.apple.clock", "Time"}, {"com.example.a", " Mail "}, {"com.example.b", ""}};
  writeFile(file, saved.encoded());
  auto store = makeStore();

  // The system item ignores its stored hidden placement, order 50 and title: it stays pinned with
  // its own order 7 and no title.
  auto clock = item("com.apple.clock", "Clock", 3, true);
  clock.sortOrder = 7;
  auto b = item("com.example.b", "B", 1);
  b.customTitle = "Discovered";
  // Stored placements apply to the others. b's stored empty title is skipped, so it keeps
  // Discovered, and " Mail " is applied untrimmed despite the tie of stored orders at 2.
  const auto result = store->applyLayout({item("com.example.a", "A", 5), clock, b});

  EXPECT_EQ(ids(result),
            (std::vector<std::string>{"com.example.b", "com.example.a", "com.apple.clock"}));
  EXPECT_EQ(result[0].placement, ItemPlacement::pinnedTopBar);
  EXPECT_EQ(result[0].customTitle, "Discovered") << "an empty stored title is not applied";
  EXPECT_EQ(result[1].placement, ItemPlacement::hidden);
  EXPECT_EQ(result[1].customTitle, " Mail ");
  EXPECT_EQ(result[2].placement, ItemPlacement::pinnedTopBar);
  EXPECT_EQ(result[2].sortOrder, 7);
  EXPECT_EQ(result[2].customTitle, std::nullopt);
  // Applying stored choices changes neither the config nor the file, and nothing is written.
  EXPECT_EQ(store->config(), saved);
  EXPECT_EQ(scheduler.syncTasks, 0);
  EXPECT_EQ(readFile(file), saved.encoded());
}

TEST_F(LayoutStoreTest, NewOrdersSaturateAtTheLargestStoredOrder) {
  UserLayoutConfig saved;
  saved.sortOrders = {{"com.example.max", kMax}};
  writeFile(file, saved.encoded());
  auto store = makeStore();
  const auto result =
      store->applyLayout({item("com.example.a", "A", 1), item("com.example.b", "B", 2)});
  // One past kMax would overflow, so both new orders stay at kMax, and the result still lists a
  // before b.
  EXPECT_EQ(store->config().sortOrders.at("com.example.a"), kMax);
  EXPECT_EQ(store->config().sortOrders.at("com.example.b"), kMax);
  EXPECT_EQ(ids(result), (std::vector<std::string>{"com.example.a", "com.example.b"}));
}

TEST_F(LayoutStoreTest, MoveItemToFrontOrdersBeforeEveryOther) {
  auto store = makeStore();
  store->moveItemToFront("com.example.a");
  // With no stored orders the front is -1. Otherwise it is one less than the smallest stored
  // order, so after x at 0 the two moves give -1 and then -2.
  EXPECT_EQ(store->config().sortOrders.at("com.example.a"), -1);

  store->setConfig(UserLayoutConfig{.sortOrders = {{"x", 0}, {"y", 4}}});
  store->moveItemToFront("com.example.a");
  store->moveItemToFront("com.example.b");
  EXPECT_EQ(store->config().sortOrders.at("com.example.a"), -1);
  EXPECT_EQ(store->config().sortOrders.at("com.example.b"), -2);
  EXPECT_EQ(onDisk(), store->config());

  store->setConfig(UserLayoutConfig{.sortOrders = {{"x", kMin}}});
  store->moveItemToFront("com.example.a");
  // Nothing is smaller than kMin, so the order stays there.
  EXPECT_EQ(store->config().sortOrders.at("com.example.a"), kMin);
}

TEST_F(LayoutStoreTest, SwapOrderExchangesOrdersWithZeroAndOneForMissingOnes) {
  auto store = makeStore();
  store->swapOrder("a", "b");
  // A missing first key counts as 0 and a missing second key as 1 before the exchange. a and b
  // give a 1 and b 0; later, a at 9 with c missing gives a 1 and c 9.
  EXPECT_EQ(store->config().sortOrders, (std::map<std::string, std::int64_t>{{"a", 1}, {"b", 0}}));
  store->setConfig(UserLayoutConfig{.sortOrders = {{"a", 5}, {"b", 9}}});
  store->swapOrder("a", "b");
  EXPECT_EQ(store->config().sortOrders, (std::map<std::string, std::int64_t>{{"a", 9}, {"b", 5}}));
  store->swapOrder("a", "c");
  EXPECT_EQ(store->config().sortOrders,
            (std::map<std::string, std::int64_t>{{"a", 1}, {"b", 5}, {"c", 9}}));
  EXPECT_EQ(onDisk(), store->config());
}

TEST_F(LayoutStoreTest, MoveBundleRenumbersTheListedBundles) {
  struct Case {
    std::string moved;
    std::optional<std::string> target;
    std::vector<std::string> list;
    std::vector<std::string> expected;
  };
  // Each case removes every copy of moved and inserts it before target's first remaining position,
  // or at the end when target is absent, missing or moved itself. The list is then numbered from
  // 0.
  for (const Case& c : std::vector<Case>{
           {"d", "b", {"a", "b", "c", "d"}, {"a", "d", "b", "c"}},
           {"a", "d", {"a", "b", "c", "d"}, {"b", "c", "a", "d"}},
           {"b", std::nullopt, {"a", "b", "c"}, {"a", "c", "b"}},
           {"a", "missing", {"a", "b", "c"}, {"b", "c", "a"}},
           {"b", "b", {"a", "b", "c"}, {"a", "c", "b"}},
           {"b", "c", {"b", "a", "b", "c", "c"}, {"a", "b", "c", "c"}},
           {"new", "a", {"a", "b"}, {"new", "a", "b"}},
       }) {
    auto store = makeStore();
    // The unlisted order must stay at 40, while the listed a's 17 is replaced by its new index.
    store->setConfig(UserLayoutConfig{.sortOrders = {{"unlisted", 40}, {"a", 17}}});
    store->moveBundle(c.moved, c.target, c.list);
    std::map<std::string, std::int64_t> expected{{"unlisted", 40}};
    // A bundle listed twice ends with the order of its last position.
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      expected[c.expected[i]] = static_cast<std::int64_t>(i);
    }
    EXPECT_EQ(store->config().sortOrders, expected) << c.moved;
    EXPECT_EQ(onDisk(), store->config()) << c.moved;
  }
}

TEST_F(LayoutStoreTest, ChangesWithoutImmediateSaveAreNotWritten) {
  auto store = makeStore();
  // Changes without saveImmediately, and setConfig, change memory only: no file and no sync task.
  // The next immediate save writes them all.
  store->setPlacement(ItemPlacement::hidden, "com.example.a", /*saveImmediately=*/false);
  store->moveBundle("a", std::nullopt, {"b"}, /*saveImmediately=*/false);
  store->setConfig(UserLayoutConfig{.hotKeyEnabled = false});
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(scheduler.syncTasks, 0);
  store->setPlacement(ItemPlacement::hidden, "com.example.a");
  EXPECT_EQ(onDisk(), store->config());
}

TEST_F(LayoutStoreTest, CustomTitlesAreTrimmedAndBlankOnesRemoved) {
  auto store = makeStore();
  // Spaces, tabs and newlines are trimmed when setting a title; an all-blank or absent title
  // removes the entry.
  store->setCustomTitle("  Mail \n", "a");
  EXPECT_EQ(onDisk()->customTitles, (std::map<std::string, std::string>{{"a", "Mail"}}));
  store->setCustomTitle(" \t\n", "a");
  EXPECT_TRUE(onDisk()->customTitles.empty());
  store->setCustomTitle("Mail", "a");
  store->setCustomTitle(std::nullopt, "a");
  EXPECT_TRUE(onDisk()->customTitles.empty());
}

TEST_F(LayoutStoreTest, UpdateAsyncChangesConfigAtOnceAndTheFileLater) {
  auto store = makeStore();
  store->updateAsync([](UserLayoutConfig& config) { config.showInactiveApps = true; });
  EXPECT_TRUE(store->config().showInactiveApps);
  // The change is in memory at once; the file appears only after flush.
  EXPECT_FALSE(fs::exists(file));
  store->flush();
  EXPECT_EQ(onDisk(), store->config());

  store->updateAsync([](UserLayoutConfig& config) { config.language = AppLanguage::fr; });
  // A synchronous update after a queued one loses neither: the file ends with both changes.
  store->update([](UserLayoutConfig& config) { config.hotKeyEnabled = false; });
  EXPECT_EQ(onDisk(), store->config());
  EXPECT_EQ(onDisk()->language, AppLanguage::fr);
}

TEST_F(LayoutStoreTest, QueuedWritesOutliveTheStore) {
  auto store = makeStore();
  store->updateAsync(
      [](UserLayoutConfig& config) { config.densityMode = PanelDensityMode::compact; });
  store.reset();
  // The queued write still runs after the store is destroyed, once the scheduler runs its
  // background tasks.
  scheduler.inner.runBackgroundTasks();
  EXPECT_EQ(onDisk()->densityMode, PanelDensityMode::compact);
}

TEST_F(LayoutStoreTest, AStoreKeepingChangesInMemoryAppliesThemButNeverWrites) {
  UserLayoutConfig stored;
  stored.placements = {{"com.example.kept", ItemPlacement::hidden}};
  writeFile(file, stored.encoded());
  const std::string before = readFile(file);
  LayoutStore store(file, scheduler, log, LayoutStore::Persistence::inMemoryOnly);

  const auto result =
      store.applyLayout({item("com.example.kept", "Kept", 1), item("com.example.new", "New", 2)});
  EXPECT_EQ(result.at(0).placement, ItemPlacement::hidden);
  // A first-seen item's placement is still recorded in memory.
  EXPECT_EQ(result.at(1).placement, ItemPlacement::largeCard) << "first seen, as recorded";
  EXPECT_EQ(store.config().placements.at("com.example.new"), ItemPlacement::largeCard);
  store.setPlacement(ItemPlacement::pinnedTopBar, "com.example.kept");
  store.setCustomTitle("Title", "com.example.kept");
  store.updateAsync([](UserLayoutConfig& config) { config.hotKeyEnabled = false; });
  store.update([](UserLayoutConfig& config) { config.showInactiveApps = true; });
  store.save();
  store.flush();
  scheduler.inner.runUntilIdle();

  EXPECT_FALSE(store.config().hotKeyEnabled);
  EXPECT_EQ(readFile(file), before);
  // Of all these calls, only flush reaches a serial queue synchronously; save and immediate edits
  // do not.
  EXPECT_EQ(scheduler.syncTasks, 1) << "only the flush";
}

}  // namespace
}  // namespace pellora
