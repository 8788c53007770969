#pragma once

#include <filesystem>

#include "core/base/PlistValue.h"

namespace pellora::testing {

enum class PlistFormat { xml, binary };

// Writes "<bundle>/Contents/Info.plist" holding the entries (monostate values are left out),
// creating the folders.
void writeInfoPlist(const std::filesystem::path& bundle, const PlistDictionary& entries,
                    PlistFormat format = PlistFormat::xml);

}  // namespace pellora::testing
