#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ports/AccessibilityElement.h"
#include "core/ports/AccessibilityError.h"
#include "core/ports/AccessibilityValue.h"
#include "core/ports/RunningApplication.h"
#include "core/ports/ScrollOrientation.h"

namespace pellora {

// The platform's accessibility interface: the permission, reading other applications' elements
// and acting on them.
//
// Threading: every member may be called from any thread, concurrently. A request sent through
// an element waits for the owning application at most that element's messaging timeout and then
// fails with `cannotComplete`; elements read through an element start with its timeout. Requests
// never throw; every failure is an error code.
class AccessibilityService {
 public:
  struct AttributeResult {
    AccessibilityError error = AccessibilityError::success;
    std::optional<AccessibilityValue> value;  // only with success, and even then possibly none
  };
  struct ActionNamesResult {
    AccessibilityError error = AccessibilityError::success;
    std::vector<std::string> names;
  };

  virtual ~AccessibilityService() = default;

  // Whether the program may use the interface. Cheap; evaluated on every call.
  virtual bool isProcessTrusted() const = 0;
  // The same test; with `prompt` true the platform also asks the user for the permission when
  // it is missing (asynchronously; the answer reflects the state before the prompt).
  virtual bool isProcessTrustedWithPrompt(bool prompt) = 0;

  // The element of the application with this process identifier; never null.
  virtual AccessibilityElementRef applicationElement(std::int32_t processIdentifier) = 0;
  // The element of this running application; never null. The one of its process, unless the
  // platform lists several applications in one process (each tray item of a program is one).
  virtual AccessibilityElementRef applicationElementFor(const RunningApplication& application) {
    return applicationElement(application.processIdentifier());
  }
  // Limits how long each request through `element` waits; 0 restores the platform's default.
  virtual AccessibilityError setMessagingTimeout(const AccessibilityElementRef& element,
                                                 float seconds) = 0;

  virtual AttributeResult copyAttributeValue(const AccessibilityElementRef& element,
                                             std::string_view attribute) = 0;
  virtual ActionNamesResult copyActionNames(const AccessibilityElementRef& element) = 0;
  // Performs a named action ("AXPress", "AXShowMenu", ...); `success` when it was performed.
  // Elements that also take a middle press list `kMiddlePressAction`; those that take the wheel
  // list `kScrollAction`, which is performed through `scroll`, never here.
  virtual AccessibilityError performAction(const AccessibilityElementRef& element,
                                           std::string_view action) = 0;
  // Hands a wheel turn over the element to it: `delta` in eighths of a degree, 120 a notch of a
  // common wheel, positive away from the user (up) or to the left. `actionUnsupported` for
  // elements that do not list `kScrollAction` (the default: the platform's own elements take no
  // wheel).
  virtual AccessibilityError scroll(const AccessibilityElementRef& element, int delta,
                                    ScrollOrientation orientation) {
    (void)element;
    (void)delta;
    (void)orientation;
    return AccessibilityError::actionUnsupported;
  }

  // Text attributes of a status item beyond the common ones: its tooltip, and what it says about
  // itself as the raw value of a `MenuBarItemStatus` ("active" when it says nothing).
  static constexpr const char* kHelpAttribute = "AXHelp";
  static constexpr const char* kItemStatusAttribute = "AXItemStatus";
  static constexpr std::string_view kMiddlePressAction = "AXMiddlePress";
  static constexpr std::string_view kScrollAction = "AXScroll";
};

}  // namespace pellora
