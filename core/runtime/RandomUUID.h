#pragma once

#include <string>

namespace pellora {

// Random (version 4) UUIDs for names that must not collide, such as temporary files.
class RandomUUID {
 public:
  // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F": upper-case hexadecimal in the usual five groups.
  static std::string make();
};

}  // namespace pellora
