#include "platform/accessibility/UnavailableAccessibilityService.h"

namespace pellora {
namespace {

// No request ever reaches an application, so an element needs to know nothing.
class InertElement final : public AccessibilityElement {};

}  // namespace

bool UnavailableAccessibilityService::isProcessTrustedWithPrompt(bool prompt) {
  if (prompt) {
    log_.log(
        "[Pellora] Accessibility permission requested; this system has no accessibility "
        "service to grant it");
  }
  return false;
}

AccessibilityElementRef UnavailableAccessibilityService::applicationElement(std::int32_t) {
  return std::make_shared<InertElement>();
}

}  // namespace pellora
