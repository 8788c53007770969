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

// Finds the application each tray item belongs to: the desktop entry matched by the owner's
// program, the item's id as window class, or the item's id as desktop file id. Remembered per
// owner process and item id.
//
// Threading: any thread, concurrently.
class TrayIdentities {
 public:
  TrayIdentities(std::shared_ptr<DesktopEntryIndex> entries, ProcessTable processTable);

  TrayIdentity identify(const TrayItem& item);
  // Forgets the owners no longer among `items`, so that coming and going items leave nothing.
  void keepOnly(const std::vector<TrayItem>& items);

 private:
  std::shared_ptr<DesktopEntryIndex> entries_;
  const ProcessTable processTable_;
  std::mutex mutex_;
  std::map<std::pair<std::int32_t, std::string>, TrayIdentity> known_;
};

}  // namespace pellora
