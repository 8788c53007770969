#pragma once

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/ports/AccessibilityElement.h"

namespace pellora {

// An attribute value read through the accessibility interface. Kinds the program never reads
// (numbers, booleans, locations...) arrive as `std::monostate`.
struct AccessibilityValue {
  // A packed geometric value; the type numbers are the platform's.
  enum class GeometryType : int { point = 1, size = 2, rect = 3, range = 4 };
  struct Geometry {
    GeometryType type = GeometryType::point;
    // point: x, y; size: width, height; rect: x, y, width, height; range: location, length.
    std::array<double, 4> components{};
    bool operator==(const Geometry&) const = default;
  };
  using List = std::vector<AccessibilityValue>;

  std::variant<std::monostate, std::string, AccessibilityElementRef, List, Geometry> content;

  const std::string* text() const { return std::get_if<std::string>(&content); }
  AccessibilityElementRef element() const;
  // The members when the value is a list whose every member is an element.
  std::optional<std::vector<AccessibilityElementRef>> elements() const;
  // The geometry when the value packs exactly this type.
  std::optional<Geometry> geometry(GeometryType type) const;
};

}  // namespace pellora
