#pragma once

#include <filesystem>
#include <string>

#include "core/base/PlistValue.h"
#include "support/InfoPlistWriter.h"

namespace pellora::testing {

// Writes "<folder>/<name>.app/Contents/Info.plist" holding `info`; returns the bundle's path.
std::filesystem::path writeAppBundle(const std::filesystem::path& folder, const std::string& name,
                                     const PlistDictionary& info, PlistFormat format);

// Copies an executable into the bundle's "Contents/MacOS"; returns the copy's path.
std::filesystem::path installExecutable(const std::filesystem::path& bundle,
                                        const std::string& executableName,
                                        const std::filesystem::path& source = "/bin/sleep");

}  // namespace pellora::testing
