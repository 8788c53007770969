/*
 * Stresses the metadata cache that MenuBarAgentPlistReader shares through metadataCache(),
 * checking that concurrent use never leaves an entry that mixes the fields of two resolutions. The
 * first test runs six threads, each resolving forty remembered identifiers twenty times.
 * Odd-numbered threads see every application running from a moved copy. The others find each
 * application only through the lookup, so the threads keep storing one of two locations under each
 * key. The second test races one writer that stores alternating entries under a single key against
 * a reader that checks every entry it sees.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/discovery/MenuBarAgentPlistReader.h"
#include "fakes/FakeApplicationFolders.h"
#include "fakes/FakeBundleInfoReader.h"
#include "fakes/FakeRunningApplication.h"

namespace pellora {
namespace {

using Reader = MenuBarAgentPlistReader;
using Path = std::filesystem::path;

// All identifiers share a prefix of 15 characters, so the lookup below recovers the index with
// substr(15).
std::string identifier(int index) {
  return "com.example.app" + std::to_string(index);
}
// Each application exists at two locations whose names tell them apart.
Path location(int index, bool moved) {
  return Path(moved ? "/Users/me/Moved/" : "/Applications/") /
         ("App" + std::to_string(index) + ".app");
}
// The two copies get different names, so a name paired with the wrong location fails the check.
std::string nameAt(int index, bool moved) {
  return (moved ? "Moved " : "Installed ") + std::to_string(index);
}

TEST(AppMetadataCacheConcurrencyTest, ConcurrentResolutionsKeepEveryEntryConsistent) {
  constexpr int kApplications = 40;
  constexpr int kThreads = 6;
  // The cache is shared through the reader, so it is emptied first; left-over entries from earlier
  // tests would break the size check after the join.
  Reader::metadataCache().removeAll();
  FakeBundleInfoReader bundles;
  for (int index = 0; index < kApplications; ++index) {
    for (const bool moved : {false, true}) {
      // Both copies of every application are readable, so whichever location a thread resolves
      // yields a name.
      bundles.set(location(index, moved), {{"CFBundleName", nameAt(index, moved)}});
    }
  }
  FakeApplicationFolders folders;
  const ItemResolutionPorts ports{bundles, folders};
  std::vector<std::string> identifiers;
  for (int index = 0; index < kApplications; ++index) {
    identifiers.push_back(identifier(index));
  }

  // Half the threads see every application running from its moved copy, so entries are replaced
  // back and forth while others read them.
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    // Threads 1, 3 and 5 take the moved path; threads 0, 2 and 4 keep an empty running list and
    // rely on the lookup.
    threads.emplace_back([&, moved = thread % 2 == 1] {
      Reader::RunningApplications running;
      if (moved) {
        for (int index = 0; index < kApplications; ++index) {
          running.push_back(FakeRunningApplication::make({.pid = index + 10,
                                                          .bundleIdentifier = identifier(index),
                                                          .bundleURL = location(index, true)}));
        }
      }
      // Maps an identifier back to its installed copy: "com.example.app7" gives "7" and so
      // /Applications/App7.app.
      const Reader::ApplicationURLLookup lookup = [](const std::string& bundleID) {
        return std::optional(location(std::stoi(bundleID.substr(15)), false));
      };
      for (int round = 0; round < 20; ++round) {
        const auto items =
            Reader::resolveRememberedItems(identifiers, std::nullopt, running, lookup, ports);
        ASSERT_EQ(items.size(), static_cast<std::size_t>(kApplications));
        for (int index = 0; index < kApplications; ++index) {
          const auto& item = items[static_cast<std::size_t>(index)];
          // Either copy is acceptable, since another thread may have replaced the cached entry in
          // between; only the fields must agree with each other.
          const bool itemMoved = item.appURL == location(index, true);
          EXPECT_TRUE(itemMoved || item.appURL == location(index, false));
          EXPECT_EQ(item.displayName, nameAt(index, itemMoved));
          EXPECT_EQ(item.runsOutsideApplications, itemMoved);
        }
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }

  // Each of the 40 identifiers ends with exactly one entry, whichever thread stored it last.
  EXPECT_EQ(Reader::metadataCache().size(), static_cast<std::size_t>(kApplications));
  for (int index = 0; index < kApplications; ++index) {
    const auto cached = Reader::metadataCache().lookup(identifier(index));
    ASSERT_TRUE(cached);
    const bool moved = cached->url == location(index, true);
    EXPECT_EQ(*cached, (CachedAppMetadata{location(index, moved), nameAt(index, moved), moved}));
  }
  // Emptied again so later tests in the process start from an empty cache.
  Reader::metadataCache().removeAll();
}

TEST(AppMetadataCacheConcurrencyTest, StoresAndLookupsOfOneKeyNeverTear) {
  // A local cache rather than the reader's shared one, so only these two threads touch it.
  AppMetadataCache cache;
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int round = 0; round < 2000; ++round) {
      const bool moved = round % 2 == 1;
      cache.store("com.example.app1", {location(1, moved), nameAt(1, moved), moved});
    }
    // Set after the last store, so the reader keeps checking through the whole write phase.
    stop = true;
  });
  std::thread reader([&] {
    while (!stop) {
      // An empty result is allowed until the first store lands.
      if (const auto cached = cache.lookup("com.example.app1")) {
        EXPECT_EQ(cached->displayName, nameAt(1, cached->outsideApps));
        EXPECT_EQ(cached->url, location(1, cached->outsideApps));
      }
    }
  });
  writer.join();
  reader.join();
  // Every store used the same key, so each one replaced the previous entry.
  EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
}  // namespace pellora
