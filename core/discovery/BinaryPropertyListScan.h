#pragma once

#include <cstddef>
#include <string_view>

namespace pellora {

// Looks through the objects of a binary property list without building them. libplist aborts the
// process when handed a dictionary key that holds a NUL, and its binary reader lets such keys
// through; lists this scan clears can be read from the tree libplist builds directly. Never
// throws; safe from any thread.
class BinaryPropertyListScan {
 public:
  // False only when every object the offset table lists lies inside `bytes` and no text object
  // (ASCII or UTF-16) holds a NUL; true for anything else, including bytes that are no binary
  // property list at all.
  static bool textsMayHoldNul(std::string_view bytes);

  // Whether every object reachable from the top object lies inside `bytes`, no container refers
  // back to one that encloses it, containers nest at most `maximumDepth` deep (the top one
  // counting as one), and the tree built from the list, where an object referred to from several
  // places is copied for each, holds at most `maximumValues` values. False for bytes that are no
  // binary property list, and for lists with more objects than `maximumValues`.
  static bool staysWithin(std::string_view bytes, std::size_t maximumDepth,
                          std::size_t maximumValues);
};

}  // namespace pellora
