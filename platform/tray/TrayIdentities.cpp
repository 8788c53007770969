/*
 * Derives each tray item's identity from its owner process and item id, caching it per (process,
 * id) pair under a mutex. application resolves one item: by a desktop entry matched on program,
 * arguments and id, else from the program, id or title. identify runs over a whole list and makes
 * items sharing an identifier distinct, first with the item's id and then with a running count.
 * keepOnly drops cached pairs that are no longer listed.
 */
#include "platform/tray/TrayIdentities.h"

#include <set>

namespace pellora {
namespace {

// Between an application's identifier and what tells its items apart.
constexpr std::string_view kItemSeparator = "#";

}  // namespace

TrayIdentities::TrayIdentities(std::shared_ptr<DesktopEntryIndex> entries,
                               ProcessTable processTable)
    : entries_(std::move(entries)), processTable_(std::move(processTable)) {}

TrayIdentity TrayIdentities::application(const TrayItem& item) {
  const auto key = std::make_pair(item.ownerProcessIdentifier, item.properties.id);
  {
    std::lock_guard lock(mutex_);
    // The lock is held only for the lookup, so two threads may resolve the same key at once;
    // try_emplace below keeps the first stored identity and both callers return it.
    if (const auto known = known_.find(key); known != known_.end()) {
      return known->second;
    }
  }
  const std::string id = item.properties.id.toStdString();
  const std::string title = item.properties.title.toStdString();
  const auto executable = processTable_.executable(item.ownerProcessIdentifier);
  const std::string program = executable ? executable->string() : std::string();
  std::vector<std::string> arguments;
  if (auto commandLine = processTable_.commandLine(item.ownerProcessIdentifier)) {
    // The first command-line element is the program itself, so only what follows is passed as
    // arguments.
    arguments.assign(commandLine->begin() + 1, commandLine->end());
  }
  TrayIdentity identity;
  identity.entry = entries_->match(program, arguments, id);
  if (identity.entry) {
    identity.bundleIdentifier = identity.entry->id;
    identity.name = identity.entry->name;
  } else {
    // An interpreter's name would put every script it runs under one name.
    const bool namedByProgram = !program.empty() && !DesktopEntryIndex::isInterpreter(program);
    // For example, a script run by an interpreter falls back to the item's id, or to its title
    // when the id is empty.
    identity.bundleIdentifier = namedByProgram ? program : id.empty() ? title : id;
    // Name precedence: title, then id, then the executable's file name, else empty.
    identity.name = !title.empty() ? title
                    : !id.empty()  ? id
                    : executable   ? executable->filename().string()
                                   : std::string();
  }
  std::lock_guard lock(mutex_);
  return known_.try_emplace(key, std::move(identity)).first->second;
}

std::vector<TrayIdentity> TrayIdentities::identify(const std::vector<TrayItem>& items) {
  std::vector<TrayIdentity> identities;
  identities.reserve(items.size());
  std::map<std::string, int> itemsOfApplication;
  for (const auto& item : items) {
    identities.push_back(application(item));
    ++itemsOfApplication[identities.back().bundleIdentifier];
  }
  std::map<std::string, int> uses;
  for (std::size_t index = 0; index < items.size(); ++index) {
    TrayIdentity& identity = identities[index];
    if (identity.bundleIdentifier.empty()) {
      continue;
    }
    const TrayItemProperties& properties = items[index].properties;
    const std::string id = properties.id.toStdString();
    // Counted on the identifiers before suffixes. Items "a" and "b" of "org.x" become "org.x#a"
    // and "org.x#b", each named after the application and its title; a second process giving
    // "org.x#a" again gets "org.x#a#2".
    if (itemsOfApplication[identity.bundleIdentifier] > 1) {
      if (!id.empty() && id != identity.bundleIdentifier) {
        identity.bundleIdentifier += std::string(kItemSeparator) + id;
      }
      const std::string title = properties.title.toStdString();
      if (!title.empty() && title != identity.name) {
        identity.name += " – " + title;
      }
    }
    if (const int use = ++uses[identity.bundleIdentifier]; use > 1) {
      identity.bundleIdentifier += std::string(kItemSeparator) + std::to_string(use);
    }
  }
  return identities;
}

void TrayIdentities::keepOnly(const std::vector<TrayItem>& items) {
  std::set<std::pair<std::int32_t, QString>> listed;
  for (const auto& item : items) {
    listed.emplace(item.ownerProcessIdentifier, item.properties.id);
  }
  std::lock_guard lock(mutex_);
  // Compares by (process, id) pair, the same key the cache is filled under.
  std::erase_if(known_, [&](const auto& entry) { return !listed.contains(entry.first); });
}

}  // namespace pellora
