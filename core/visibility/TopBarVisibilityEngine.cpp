/*
 * Keeps menu bar hiding in step with the settings. apply stores its arguments, settles the cases
 * where nothing may be hidden, and otherwise builds an allow list and asks the visibility service
 * for an assertion. Each request carries a generation number that releaseAssertion and every newer
 * request raise, so a late result from an older request is invalidated, not adopted. The expand
 * and reveal methods only change flags and replay apply with the stored arguments.
 */
#include "core/visibility/TopBarVisibilityEngine.h"

#include <utility>

#include "core/discovery/ApplicationFolderPrefixes.h"
#include "core/runtime/FilePaths.h"

namespace pellora {
namespace {

constexpr std::string_view kSystemPrefix = "com.apple.";
constexpr std::string_view kFallbackOwnBundleIdentifier = "com.quorlin.Pellora";
constexpr std::string_view kActivationFailedMessage = "无法激活顶栏隐藏";

// Completions are optional; callers such as toggleTemporaryExpand pass an empty one.
void finish(const TopBarVisibilityEngine::Completion& completion, bool inForce) {
  if (completion) {
    completion(inForce);
  }
}

}  // namespace

const std::vector<std::string>& TopBarVisibilityEngine::defaultSystemBundles() {
  static const std::vector<std::string> bundles = {
      "com.apple.controlcenter",      "com.apple.systemuiserver", "com.apple.MenuBarAgent",
      "com.apple.TextInputMenuAgent", "com.apple.campo",          "com.apple.Siri",
      "com.apple.Spotlight"};
  return bundles;
}

const std::vector<std::int64_t>& TopBarVisibilityEngine::systemItemsToKeep() {
  static const std::vector<std::int64_t> items = [] {
    std::vector<std::int64_t> all;
    for (std::int64_t item = 0; item < 64; ++item) {
      all.push_back(item);
    }
    return all;
  }();
  return items;
}

std::string TopBarVisibilityEngine::defaultOwnBundleIdentifier(const Workspace& workspace) {
  return workspace.currentApplication()->bundleIdentifier().value_or(
      std::string(kFallbackOwnBundleIdentifier));
}

TopBarVisibilityEngine::BundleURLProvider TopBarVisibilityEngine::defaultBundleURLProvider(
    const Workspace& workspace) {
  // The lambda keeps a reference to workspace, which must outlive it, and reads the URL again on
  // each call.
  return [&workspace] {
    return workspace.currentApplication()->bundleURL().value_or(std::filesystem::path());
  };
}

bool TopBarVisibilityEngine::isInstalledInApplications(const std::filesystem::path& url,
                                                       const ApplicationFolders& folders) {
  return ApplicationFolderPrefixes(folders).contain(FilePaths::resolvedStandardizedPath(url));
}

std::vector<std::string> TopBarVisibilityEngine::computeAllowedBundles(
    const std::string& ownBundleID, const std::set<std::string>& pinnedBundleIDs,
    const std::vector<std::string>& runningSystemBundles,
    const std::optional<std::string>& temporaryRevealedBundleID) {
  // The set sorts and drops duplicates, so the result is sorted and unique: own "a" with pinned
  // {"b","a"} yields ["a","b"]. Running bundles without the system prefix are dropped, but pinned
  // ones are added whatever their prefix.
  std::set<std::string> allowed(defaultSystemBundles().begin(), defaultSystemBundles().end());
  allowed.insert(ownBundleID);
  for (const auto& running : runningSystemBundles) {
    if (running.starts_with(kSystemPrefix)) {
      allowed.insert(running);
    }
  }
  allowed.insert(pinnedBundleIDs.begin(), pinnedBundleIDs.end());
  // An empty revealed identifier counts as none.
  if (temporaryRevealedBundleID && !temporaryRevealedBundleID->empty()) {
    allowed.insert(*temporaryRevealedBundleID);
  }
  return {allowed.begin(), allowed.end()};
}

TopBarVisibilityEngine::TopBarVisibilityEngine(std::string ownBundleIdentifier,
                                               BundleURLProvider bundleURLProvider, Ports ports)
    : ports_(ports),
      ownBundleIdentifier_(std::move(ownBundleIdentifier)),
      bundleURLProvider_(std::move(bundleURLProvider)) {
  terminationObserver_ =
      ports_.lifecycle.observeWillTerminate(weakOwner_.guard([this] { releaseAssertion(); }));
  sigTermSource_ = ports_.terminationSignals.watch(
      TerminationSignal::terminate, weakOwner_.guard([this] { handleTerminationSignal(); }));
  sigIntSource_ = ports_.terminationSignals.watch(
      TerminationSignal::interrupt, weakOwner_.guard([this] { handleTerminationSignal(); }));
  sigHupSource_ = ports_.terminationSignals.watch(
      TerminationSignal::hangUp, weakOwner_.guard([this] { handleTerminationSignal(); }));
}

// If an activation is still in flight, its callback finds the owner token expired and invalidates
// the assertion it brings.
TopBarVisibilityEngine::~TopBarVisibilityEngine() {
  terminationObserver_.reset();
  sigTermSource_.reset();
  sigIntSource_.reset();
  sigHupSource_.reset();
  releaseAssertion();
}

void TopBarVisibilityEngine::setStatus(VisibilityEngineStatus status) {
  // Equal statuses are ignored, so active(3) followed by active(3) calls onStatusChange once.
  if (status == status_) {
    return;
  }
  status_ = std::move(status);
  if (onStatusChange) {
    onStatusChange(status_);
  }
}

bool TopBarVisibilityEngine::isRunningFromApplications() const {
  return isInstalledInApplications(bundleURLProvider_(), ports_.applicationFolders);
}

void TopBarVisibilityEngine::apply(bool hidingEnabled, std::set<std::string> pinnedBundles,
                                   int hiddenCandidateCount, Completion completion) {
  // Stored before any early return, so applyLastArguments can replay them later.
  lastHidingEnabled_ = hidingEnabled;
  lastPinnedBundles_ = std::move(pinnedBundles);
  lastHiddenCandidateCount_ = hiddenCandidateCount;

  // Turning hiding off clears every temporary state, so turning it on again starts from the plain
  // allow list.
  if (!hidingEnabled) {
    isTemporarilyExpanded_ = false;
    isTemporarilyLiftedForExternalApp_ = false;
    temporaryRevealedBundleID_.reset();
    releaseAssertion();
    setStatus(VisibilityEngineStatus::disabled());
    finish(completion, true);
    return;
  }
  // Expanded or lifted means nothing should be hidden, so the assertion goes back yet the
  // completion reports true. A lift still reports active with the caller's count.
  if (isTemporarilyExpanded_ || isTemporarilyLiftedForExternalApp_) {
    releaseAssertion();
    setStatus(isTemporarilyExpanded_ ? VisibilityEngineStatus::temporarilyExpanded()
                                     : VisibilityEngineStatus::active(hiddenCandidateCount));
    finish(completion, true);
    return;
  }
  // Here hiding cannot take effect: the completion reports false and any assertion still held is
  // released.
  if (!ports_.visibility.MBVisibilityIsAvailable()) {
    releaseAssertion();
    setStatus(VisibilityEngineStatus::unavailableOnOS());
    finish(completion, false);
    return;
  }
  if (!isRunningFromApplications()) {
    releaseAssertion();
    setStatus(VisibilityEngineStatus::needsApplicationsFolder());
    finish(completion, false);
    return;
  }

  // computeAllowedBundles keeps only the system's among them.
  std::vector<std::string> runningBundles;
  for (const auto& application : ports_.workspace.runningApplications()) {
    if (auto bundleID = application->bundleIdentifier()) {
      runningBundles.push_back(std::move(*bundleID));
    }
  }
  auto allowed = computeAllowedBundles(ownBundleIdentifier_, lastPinnedBundles_, runningBundles,
                                       temporaryRevealedBundleID_);
  // The same allow list is already in force, so no request is sent; only the status is refreshed.
  if (activeAssertion_ &&
      std::set<std::string>(allowed.begin(), allowed.end()) == activeAllowedBundles_) {
    setStatus(VisibilityEngineStatus::active(hiddenCandidateCount));
    finish(completion, true);
    return;
  }
  activateAllowList(std::move(allowed), hiddenCandidateCount, std::move(completion));
}

// The previous assertion stays in force until the new one is adopted, so items that stay hidden
// never flash into the menu bar.
void TopBarVisibilityEngine::activateAllowList(std::vector<std::string> allowed,
                                               int hiddenCandidateCount, Completion completion) {
  // A new token makes every earlier request stale; requested is sent to the service, while allowed
  // travels to the result to record what the assertion permits.
  const std::uint64_t token = ++generation_;
  VisibilityService& service = ports_.visibility;
  const std::vector<std::string> requested = allowed;
  service.MBVisibilityActivate(
      systemItemsToKeep(), requested,
      [this, alive = weakOwner_.token(), &service, token, allowed = std::move(allowed),
       hiddenCandidateCount,
       completion = std::move(completion)](std::shared_ptr<VisibilityAssertion> assertion,
                                           std::optional<VisibilityError> error) mutable {
        // The engine is gone and nothing will hold this assertion, so it is invalidated at once.
        if (alive.expired()) {
          service.MBVisibilityInvalidate(assertion);
          return;
        }
        takeActivationResult(token, std::move(allowed), hiddenCandidateCount, completion,
                             std::move(assertion), std::move(error));
      });
}

void TopBarVisibilityEngine::takeActivationResult(std::uint64_t token,
                                                  std::vector<std::string> allowed,
                                                  int hiddenCandidateCount,
                                                  const Completion& completion,
                                                  std::shared_ptr<VisibilityAssertion> assertion,
                                                  std::optional<VisibilityError> error) {
  // A newer request or a release came after this one, so even a successful result is invalidated
  // and reported as false.
  if (token != generation_) {
    ports_.visibility.MBVisibilityInvalidate(assertion);
    finish(completion, false);
    return;
  }
  if (assertion) {
    // The new assertion is adopted before the old one is invalidated.
    auto previous = std::exchange(activeAssertion_, std::move(assertion));
    activeAllowedBundles_ = std::set<std::string>(allowed.begin(), allowed.end());
    ports_.visibility.MBVisibilityInvalidate(previous);
    setStatus(VisibilityEngineStatus::active(hiddenCandidateCount));
    finish(completion, true);
    return;
  }
  const std::string message =
      error ? error->localizedDescription() : std::string(kActivationFailedMessage);
  ports_.log.log("[Vantrel] MBVisibilityActivate failed: " + message);
  // An assertion already in force stays after a failed request, and so does its status; failed is
  // shown only when none is held.
  if (!activeAssertion_) {
    setStatus(VisibilityEngineStatus::failed(message));
  }
  finish(completion, false);
}

void TopBarVisibilityEngine::releaseAssertion() {
  // Bumped even when nothing is held, so a request still in flight is discarded when its result
  // arrives.
  ++generation_;
  if (!activeAssertion_) {
    return;
  }
  auto previous = std::exchange(activeAssertion_, nullptr);
  activeAllowedBundles_.clear();
  ports_.visibility.MBVisibilityInvalidate(previous);
}

void TopBarVisibilityEngine::applyLastArguments(Completion completion) {
  apply(lastHidingEnabled_, lastPinnedBundles_, lastHiddenCandidateCount_, std::move(completion));
}

void TopBarVisibilityEngine::toggleTemporaryExpand() {
  // Does nothing while hiding is off. Entering expand drops any reveal; leaving it does not bring
  // one back.
  if (!lastHidingEnabled_) {
    return;
  }
  isTemporarilyExpanded_ = !isTemporarilyExpanded_;
  if (isTemporarilyExpanded_) {
    temporaryRevealedBundleID_.reset();
  }
  applyLastArguments({});
}

bool TopBarVisibilityEngine::isBundleCurrentlyHidden(const std::string& bundleID) const {
  return activeAssertion_ && !activeAllowedBundles_.contains(bundleID);
}

void TopBarVisibilityEngine::setTemporaryReveal(const std::string& bundleID,
                                                bool runsOutsideApplications,
                                                Completion completion) {
  // A reveal needs an assertion in force and no expand; otherwise the completion reports false.
  if (!activeAssertion_ || !lastHidingEnabled_ || isTemporarilyExpanded_) {
    finish(completion, false);
    return;
  }
  // An app outside Applications lifts hiding entirely: the assertion goes back, and apply keeps it
  // released while the lift flag is set.
  if (runsOutsideApplications) {
    temporaryRevealedBundleID_ = bundleID;
    isTemporarilyLiftedForExternalApp_ = true;
    releaseAssertion();
    finish(completion, true);
    return;
  }
  if (activeAllowedBundles_.contains(bundleID)) {
    finish(completion, true);
    return;
  }
  temporaryRevealedBundleID_ = bundleID;
  applyLastArguments(std::move(completion));
}

void TopBarVisibilityEngine::clearTemporaryReveal(const std::optional<std::string>& bundleID) {
  // With an identifier, only a matching reveal is cleared; with nullopt any reveal or lift is
  // cleared.
  if (bundleID && temporaryRevealedBundleID_ != bundleID) {
    return;
  }
  if (!temporaryRevealedBundleID_ && !isTemporarilyLiftedForExternalApp_) {
    return;
  }
  temporaryRevealedBundleID_.reset();
  isTemporarilyLiftedForExternalApp_ = false;
  if (lastHidingEnabled_ && !isTemporarilyExpanded_) {
    apply(true, lastPinnedBundles_, lastHiddenCandidateCount_);
  }
}

void TopBarVisibilityEngine::handleTerminationSignal() {
  releaseAssertion();
  ports_.terminationSignals.exitProcess(0);
}

}  // namespace pellora
