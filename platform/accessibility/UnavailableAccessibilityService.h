#pragma once

#include "core/ports/AccessibilityService.h"
#include "core/ports/SystemLog.h"

namespace pellora {

// This platform has no accessibility service: the program is never trusted, the permission
// prompt only leaves a line in the system log, and every request fails with `apiDisabled`.
class UnavailableAccessibilityService final : public AccessibilityService {
 public:
  explicit UnavailableAccessibilityService(SystemLog& log) : log_(log) {}

  bool isProcessTrusted() const override { return false; }
  bool isProcessTrustedWithPrompt(bool prompt) override;
  AccessibilityElementRef applicationElement(std::int32_t processIdentifier) override;
  AccessibilityError setMessagingTimeout(const AccessibilityElementRef&, float) override {
    return AccessibilityError::apiDisabled;
  }
  AttributeResult copyAttributeValue(const AccessibilityElementRef&, std::string_view) override {
    return {AccessibilityError::apiDisabled, std::nullopt};
  }
  ActionNamesResult copyActionNames(const AccessibilityElementRef&) override {
    return {AccessibilityError::apiDisabled, {}};
  }
  AccessibilityError performAction(const AccessibilityElementRef&, std::string_view) override {
    return AccessibilityError::apiDisabled;
  }

 private:
  SystemLog& log_;
};

}  // namespace pellora
