#pragma once

#include <vector>

#include "core/ports/ScreenList.h"

namespace pellora {

// The attached screens, set by the test (main queue only, like the port).
class FakeScreenList final : public ScreenList {
 public:
  std::vector<Screen> screens() const override { return screens_; }

  void setScreens(std::vector<Screen> screens) { screens_ = std::move(screens); }

 private:
  std::vector<Screen> screens_;
};

}  // namespace pellora
