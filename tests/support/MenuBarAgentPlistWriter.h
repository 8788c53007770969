#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace pellora::testing {

// Writes a menu bar agent preferences file (binary) whose "TrailingItemPreferredPositions" holds
// the keys ("status:<bundle identifier>[::<hint>]") with their positions, creating the folders.
void writeMenuBarAgentPlist(const std::filesystem::path& file,
                            const std::vector<std::pair<std::string, std::int64_t>>& positions);

}  // namespace pellora::testing
