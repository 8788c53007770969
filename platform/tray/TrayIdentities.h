#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/tray/DesktopEntryIndex.h"
#include "platform/tray/TrayIdentity.h"
#include "platform/tray/TrayItem.h"
#include "platform/workspace/ProcessTable.h"

namespace pellora {

// Gives every tray item an identity of its own, stable across runs: the desktop entry of the
// application that serves it (only an entry that starts the owner's program, or runs its
// script), else the owner's program, else the item's id; with the item's id added when the
// application serves several items, and a count when even that is shared (many processes of one
// program). An item of several of its application's is named after the application and itself.
// What an owner process and item id resolve to is remembered while the item is listed.
//
// Threading: any thread, concurrently.
class TrayIdentities {
 public:
  TrayIdentities(std::shared_ptr<DesktopEntryIndex> entries, ProcessTable processTable);

  // One identity per item, in the items' order, no two with the same bundle identifier (an item
  // that tells nothing about itself gets an empty one).
  std::vector<TrayIdentity> identify(const std::vector<TrayItem>& items);
  // Forgets what is no longer among `items`, so that coming and going items leave nothing.
  void keepOnly(const std::vector<TrayItem>& items);

 private:
  // The application an item belongs to, before items of one application are told apart.
  TrayIdentity application(const TrayItem& item);

  std::shared_ptr<DesktopEntryIndex> entries_;
  const ProcessTable processTable_;
  std::mutex mutex_;
  std::map<std::pair<std::int32_t, QString>, TrayIdentity> known_;
};

}  // namespace pellora
