#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/l10n/L10n.h"

namespace pellora::testing {

// One entry of the string table, with a fixed sample for entries that take an argument: names
// "Clock", count 7, version "2.1.0", percent 42. Enumeration and icon-key entries appear once per
// case, named like "densityShort(compact)".
struct StringTableEntry {
  std::string name;
  std::function<std::string(const L10n&)> text;
};

const std::vector<StringTableEntry>& stringTableEntries();

}  // namespace pellora::testing
