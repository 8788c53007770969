/*
 * Typed accessors over the variant content: when the value holds another kind, each gives null or
 * nothing rather than failing.
 */
#include "core/ports/AccessibilityValue.h"

namespace pellora {

AccessibilityElementRef AccessibilityValue::element() const {
  if (const auto* element = std::get_if<AccessibilityElementRef>(&content)) {
    return *element;
  }
  return nullptr;
}

std::optional<std::vector<AccessibilityElementRef>> AccessibilityValue::elements() const {
  const auto* list = std::get_if<List>(&content);
  if (!list) {
    return std::nullopt;
  }
  std::vector<AccessibilityElementRef> members;
  members.reserve(list->size());
  for (const AccessibilityValue& member : *list) {
    AccessibilityElementRef element = member.element();
    // One member that is not an element rejects the whole list; an empty list gives an empty
    // vector.
    if (!element) {
      return std::nullopt;
    }
    members.push_back(std::move(element));
  }
  return members;
}

std::optional<AccessibilityValue::Geometry> AccessibilityValue::geometry(GeometryType type) const {
  const auto* geometry = std::get_if<Geometry>(&content);
  // A geometry of another type, such as a size asked for as a rect, counts as absent.
  if (!geometry || geometry->type != type) {
    return std::nullopt;
  }
  return *geometry;
}

}  // namespace pellora
