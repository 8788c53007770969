/*
 * Finds which running applications currently show menu bar extras by querying each one through the
 * accessibility service. scanRunningStatusApps checks permission, builds Candidate records on the
 * calling thread from the workspace, hands the scan to a background task, and posts the results
 * through the scheduler. scanCandidates runs one parallel pass with a short messaging timeout,
 * asks again, with a longer timeout, only those that timed out, then keeps one result per bundle
 * identifier. scanCandidate reads an application's extras menu bar and merges its items into one
 * LiveStatusItemInfo. No state survives between scans.
 */
#include "core/discovery/AccessibilityStatusScanner.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <unordered_set>

#include "core/base/UnicodeText.h"
#include "core/discovery/BundleIdentifiers.h"
#include "core/runtime/FilePaths.h"

namespace pellora {
namespace {

using Geometry = AccessibilityValue::GeometryType;

// One running application to ask, captured on the caller's thread.
struct Candidate {
  // Kept so the background pass can build the application's accessibility element from it.
  std::shared_ptr<RunningApplication> application;
  std::int32_t pid = 0;
  std::string bundleID;
  std::string name;
  std::optional<std::filesystem::path> url;
};

// none means the application has no extras bar or no items; timedOut means a read returned
// cannotComplete and the application is worth one retry.
enum class OutcomeKind { none, found, timedOut };

// The default value (none, empty info) is what scanCandidates sees for any slot no pass has
// filled.
struct ScanOutcome {
  OutcomeKind kind = OutcomeKind::none;
  LiveStatusItemInfo info;
};

// The extension is lowercased before comparing, so "Helper.XPC" matches as "xpc".
bool isExtensionBundle(const std::filesystem::path& bundleURL) {
  const std::string extension = UnicodeText::lowercased(FilePaths::pathExtension(bundleURL));
  return extension == "xpc" || extension == "appex";
}

// Skips null or terminated applications, this process itself, applications without a bundle
// identifier, the excluded identifier and extension bundles; the rest keep the order of
// runningApplications.
std::vector<Candidate> candidatesFrom(const Workspace& workspace,
                                      const std::optional<std::string>& excludingBundleID) {
  const std::int32_t ownPID = workspace.currentApplication()->processIdentifier();
  std::vector<Candidate> candidates;
  for (const auto& application : workspace.runningApplications()) {
    if (!application || application->isTerminated() || application->processIdentifier() == ownPID) {
      continue;
    }
    auto bundleID = application->bundleIdentifier();
    // An absent excludingBundleID excludes nothing, since an absent bundleID has already been
    // skipped by the first test.
    if (!bundleID || bundleID == excludingBundleID) {
      continue;
    }
    auto url = application->bundleURL();
    if (url && isExtensionBundle(*url)) {
      continue;
    }
    // Falls back to BundleIdentifiers::lastComponent of the identifier when no localized name is
    // reported.
    std::string name =
        application->localizedName().value_or(BundleIdentifiers::lastComponent(*bundleID));
    // The identifier is moved only after the name has been built from it.
    candidates.push_back({application, application->processIdentifier(), std::move(*bundleID),
                          std::move(name), std::move(url)});
  }
  return candidates;
}

// Rejects empty text, text longer than maximumLiveTextLength grapheme clusters, text equal to the
// application's name ignoring case, and text starting with "Item-".
bool isAcceptableLiveText(const std::string& text, const std::string& appName) {
  return !text.empty() &&
         UnicodeText::characterCount(text) <= AccessibilityStatusScanner::maximumLiveTextLength &&
         !UnicodeText::equalsIgnoringCase(text, appName) && !text.starts_with("Item-");
}

// Checks the item first and then its direct children; on each it tries AXTitle, AXValue and
// AXDescription in that order and returns the first trimmed text that passes isAcceptableLiveText.
// Example: a title "Clock" equal to the app name is rejected, and a value "12:30" is returned.
std::optional<std::string> extractLiveText(const AccessibilityElementRef& element,
                                           const std::string& appName,
                                           AccessibilityService& accessibility) {
  std::vector<AccessibilityElementRef> inspected{element};
  const auto children = accessibility.copyAttributeValue(element, "AXChildren");
  // When the children cannot be read, the item itself is still inspected.
  if (children.error == AccessibilityError::success && children.value) {
    if (auto members = children.value->elements()) {
      inspected.insert(inspected.end(), members->begin(), members->end());
    }
  }
  for (const auto& candidate : inspected) {
    for (const char* attribute : {"AXTitle", "AXValue", "AXDescription"}) {
      const auto read = accessibility.copyAttributeValue(candidate, attribute);
      if (read.error != AccessibilityError::success || !read.value || !read.value->text()) {
        continue;
      }
      std::string text = UnicodeText::trimmed(*read.value->text());
      if (isAcceptableLiveText(text, appName)) {
        return text;
      }
    }
  }
  return std::nullopt;
}

constexpr const char* kHelpAttribute = AccessibilityService::kHelpAttribute;
constexpr const char* kStatusAttribute = AccessibilityService::kItemStatusAttribute;

// A text attribute, trimmed, when it has any text and is no longer than a live text may be.
std::optional<std::string> shortText(const AccessibilityElementRef& element, const char* attribute,
                                     AccessibilityService& accessibility) {
  // The length limit applied here is maximumToolTipLength, 200 grapheme clusters.
  const auto read = accessibility.copyAttributeValue(element, attribute);
  if (read.error != AccessibilityError::success || !read.value || !read.value->text()) {
    return std::nullopt;
  }
  std::string text = UnicodeText::trimmed(*read.value->text());
  if (text.empty() ||
      UnicodeText::characterCount(text) > AccessibilityStatusScanner::maximumToolTipLength) {
    return std::nullopt;
  }
  return text;
}

// A missing or unreadable status, or a raw value that matches no MenuBarItemStatus, counts as
// active.
MenuBarItemStatus statusOf(const AccessibilityElementRef& item,
                           AccessibilityService& accessibility) {
  const auto read = accessibility.copyAttributeValue(item, kStatusAttribute);
  if (read.error != AccessibilityError::success || !read.value || !read.value->text()) {
    return MenuBarItemStatus::active;
  }
  return fromRawValue<MenuBarItemStatus>(*read.value->text()).value_or(MenuBarItemStatus::active);
}

// needsAttention outranks everything; passive needs a non-empty list with no active entry.
// Examples: {passive, active} gives active, {passive, passive} gives passive, {} gives active.
MenuBarItemStatus combinedStatus(const std::vector<MenuBarItemStatus>& statuses) {
  const auto any = [&](MenuBarItemStatus status) {
    return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
  };
  if (any(MenuBarItemStatus::needsAttention)) {
    return MenuBarItemStatus::needsAttention;
  }
  const bool allIdle = !statuses.empty() && !any(MenuBarItemStatus::active);
  return allIdle ? MenuBarItemStatus::passive : MenuBarItemStatus::active;
}

// True only when the action names read successfully and include kScrollAction.
bool takesWheel(const AccessibilityElementRef& item, AccessibilityService& accessibility) {
  const auto names = accessibility.copyActionNames(item);
  return names.error == AccessibilityError::success &&
         std::find(names.names.begin(), names.names.end(), AccessibilityService::kScrollAction) !=
             names.names.end();
}

// Only cannotComplete yields timedOut, so the retry pass asks again; any other failure or missing
// value yields none and the application is dropped.
ScanOutcome scanCandidate(const Candidate& candidate, float messagingTimeout,
                          AccessibilityService& accessibility) {
  const AccessibilityElementRef application =
      accessibility.applicationElementFor(*candidate.application);
  // Set before any read so every read below on this application is bounded by the pass's timeout.
  accessibility.setMessagingTimeout(application, messagingTimeout);

  const auto extras = accessibility.copyAttributeValue(application, "AXExtrasMenuBar");
  if (extras.error == AccessibilityError::cannotComplete) {
    return {OutcomeKind::timedOut, {}};
  }
  const AccessibilityElementRef extrasElement =
      extras.error == AccessibilityError::success && extras.value ? extras.value->element()
                                                                  : nullptr;
  if (!extrasElement) {
    return {};
  }
  const auto children = accessibility.copyAttributeValue(extrasElement, "AXChildren");
  if (children.error == AccessibilityError::cannotComplete) {
    return {OutcomeKind::timedOut, {}};
  }
  const auto items = children.error == AccessibilityError::success && children.value
                         ? children.value->elements()
                         : std::nullopt;
  if (!items || items->empty()) {
    return {};
  }

  // Starts from the candidate's identity; the loop below fills the per-item fields.
  LiveStatusItemInfo info{candidate.bundleID, candidate.pid, candidate.name, {}, {}, candidate.url};
  std::vector<MenuBarItemStatus> statuses;
  // Every item adds its status; tooltip, frame and live text come from the first item that yields
  // one, and later items are not asked for a field already filled.
  for (const auto& item : *items) {
    statuses.push_back(statusOf(item, accessibility));
    if (!info.toolTip) {
      info.toolTip = shortText(item, kHelpAttribute, accessibility);
    }
    if (!info.frame) {
      info.frame = AccessibilityStatusScanner::frame(item, accessibility);
    }
    if (!info.liveStatusText) {
      info.liveStatusText = extractLiveText(item, candidate.name, accessibility);
    }
    if (!info.takesWheel) {
      info.takesWheel = takesWheel(item, accessibility);
    }
  }
  info.status = combinedStatus(statuses);
  return {OutcomeKind::found, std::move(info)};
}

// Asks the candidates at `indices` in parallel and stores each outcome at its candidate's index.
// The indices are distinct, so every iteration writes its own element and none needs a lock.
void runPass(const std::vector<Candidate>& candidates, const std::vector<std::size_t>& indices,
             float messagingTimeout, std::vector<ScanOutcome>& outcomes,
             const AccessibilityStatusScanner::Ports& ports) {
  // Each position maps to its candidate index, so the retry pass rewrites only the slots that
  // timed out and leaves earlier results in place.
  ports.scheduler.concurrentForBlocking(indices.size(), [&](std::size_t position) {
    const std::size_t index = indices[position];
    outcomes[index] = scanCandidate(candidates[index], messagingTimeout, ports.accessibility);
  });
}

// Example: with five candidates where 1 and 3 time out, the second pass asks only {1, 3} with
// retryMessagingTimeout; a slot that times out again stays timedOut and is left out of the result.
std::vector<LiveStatusItemInfo> scanCandidates(const std::vector<Candidate>& candidates,
                                               const AccessibilityStatusScanner::Ports& ports) {
  std::vector<ScanOutcome> outcomes(candidates.size());
  std::vector<std::size_t> everyone(candidates.size());
  std::iota(everyone.begin(), everyone.end(), std::size_t{0});
  runPass(candidates, everyone, AccessibilityStatusScanner::firstPassMessagingTimeout, outcomes,
          ports);

  std::vector<std::size_t> timedOut;
  for (std::size_t index = 0; index < outcomes.size(); ++index) {
    if (outcomes[index].kind == OutcomeKind::timedOut) {
      timedOut.push_back(index);
    }
  }
  if (!timedOut.empty()) {
    runPass(candidates, timedOut, AccessibilityStatusScanner::retryMessagingTimeout, outcomes,
            ports);
  }

  std::vector<LiveStatusItemInfo> found;
  // When two running instances share a bundle identifier, only the earlier one in running order is
  // kept.
  std::unordered_set<std::string> collected;
  for (auto& outcome : outcomes) {
    if (outcome.kind == OutcomeKind::found &&
        collected.insert(outcome.info.bundleIdentifier).second) {
      found.push_back(std::move(outcome.info));
    }
  }
  return found;
}

}  // namespace

bool AccessibilityStatusScanner::isTrusted(const AccessibilityService& accessibility) {
  // Only forwards the accessibility service's answer.
  return accessibility.isProcessTrusted();
}

void AccessibilityStatusScanner::requestPermission(bool openSettingsIfNeeded,
                                                   AccessibilityService& accessibility,
                                                   Workspace& workspace) {
  // The prompt call returns at once when permission is already granted; only when it is not, and
  // settings were requested, is accessibilitySettingsURL opened.
  if (accessibility.isProcessTrustedWithPrompt(true) || !openSettingsIfNeeded) {
    return;
  }
  workspace.openURL(std::string(accessibilitySettingsURL));
}

bool AccessibilityStatusScanner::mayOwnStatusItems(
    const std::optional<std::filesystem::path>& bundleURL,
    const std::optional<std::string>& bundleIdentifier) {
  // Without a bundle URL, any known identifier is enough; with one, only the extension check
  // decides and the identifier is ignored. Example: ".../Foo.appex" gives false.
  if (!bundleURL) {
    return bundleIdentifier.has_value();
  }
  return !isExtensionBundle(*bundleURL);
}

void AccessibilityStatusScanner::scanRunningStatusApps(
    const std::optional<std::string>& excludingBundleID, Completion completion,
    const Ports& ports) {
  if (!ports.accessibility.isProcessTrusted()) {
    // Without permission the empty result is still posted rather than called inline, so the
    // completion is reached through the scheduler in both branches.
    ports.scheduler.post([completion = std::move(completion)] { completion({}); });
    return;
  }
  // Candidates are gathered here, before the hop to the background, so the workspace is read only
  // on the calling thread.
  auto candidates = candidatesFrom(ports.workspace, excludingBundleID);
  ports.scheduler.postBackground(
      QualityOfService::userInitiated,
      [ports, candidates = std::move(candidates), completion = std::move(completion)]() mutable {
        auto found = scanCandidates(candidates, ports);
        ports.scheduler.post(
            [completion = std::move(completion), found = std::move(found)] { completion(found); });
      });
}

std::optional<Rect> AccessibilityStatusScanner::frame(const AccessibilityElementRef& element,
                                                      AccessibilityService& accessibility) {
  // Both reads must succeed and both values must convert, the position as a point and the size as
  // a size; otherwise there is no frame.
  const auto position = accessibility.copyAttributeValue(element, "AXPosition");
  const auto size = accessibility.copyAttributeValue(element, "AXSize");
  if (position.error != AccessibilityError::success || size.error != AccessibilityError::success ||
      !position.value || !size.value) {
    return std::nullopt;
  }
  const auto origin = position.value->geometry(Geometry::point);
  const auto extent = size.value->geometry(Geometry::size);
  if (!origin || !extent) {
    return std::nullopt;
  }
  // The origin's two components followed by the extent's two.
  return Rect{origin->components[0], origin->components[1], extent->components[0],
              extent->components[1]};
}

}  // namespace pellora
