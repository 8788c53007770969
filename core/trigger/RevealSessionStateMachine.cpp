#include "core/trigger/RevealSessionStateMachine.h"

namespace pellora {

void RevealSessionStateMachine::beginLift(const std::string& bundleID) {
  phase_ = RevealSessionPhase::lifting(bundleID);
  menuObserved_ = false;
  appActiveObserved_ = false;
}

bool RevealSessionStateMachine::markLifted(const std::string& bundleID) {
  if (phase_ != RevealSessionPhase::lifting(bundleID)) {
    return false;
  }
  phase_ = RevealSessionPhase::pressing(bundleID);
  return true;
}

bool RevealSessionStateMachine::markPressed(const std::string& bundleID) {
  if (phase_ != RevealSessionPhase::pressing(bundleID)) {
    return false;
  }
  phase_ = RevealSessionPhase::watching(bundleID);
  return true;
}

bool RevealSessionStateMachine::shouldRestore(bool menuIsOpen, bool appIsActive,
                                              double elapsedSincePress, double menuAppearGrace,
                                              double panelGrace, double panelCap, double menuCap) {
  if (phase_.kind() != RevealSessionPhase::Kind::watching) {
    return true;
  }
  if (menuIsOpen) {
    menuObserved_ = true;
    return elapsedSincePress >= menuCap;
  }
  if (menuObserved_) {
    return true;  // the menu was open and has closed
  }
  // Written as "not yet past" so that a duration that is not a number keeps waiting here.
  if (!(elapsedSincePress >= menuAppearGrace)) {
    return false;
  }
  if (appIsActive) {
    // The item opened a window of its application instead of a menu: keep it while in front.
    appActiveObserved_ = true;
    return elapsedSincePress >= panelCap;
  }
  if (appActiveObserved_) {
    return true;  // the application was in front and no longer is
  }
  return elapsedSincePress >= menuAppearGrace + panelGrace;
}

void RevealSessionStateMachine::reset() {
  phase_ = RevealSessionPhase::idle();
  menuObserved_ = false;
  appActiveObserved_ = false;
}

}  // namespace pellora
