/*
 * Holds the panel's two pointer targets, which reset clears together.
 */
#include "app/viewmodel/PanelHoverState.h"

namespace pellora {

void PanelHoverState::reset() {
  hoveredBundleID.setIfChanged(std::nullopt);
  hoveredControlID.setIfChanged(std::nullopt);
}

}  // namespace pellora
