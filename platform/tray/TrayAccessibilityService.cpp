/*
 * Wraps another accessibility service so that processes owning tray items appear as applications
 * with an extras menu bar whose children are their items. Tray elements are TrayElement objects
 * told apart by dynamic_cast; every other element goes to the inner service. Attributes are
 * answered from the source's latest snapshot, never from the item itself, and presses and scrolls
 * are queued to the presser's event loop, so callers get success before the item is touched.
 */
#include "platform/tray/TrayAccessibilityService.h"

#include <optional>

#include <QMetaObject>
#include <QPointer>

#include "core/model/MenuBarItemStatus.h"
#include "platform/tray/TrayItemApplication.h"

namespace pellora {
namespace {

constexpr std::string_view kExtrasAttribute = "AXExtrasMenuBar";
constexpr std::string_view kChildrenAttribute = "AXChildren";
constexpr std::string_view kTitleAttribute = "AXTitle";
constexpr std::string_view kPressAction = "AXPress";
constexpr std::string_view kShowMenuAction = "AXShowMenu";
constexpr std::string_view kMiddlePressAction = AccessibilityService::kMiddlePressAction;
constexpr std::string_view kScrollAction = AccessibilityService::kScrollAction;

// An element standing for a tray owner, its extras or one of its items. An owner that stands for
// one item (see TrayItemApplication) has the item's address, and its extras hold just that item.
class TrayElement final : public AccessibilityElement {
 public:
  // An application element leads to an extras element, whose children are item elements.
  enum class Kind { application, extras, item };

  TrayElement(Kind elementKind, std::int32_t ownerPid, TrayItemAddress itemAddress = {})
      : kind(elementKind), pid(ownerPid), address(std::move(itemAddress)) {}

  const Kind kind;
  const std::int32_t pid;
  const TrayItemAddress address;
};

// Maps the three press actions; the scroll action yields nothing here, so performAction refuses it
// and scrolling goes through scroll.
std::optional<TrayPresser::Press> pressFor(std::string_view action) {
  if (action == kPressAction) {
    return TrayPresser::Press::primary;
  }
  if (action == kShowMenuAction) {
    return TrayPresser::Press::secondary;
  }
  if (action == kMiddlePressAction) {
    return TrayPresser::Press::middle;
  }
  return std::nullopt;
}

AccessibilityService::AttributeResult textAttribute(const QString& text) {
  // Empty text is reported as no value rather than as an empty string.
  if (text.isEmpty()) {
    return {AccessibilityError::noValue, std::nullopt};
  }
  return {AccessibilityError::success, AccessibilityValue{text.toStdString()}};
}

MenuBarItemStatus statusOf(const QString& status) {
  if (status == QLatin1String("Passive")) {
    return MenuBarItemStatus::passive;
  }
  if (status == QLatin1String("NeedsAttention")) {
    return MenuBarItemStatus::needsAttention;
  }
  // Anything other than Passive or NeedsAttention, an empty or unknown status included, reads as
  // active.
  return MenuBarItemStatus::active;
}

const TrayElement* trayElement(const AccessibilityElementRef& element) {
  // Null for the inner service's elements, which is how each method below chooses between the two
  // services.
  return dynamic_cast<const TrayElement*>(element.get());
}

bool ownsItems(const std::vector<TrayItem>& items, std::int32_t pid) {
  return std::any_of(items.begin(), items.end(),
                     [&](const TrayItem& item) { return item.ownerProcessIdentifier == pid; });
}

AccessibilityValue elementsValue(const std::vector<TrayItem>& items, const TrayElement& extras) {
  const std::int32_t pid = extras.pid;
  // An owner standing for one item carries that item's address; an empty service lists all the
  // process's items. E.g. for a process with items A and B, a one-item owner for B lists only B.
  const bool oneItem = !extras.address.service.isEmpty();
  AccessibilityValue::List children;
  for (const auto& item : items) {
    if (item.ownerProcessIdentifier == pid && (!oneItem || item.address == extras.address)) {
      // Each child holds a copy of the address and is looked up again in the snapshot whenever it
      // is read.
      children.push_back(
          {std::make_shared<const TrayElement>(TrayElement::Kind::item, pid, item.address)});
    }
  }
  return {std::move(children)};
}

}  // namespace

TrayAccessibilityService::TrayAccessibilityService(AccessibilityService& inner,
                                                   const TrayItemSource& source,
                                                   TrayPresser& presser)
    : inner_(inner), source_(source), presser_(presser) {}

AccessibilityElementRef TrayAccessibilityService::applicationElement(
    std::int32_t processIdentifier) {
  // Only a process with at least one item in the current snapshot becomes a tray application; any
  // other goes to the inner service.
  if (ownsItems(*source_.snapshot(), processIdentifier)) {
    return std::make_shared<const TrayElement>(TrayElement::Kind::application, processIdentifier);
  }
  return inner_.applicationElement(processIdentifier);
}

AccessibilityElementRef TrayAccessibilityService::applicationElementFor(
    const RunningApplication& application) {
  // A tray item application gets an element bound to its single item, without consulting the
  // snapshot.
  if (const auto* item = dynamic_cast<const TrayItemApplication*>(&application)) {
    return std::make_shared<const TrayElement>(TrayElement::Kind::application,
                                               item->processIdentifier(), item->address());
  }
  return inner_.applicationElementFor(application);
}

AccessibilityError TrayAccessibilityService::setMessagingTimeout(
    const AccessibilityElementRef& element, float seconds) {
  // Tray reads never wait for the item: they come from the last snapshot.
  return trayElement(element) ? AccessibilityError::success
                              : inner_.setMessagingTimeout(element, seconds);
}

AccessibilityService::AttributeResult TrayAccessibilityService::copyAttributeValue(
    const AccessibilityElementRef& element, std::string_view attribute) {
  const TrayElement* tray = trayElement(element);
  if (!tray) {
    return inner_.copyAttributeValue(element, attribute);
  }
  // One snapshot serves the whole call, so the lookup and the attribute read see the same list.
  const auto items = source_.snapshot();
  switch (tray->kind) {
    case TrayElement::Kind::application:
      if (attribute == kExtrasAttribute) {
        // The extras element inherits the owner's address, keeping a one-item owner limited to its
        // item.
        return {AccessibilityError::success,
                AccessibilityValue{std::make_shared<const TrayElement>(TrayElement::Kind::extras,
                                                                       tray->pid, tray->address)}};
      }
      break;
    case TrayElement::Kind::extras:
      if (attribute == kChildrenAttribute) {
        return {AccessibilityError::success, elementsValue(*items, *tray)};
      }
      break;
    case TrayElement::Kind::item: {
      const auto item = std::find_if(items->begin(), items->end(), [&](const TrayItem& listed) {
        return listed.address == tray->address;
      });
      // An item gone from the snapshot makes its element invalid, even while its owner is still
      // listed.
      if (item == items->end()) {
        return {AccessibilityError::invalidElement, std::nullopt};
      }
      if (attribute == kChildrenAttribute) {
        // Items have no children of their own: success with an empty list.
        return {AccessibilityError::success, AccessibilityValue{AccessibilityValue::List{}}};
      }
      if (attribute == AccessibilityService::kHelpAttribute) {
        return textAttribute(item->properties.toolTipTitle);
      }
      if (attribute == AccessibilityService::kItemStatusAttribute) {
        // The mapped status goes out as the text rawValue gives for it.
        return {AccessibilityError::success,
                AccessibilityValue{std::string(rawValue(statusOf(item->properties.status)))}};
      }
      if (attribute == kTitleAttribute) {
        if (item->properties.label.isEmpty()) {
          return {AccessibilityError::noValue, std::nullopt};
        }
        return {AccessibilityError::success,
                AccessibilityValue{item->properties.label.toStdString()}};
      }
      break;
    }
  }
  // Any attribute not handled for the element's kind is unsupported.
  return {AccessibilityError::attributeUnsupported, std::nullopt};
}

AccessibilityService::ActionNamesResult TrayAccessibilityService::copyActionNames(
    const AccessibilityElementRef& element) {
  const TrayElement* tray = trayElement(element);
  if (!tray) {
    return inner_.copyActionNames(element);
  }
  if (tray->kind != TrayElement::Kind::item) {
    // Application and extras elements have no actions, answered as success with an empty list.
    return {AccessibilityError::success, {}};
  }
  return {AccessibilityError::success,
          {std::string(kPressAction), std::string(kShowMenuAction), std::string(kMiddlePressAction),
           std::string(kScrollAction)}};
}

AccessibilityError TrayAccessibilityService::performAction(const AccessibilityElementRef& element,
                                                           std::string_view action) {
  const TrayElement* tray = trayElement(element);
  if (!tray) {
    return inner_.performAction(element, action);
  }
  const auto kind = pressFor(action);
  // Non-item elements and unknown actions are refused before anything is queued; the scroll action
  // is among those refused here.
  if (tray->kind != TrayElement::Kind::item || !kind) {
    return AccessibilityError::actionUnsupported;
  }
  // Queued rather than called, so the press runs later on the presser's event loop and this call
  // returns at once; the QPointer skips the press if the presser was destroyed meanwhile.
  QMetaObject::invokeMethod(
      &presser_,
      [presser = QPointer<TrayPresser>(&presser_), address = tray->address, kind] {
        if (presser) {
          presser->press(address, *kind);
        }
      },
      Qt::QueuedConnection);
  return AccessibilityError::success;
}

AccessibilityError TrayAccessibilityService::scroll(const AccessibilityElementRef& element,
                                                    int delta, ScrollOrientation orientation) {
  const TrayElement* tray = trayElement(element);
  if (!tray) {
    return inner_.scroll(element, delta, orientation);
  }
  if (tray->kind != TrayElement::Kind::item) {
    return AccessibilityError::actionUnsupported;
  }
  // Queued like a press, carrying the delta and orientation by value.
  QMetaObject::invokeMethod(
      &presser_,
      [presser = QPointer<TrayPresser>(&presser_), address = tray->address, delta, orientation] {
        if (presser) {
          presser->scroll(address, delta, orientation);
        }
      },
      Qt::QueuedConnection);
  return AccessibilityError::success;
}

}  // namespace pellora
