#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Rect.h"
#include "core/discovery/LiveStatusItemInfo.h"
#include "core/ports/AccessibilityService.h"
#include "core/ports/Workspace.h"
#include "core/runtime/Scheduler.h"

namespace pellora {

// Asks every running application, through the accessibility interface, for its menu bar extras:
// whether it shows a status item now, where, and what short text it displays. Also owns the
// accessibility permission. Keeps no state between calls.
class AccessibilityStatusScanner {
 public:
  // The services a scan uses; all must outlive the scan's completion.
  struct Ports {
    Workspace& workspace;
    AccessibilityService& accessibility;
    Scheduler& scheduler;
  };
  using Completion = std::function<void(std::vector<LiveStatusItemInfo>)>;

  // How long one request may wait in the first pass and in the retry of those that timed out.
  static constexpr float firstPassMessagingTimeout = 0.15f;
  static constexpr float retryMessagingTimeout = 0.5f;
  static constexpr std::size_t maximumLiveTextLength = 36;
  // A longer tooltip is none: it would cover the panel.
  static constexpr std::size_t maximumToolTipLength = 200;
  static constexpr std::string_view accessibilitySettingsURL =
      "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

  static bool isTrusted(const AccessibilityService& accessibility);
  // Shows the platform's permission prompt when not trusted; with `openSettingsIfNeeded` also
  // opens the accessibility privacy settings then.
  static void requestPermission(bool openSettingsIfNeeded, AccessibilityService& accessibility,
                                Workspace& workspace);
  // False for bundle types that never own status items (extensions, services).
  static bool mayOwnStatusItems(const std::optional<std::filesystem::path>& bundleURL,
                                const std::optional<std::string>& bundleIdentifier);
  // Returns at once. Candidates are chosen on the calling thread; the applications are asked in
  // parallel on the background pool; the completion runs exactly once, on the main queue, with
  // the applications that show extras, in running order.
  static void scanRunningStatusApps(const std::optional<std::string>& excludingBundleID,
                                    Completion completion, const Ports& ports);
  // The element's frame from its position and size; nothing unless both read as such.
  static std::optional<Rect> frame(const AccessibilityElementRef& element,
                                   AccessibilityService& accessibility);
};

}  // namespace pellora
