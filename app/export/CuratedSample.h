#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/views/kit/SystemColor.h"
#include "core/model/ItemPlacement.h"

namespace pellora {

// One sample application of the screenshots: a well-known menu bar utility of another vendor,
// shown with a symbol and tint of our choosing when it is not installed.
struct CuratedSample {
  std::string bundleIdentifier;
  std::string displayName;
  std::filesystem::path applicationPath;
  std::string symbolName;
  SystemColor tint = SystemColor::gray;
  ItemPlacement placement = ItemPlacement::circleButton;
  std::optional<std::string> liveStatusText;
};

}  // namespace pellora
