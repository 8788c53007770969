#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/ports/ApplicationFolders.h"
#include "core/ports/ApplicationLifecycle.h"
#include "core/ports/SystemLog.h"
#include "core/ports/TerminationSignals.h"
#include "core/ports/VisibilityService.h"
#include "core/ports/Workspace.h"
#include "core/runtime/Subscription.h"
#include "core/runtime/WeakOwner.h"
#include "core/visibility/VisibilityEngineStatus.h"

namespace pellora {

// Decides which applications keep their items in the menu bar and holds the one assertion of
// the visibility service that hides all the others. Lives on the main queue; every call comes
// from there and every result of the service arrives there. The assertion is given back when the
// engine goes, when the program is about to quit, and on SIGTERM, SIGINT or SIGHUP (which end the
// process with status 0), so that no item stays hidden after the program is gone.
class TopBarVisibilityEngine {
 public:
  // The platform services the engine uses; all must outlive it.
  struct Ports {
    VisibilityService& visibility;
    Workspace& workspace;
    const ApplicationFolders& applicationFolders;
    ApplicationLifecycle& lifecycle;
    TerminationSignals& terminationSignals;
    SystemLog& log;
  };
  // Where the program's own bundle lives now.
  using BundleURLProvider = std::function<std::filesystem::path()>;
  // true: the requested state is in force; false: it is not.
  using Completion = std::function<void(bool)>;

  static const std::vector<std::string>& defaultSystemBundles();
  // The system items passed to the service as allowed: 0 to 63.
  static const std::vector<std::int64_t>& systemItemsToKeep();
  // This program's identifier, or "com.quorlin.Pellora" when it runs from no bundle.
  static std::string defaultOwnBundleIdentifier(const Workspace& workspace);
  // The current location of this program's bundle (empty when it runs from no bundle).
  static BundleURLProvider defaultBundleURLProvider(const Workspace& workspace);

  static bool isInstalledInApplications(const std::filesystem::path& url,
                                        const ApplicationFolders& folders);
  static std::vector<std::string> computeAllowedBundles(
      const std::string& ownBundleID, const std::set<std::string>& pinnedBundleIDs,
      const std::vector<std::string>& runningSystemBundles,
      const std::optional<std::string>& temporaryRevealedBundleID);

  TopBarVisibilityEngine(std::string ownBundleIdentifier, BundleURLProvider bundleURLProvider,
                         Ports ports);
  ~TopBarVisibilityEngine();
  TopBarVisibilityEngine(const TopBarVisibilityEngine&) = delete;
  TopBarVisibilityEngine& operator=(const TopBarVisibilityEngine&) = delete;

  // Called synchronously each time the status changes value.
  std::function<void(const VisibilityEngineStatus&)> onStatusChange;

  const VisibilityEngineStatus& status() const { return status_; }
  void setStatus(VisibilityEngineStatus status);
  bool isTemporarilyExpanded() const { return isTemporarilyExpanded_; }
  const std::optional<std::string>& temporaryRevealedBundleID() const {
    return temporaryRevealedBundleID_;
  }

  bool isRunningFromApplications() const;

  // Returns at once; the completion may run before `apply` returns or later on the main queue.
  void apply(bool hidingEnabled, std::set<std::string> pinnedBundles, int hiddenCandidateCount,
             Completion completion = {});
  void toggleTemporaryExpand();
  bool isBundleCurrentlyHidden(const std::string& bundleID) const;
  void setTemporaryReveal(const std::string& bundleID, bool runsOutsideApplications,
                          Completion completion);
  void clearTemporaryReveal(const std::optional<std::string>& bundleID);
  // Gives the assertion back and discards any activation in flight; the status stays.
  void releaseAssertion();

 private:
  void activateAllowList(std::vector<std::string> allowed, int hiddenCandidateCount,
                         Completion completion);
  void takeActivationResult(std::uint64_t token, std::vector<std::string> allowed,
                            int hiddenCandidateCount, const Completion& completion,
                            std::shared_ptr<VisibilityAssertion> assertion,
                            std::optional<VisibilityError> error);
  void applyLastArguments(Completion completion);
  void handleTerminationSignal();

  Ports ports_;
  VisibilityEngineStatus status_ = VisibilityEngineStatus::disabled();
  bool isTemporarilyExpanded_ = false;
  std::optional<std::string> temporaryRevealedBundleID_;
  bool isTemporarilyLiftedForExternalApp_ = false;
  std::shared_ptr<VisibilityAssertion> activeAssertion_;
  std::set<std::string> activeAllowedBundles_;
  std::uint64_t generation_ = 0;
  bool lastHidingEnabled_ = false;
  std::set<std::string> lastPinnedBundles_;
  int lastHiddenCandidateCount_ = 0;
  const std::string ownBundleIdentifier_;
  const BundleURLProvider bundleURLProvider_;
  std::unique_ptr<Subscription> terminationObserver_;
  std::unique_ptr<Subscription> sigTermSource_;
  std::unique_ptr<Subscription> sigIntSource_;
  std::unique_ptr<Subscription> sigHupSource_;
  WeakOwner weakOwner_;
};

}  // namespace pellora
