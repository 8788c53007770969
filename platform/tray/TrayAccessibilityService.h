#pragma once

#include <functional>

#include "core/ports/AccessibilityService.h"
#include "platform/tray/TrayItemSource.h"
#include "platform/tray/TrayPresser.h"

namespace pellora {

// The platform's accessibility service with the desktop's tray items added as the menu bar
// extras of their owner processes. For such a process the application element has an
// "AXExtrasMenuBar" whose "AXChildren" are its items; an item's "AXTitle" is the text it shows
// next to its icon (none when it shows none), its "AXHelp" its tooltip's title and its
// "AXItemStatus" its status ("Passive" is idle); "AXPress" is its primary press, "AXShowMenu"
// its secondary press and "AXMiddlePress" its middle press, and it takes the wheel (see
// TrayPresser). Everything else goes to the wrapped service. Tray items
// need no permission, so the program counts as trusted.
//
// Threading: any thread, concurrently. Reads come from the source's snapshot; presses are
// handed to the main thread (as is the wheel) and reported performed once handed over.
class TrayAccessibilityService final : public AccessibilityService {
 public:
  // `inner`, `source` and `presser` must outlive this service; `presser` lives on the main
  // thread.
  TrayAccessibilityService(AccessibilityService& inner, const TrayItemSource& source,
                           TrayPresser& presser);

  bool isProcessTrusted() const override { return true; }
  bool isProcessTrustedWithPrompt(bool) override { return true; }
  AccessibilityElementRef applicationElement(std::int32_t processIdentifier) override;
  AccessibilityElementRef applicationElementFor(const RunningApplication& application) override;
  AccessibilityError setMessagingTimeout(const AccessibilityElementRef& element,
                                         float seconds) override;
  AttributeResult copyAttributeValue(const AccessibilityElementRef& element,
                                     std::string_view attribute) override;
  ActionNamesResult copyActionNames(const AccessibilityElementRef& element) override;
  AccessibilityError performAction(const AccessibilityElementRef& element,
                                   std::string_view action) override;
  AccessibilityError scroll(const AccessibilityElementRef& element, int delta,
                            ScrollOrientation orientation) override;

 private:
  AccessibilityService& inner_;
  const TrayItemSource& source_;
  TrayPresser& presser_;
};

}  // namespace pellora
