/*
 * Chooses between the current and legacy layout files in the user's data folder, without creating
 * or copying either.
 */
#include "tools/inspect/LayoutFileInEffect.h"

#include <ostream>

#include "core/layout/LayoutStore.h"
#include "core/runtime/UserFolders.h"

namespace pellora::inspect {

std::filesystem::path layoutFileInEffect(std::ostream& err) {
  const auto dataFolder = UserFolders::dataHome();
  const auto current = LayoutStore::layoutFileIn(dataFolder);
  const auto legacy = LayoutStore::legacyLayoutFileIn(dataFolder);
  std::error_code error;
  // Legacy is chosen only when current is missing and legacy exists; an exists error counts as
  // missing, and when both are missing current is returned.
  if (!std::filesystem::exists(current, error) && std::filesystem::exists(legacy, error)) {
    err << "pellora-inspect: " << current.string() << " does not exist yet; reading "
        << legacy.string() << ", which Pellora copies there when it starts\n";
    return legacy;
  }
  return current;
}

}  // namespace pellora::inspect
