#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace pellora {

// A property-list value as far as the program looks into it: integers, reals, booleans and
// texts; every other kind (date, data, array, dictionary, uid) is `std::monostate`.
using PlistValue = std::variant<std::monostate, std::int64_t, double, bool, std::string>;

// A dictionary's entries in the order the file holds them.
using PlistDictionary = std::vector<std::pair<std::string, PlistValue>>;

}  // namespace pellora
