#pragma once

#include "core/ports/ApplicationFolders.h"
#include "core/ports/BundleInfoReader.h"

namespace pellora {

// The platform services item resolution reads besides the running applications and the
// location lookup: bundle information (for names) and the application folders (for the
// outside-Applications test). Both must be safe from any thread.
struct ItemResolutionPorts {
  const BundleInfoReader& bundles;
  const ApplicationFolders& applicationFolders;
};

}  // namespace pellora
