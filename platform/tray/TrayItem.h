#pragma once

#include <cstdint>

#include <QString>

#include "platform/tray/TrayItemAddress.h"
#include "platform/tray/TrayItemProperties.h"

namespace pellora {

// One tray item as the host lists it: where it is, who serves it and what it said last.
struct TrayItem {
  // The entry of the watcher's list that named it.
  QString entry;
  // Resolved to the unique connection that serves it.
  TrayItemAddress address;
  std::int32_t ownerProcessIdentifier = 0;
  TrayItemProperties properties;

  bool operator==(const TrayItem&) const = default;
};

}  // namespace pellora
