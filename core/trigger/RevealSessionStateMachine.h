#pragma once

#include <string>
#include <utility>

#include "core/trigger/RevealSessionPhase.h"

namespace pellora {

// The phase of the one reveal session the trigger service runs at a time, and the decision, on
// each watch tick, whether the hiding may come back. Holds no timers and calls nothing outside;
// the owner drives it.
//
// Threading: not thread-safe; the owner uses it on the main queue only.
class RevealSessionStateMachine {
 public:
  static constexpr double kDefaultMenuAppearGrace = 0.8;
  static constexpr double kDefaultPanelGrace = 2.0;
  static constexpr double kDefaultPanelCap = 15.0;
  static constexpr double kDefaultMenuCap = 300.0;

  // Starts a new session for the bundle, abandoning any session in progress.
  void beginLift(const std::string& bundleID);
  // False when the session for this bundle is not lifting any more (replaced or reset): the
  // caller must not go on.
  bool markLifted(const std::string& bundleID);
  // False when the session for this bundle is not pressing any more.
  bool markPressed(const std::string& bundleID);

  // Whether the watched item may be hidden again. A duration that is not a number counts as
  // "not yet" for every deadline and as "still within" the grace for the menu to appear.
  bool shouldRestore(bool menuIsOpen, bool appIsActive, double elapsedSincePress,
                     double menuAppearGrace = kDefaultMenuAppearGrace,
                     double panelGrace = kDefaultPanelGrace, double panelCap = kDefaultPanelCap,
                     double menuCap = kDefaultMenuCap);

  void reset();

  const RevealSessionPhase& phase() const { return phase_; }
  void setPhase(RevealSessionPhase phase) { phase_ = std::move(phase); }
  bool menuObserved() const { return menuObserved_; }
  void setMenuObserved(bool observed) { menuObserved_ = observed; }
  bool appActiveObserved() const { return appActiveObserved_; }
  void setAppActiveObserved(bool observed) { appActiveObserved_ = observed; }

 private:
  RevealSessionPhase phase_;
  bool menuObserved_ = false;
  bool appActiveObserved_ = false;
};

}  // namespace pellora
