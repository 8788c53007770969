/*
 * Derives the shown title and live status from the optional texts, each through one helper that
 * trims and drops blank text.
 */
#include "core/model/MenuBarAppItem.h"

#include "core/base/UnicodeText.h"

namespace pellora {

std::string MenuBarAppItem::effectiveTitle() const {
  if (auto title = UnicodeText::trimmedNonEmpty(customTitle)) {
    return *title;
  }
  return displayName;
}

std::optional<std::string> MenuBarAppItem::cleanLiveStatus() const {
  return UnicodeText::trimmedNonEmpty(liveStatusText);
}

}  // namespace pellora
