#pragma once

#include <cstddef>
#include <string>

namespace pellora::testing {

// Property lists built to hurt their reader. Each is a dictionary whose key "Identifier" holds
// the text "com.example.Hostile" and whose key "Nested" holds the hostile part.
struct HostilePropertyLists {
  // `depth` arrays nested in one another (binary: about nine bytes per level).
  static std::string deepBinary(std::size_t depth);
  // The same as XML (about fifteen bytes per level).
  static std::string deepXml(std::size_t depth);
  // `levels` arrays, each holding the next one twice: a reader that copies every reference
  // builds 2^levels values.
  static std::string sharedBinary(std::size_t levels);
  // An array that holds itself.
  static std::string cyclicBinary();
};

}  // namespace pellora::testing
