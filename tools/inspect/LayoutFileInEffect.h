#pragma once

#include <filesystem>
#include <iosfwd>

namespace pellora::inspect {

// The layout file Pellora would load, found without changing anything: before its first start
// the store copies the legacy file, so that one is what would be in effect (said on `err`).
std::filesystem::path layoutFileInEffect(std::ostream& err);

}  // namespace pellora::inspect
