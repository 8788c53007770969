#pragma once

#include <optional>
#include <string>

#include "app/viewmodel/ChangeNotifier.h"

namespace pellora {

// What the pointer is over in the panel, shared by the delegate and the panel view.
class PanelHoverState {
 public:
  ChangeNotifier changes;
  Published<std::optional<std::string>> hoveredBundleID{changes,
                                                        ViewModelProperty::hoveredBundleID};
  Published<std::optional<std::string>> hoveredControlID{changes,
                                                         ViewModelProperty::hoveredControlID};

  // Clears both fields, announcing only the fields that were set.
  void reset();
};

}  // namespace pellora
