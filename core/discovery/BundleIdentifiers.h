#pragma once

#include <string>
#include <string_view>

namespace pellora {

// Readings of reverse-DNS bundle identifiers ("com.example.Weather").
class BundleIdentifiers {
 public:
  // The text after the last dot, the name of last resort for an application that gives none;
  // the whole identifier when it has no dot.
  static std::string lastComponent(std::string_view bundleID) {
    const auto dot = bundleID.rfind('.');
    return std::string(dot == std::string_view::npos ? bundleID : bundleID.substr(dot + 1));
  }
};

}  // namespace pellora
