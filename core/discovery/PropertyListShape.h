#pragma once

#include <cstddef>
#include <string_view>

namespace pellora {

// How a property list is built, found without building it. libplist recurses once per level of
// nesting, takes time that grows with the square of the depth, and copies an object of a binary
// list once for every place that refers to it: a list nested a hundred thousand levels deep ends
// the program, and one whose objects refer twice to the next costs gigabytes. Lists beyond these
// limits are refused before libplist sees them.
class PropertyListShape {
 public:
  struct Limits {
    // Nested arrays and dictionaries, the outermost counting as one; real files need about ten.
    std::size_t maximumDepth = 256;
    // Values of the tree a reader builds, containers included.
    std::size_t maximumValues = std::size_t{1} << 20;
  };

  // Whether the list, binary or XML, stays within the limits. A binary list whose objects
  // cannot all be reached safely (a reference or an offset outside the list, a reference back
  // to an enclosing container) does not. Never throws; any thread.
  static bool fitsWithin(std::string_view bytes, const Limits& limits);

 private:
  static bool binaryFitsWithin(std::string_view bytes, const Limits& limits);
  static bool xmlFitsWithin(std::string_view bytes, const Limits& limits);
};

}  // namespace pellora
