#include "platform/tray/TrayIdentities.h"

#include <set>

namespace pellora {

TrayIdentities::TrayIdentities(std::shared_ptr<DesktopEntryIndex> entries,
                               ProcessTable processTable)
    : entries_(std::move(entries)), processTable_(std::move(processTable)) {}

TrayIdentity TrayIdentities::identify(const TrayItem& item) {
  const std::string id = item.properties.id.toStdString();
  const auto key = std::make_pair(item.ownerProcessIdentifier, id);
  {
    std::lock_guard lock(mutex_);
    if (const auto known = known_.find(key); known != known_.end()) {
      return known->second;
    }
  }
  const auto executable = processTable_.executable(item.ownerProcessIdentifier);
  TrayIdentity identity;
  identity.entry = entries_->match(executable ? executable->string() : std::string(), id);
  if (identity.entry) {
    identity.bundleIdentifier = identity.entry->id;
    identity.name = identity.entry->name;
  } else {
    const std::string title = item.properties.title.toStdString();
    identity.bundleIdentifier = id.empty() ? title : id;
    identity.name = title.empty() ? id : title;
  }
  std::lock_guard lock(mutex_);
  return known_.try_emplace(key, std::move(identity)).first->second;
}

void TrayIdentities::keepOnly(const std::vector<TrayItem>& items) {
  std::set<std::int32_t> owners;
  for (const auto& item : items) {
    owners.insert(item.ownerProcessIdentifier);
  }
  std::lock_guard lock(mutex_);
  std::erase_if(known_, [&](const auto& entry) { return !owners.contains(entry.first.first); });
}

}  // namespace pellora
