#pragma once

#include <functional>
#include <vector>

#include "app/StatusMenuRow.h"

namespace pellora {

// The status item's menu at the pointer, built from its rows and dropped once it closes.
class StatusMenuPopup final {
 public:
  static void show(const std::vector<StatusMenuRow>& rows,
                   std::function<void(StatusMenuAction)> onChoose);
};

}  // namespace pellora
