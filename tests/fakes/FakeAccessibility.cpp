/*
 * An in-memory accessibility service for tests: nodes in a vector, each belonging to a process and
 * holding attributes, action names and an action result, all guarded by one mutex. Tests build
 * trees with addApplication, addNode, addMenuBarExtras and the setters, then the code under test
 * reaches them through applicationElement and the copy, perform and scroll calls. Every query
 * first goes through answers, which simulates per-process delays, hangs and forced timeouts
 * against the element's messaging timeout, and can sleep for real and record requests. Element
 * values copied out of an attribute inherit the querying handle's timeout.
 */
#include "fakes/FakeAccessibility.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

namespace pellora {
namespace {

// The handle given to code under test. It names a node by vector index, so it stays valid as
// nodes_ grows.
class FakeElement final : public AccessibilityElement {
 public:
  FakeElement(std::optional<FakeAccessibility::NodeID> elementNode, std::int32_t elementPID,
              float messagingTimeout)
      : node(elementNode), pid(elementPID), timeout(messagingTimeout) {}

  const std::optional<FakeAccessibility::NodeID> node;  // none: an unknown application
  const std::int32_t pid;
  // setMessagingTimeout writes this through a const handle without the lock while answers reads
  // it, hence mutable and atomic.
  mutable std::atomic<float> timeout;  // 0: the default
};

// Null for any handle that is not a FakeElement; callers turn that into illegalArgument or
// invalidElement.
const FakeElement* fakeElement(const AccessibilityElementRef& element) {
  return dynamic_cast<const FakeElement*>(element.get());
}

// Stamps timeout 0, so the element uses the default until withTimeout gives it the querying
// handle's value.
AccessibilityValue elementOf(FakeAccessibility::NodeID node, std::int32_t pid) {
  AccessibilityValue value;
  value.content = AccessibilityElementRef(std::make_shared<FakeElement>(node, pid, 0.0f));
  return value;
}

}  // namespace

// The caller must hold mutex_. Ids are positions in nodes_, so the first node is 0 and ids are
// never reused.
FakeAccessibility::NodeID FakeAccessibility::addNodeLocked(std::int32_t pid) {
  nodes_.push_back(Node{pid, {}, {}, AccessibilityError::success});
  return nodes_.size() - 1;
}

// Repeated calls for the same pid return the existing root instead of building a second tree.
FakeAccessibility::NodeID FakeAccessibility::addApplication(std::int32_t pid) {
  std::lock_guard lock(mutex_);
  if (auto found = applications_.find(pid); found != applications_.end()) {
    return found->second.root;
  }
  const NodeID root = addNodeLocked(pid);
  applications_[pid].root = root;
  return root;
}

FakeAccessibility::NodeID FakeAccessibility::addNode(std::int32_t pid) {
  std::lock_guard lock(mutex_);
  return addNodeLocked(pid);
}

void FakeAccessibility::setAttribute(NodeID node, const std::string& attribute,
                                     AccessibilityValue value) {
  std::lock_guard lock(mutex_);
  nodes_.at(node).attributes[attribute] = {AccessibilityError::success, std::move(value), 0};
}

void FakeAccessibility::setAttributeError(NodeID node, const std::string& attribute,
                                          AccessibilityError error) {
  std::lock_guard lock(mutex_);
  nodes_.at(node).attributes[attribute] = {error, std::nullopt, 0};
}

// The next count reads of this attribute report cannotComplete; this count is checked only after
// the process-level check in answers has passed.
void FakeAccessibility::setAttributeTimeouts(NodeID node, const std::string& attribute, int count) {
  std::lock_guard lock(mutex_);
  nodes_.at(node).attributes[attribute].timeoutsBeforeAnswering = count;
}

// at throws for a pid with no entry. The value is whatever the last addMenuBarExtras stored.
FakeAccessibility::NodeID FakeAccessibility::menuBarExtras(std::int32_t pid) const {
  std::lock_guard lock(mutex_);
  return applications_.at(pid).extras;
}

void FakeAccessibility::setActions(NodeID node, std::vector<std::string> names,
                                   AccessibilityError result) {
  std::lock_guard lock(mutex_);
  nodes_.at(node).actions = std::move(names);
  nodes_.at(node).actionResult = result;
}

AccessibilityValue FakeAccessibility::elementValue(NodeID node) const {
  std::lock_guard lock(mutex_);
  // Takes the lock itself, so listValue locks once per member.
  return elementOf(node, nodes_.at(node).pid);
}

AccessibilityValue FakeAccessibility::listValue(const std::vector<NodeID>& nodes) const {
  AccessibilityValue::List members;
  for (const NodeID node : nodes) {
    members.push_back(elementValue(node));
  }
  return {std::move(members)};
}

AccessibilityValue FakeAccessibility::pointValue(double x, double y) {
  return {AccessibilityValue::Geometry{AccessibilityValue::GeometryType::point, {x, y, 0, 0}}};
}

AccessibilityValue FakeAccessibility::sizeValue(double width, double height) {
  return {
      AccessibilityValue::Geometry{AccessibilityValue::GeometryType::size, {width, height, 0, 0}}};
}

// Recursively builds an item's subtree while the lock is held. Each present text field becomes its
// attribute, a frame becomes AXPosition plus AXSize, and children become an AXChildren list.
// Children are added after their parent, so a parent's id is always lower.
FakeAccessibility::NodeID FakeAccessibility::addStatusItemLocked(std::int32_t pid,
                                                                 const StatusItem& item) {
  const NodeID node = addNodeLocked(pid);
  auto set = [&](const char* attribute, AccessibilityValue value) {
    nodes_[node].attributes[attribute] = {AccessibilityError::success, std::move(value), 0};
  };
  if (item.title) {
    set("AXTitle", textValue(*item.title));
  }
  if (item.value) {
    set("AXValue", textValue(*item.value));
  }
  if (item.description) {
    set("AXDescription", textValue(*item.description));
  }
  if (item.frame) {
    set("AXPosition", pointValue(item.frame->x, item.frame->y));
    set("AXSize", sizeValue(item.frame->width, item.frame->height));
  }
  if (!item.children.empty()) {
    AccessibilityValue::List children;
    for (const auto& child : item.children) {
      children.push_back(elementOf(addStatusItemLocked(pid, child), pid));
    }
    set("AXChildren", {std::move(children)});
  }
  return node;
}

std::vector<FakeAccessibility::NodeID> FakeAccessibility::addMenuBarExtras(
    std::int32_t pid, const std::vector<StatusItem>& items) {
  // addApplication takes the lock itself, so it runs before the lock here. Each call adds a new
  // extras node and repoints the root's AXExtrasMenuBar and the stored extras id at it.
  const NodeID root = addApplication(pid);
  std::lock_guard lock(mutex_);
  const NodeID extras = addNodeLocked(pid);
  std::vector<NodeID> itemNodes;
  AccessibilityValue::List children;
  for (const auto& item : items) {
    itemNodes.push_back(addStatusItemLocked(pid, item));
    children.push_back(elementOf(itemNodes.back(), pid));
  }
  nodes_[extras].attributes["AXChildren"] = {AccessibilityError::success,
                                             AccessibilityValue{std::move(children)}, 0};
  nodes_[root].attributes["AXExtrasMenuBar"] = {AccessibilityError::success, elementOf(extras, pid),
                                                0};
  applications_[pid].extras = extras;
  return itemNodes;
}

void FakeAccessibility::setTrusted(bool trusted) {
  std::lock_guard lock(mutex_);
  trusted_ = trusted;
}

void FakeAccessibility::setAnswerDelay(std::int32_t pid, double seconds) {
  std::lock_guard lock(mutex_);
  applications_[pid].answerDelay = seconds;
}

void FakeAccessibility::setHung(std::int32_t pid) {
  // An infinite delay exceeds any timeout, so answers always reports no answer and waits only the
  // timeout.
  setAnswerDelay(pid, std::numeric_limits<double>::infinity());
}

void FakeAccessibility::setTimeoutsBeforeAnswering(std::int32_t pid, int count) {
  std::lock_guard lock(mutex_);
  applications_[pid].timeoutsBeforeAnswering = count;
}

void FakeAccessibility::setBlocksForRealTime(bool blocks) {
  std::lock_guard lock(mutex_);
  blocksForRealTime_ = blocks;
}

void FakeAccessibility::setRecordsRequests(bool records) {
  std::lock_guard lock(mutex_);
  recordsRequests_ = records;
}

// Counts only prompt requests made while untrusted.
int FakeAccessibility::promptCount() const {
  std::lock_guard lock(mutex_);
  return promptCount_;
}

std::vector<FakeAccessibility::Request> FakeAccessibility::requests(std::int32_t pid) const {
  std::lock_guard lock(mutex_);
  const auto found = applications_.find(pid);
  // An unknown pid yields an empty list without creating an entry, unlike answers and
  // setAnswerDelay, which create one through operator[].
  return found == applications_.end() ? std::vector<Request>{} : found->second.requests;
}

std::vector<std::pair<FakeAccessibility::NodeID, std::string>> FakeAccessibility::performedActions()
    const {
  std::lock_guard lock(mutex_);
  return performedActions_;
}

bool FakeAccessibility::isProcessTrusted() const {
  std::lock_guard lock(mutex_);
  return trusted_;
}

bool FakeAccessibility::isProcessTrustedWithPrompt(bool prompt) {
  std::lock_guard lock(mutex_);
  if (prompt && !trusted_) {
    ++promptCount_;
  }
  return trusted_;
}

// An unknown pid still gets a handle, but with no node, so later queries return invalidElement
// instead of failing here.
AccessibilityElementRef FakeAccessibility::applicationElement(std::int32_t processIdentifier) {
  std::lock_guard lock(mutex_);
  const auto found = applications_.find(processIdentifier);
  std::optional<NodeID> root;
  if (found != applications_.end()) {
    root = found->second.root;
  }
  return std::make_shared<FakeElement>(root, processIdentifier, 0.0f);
}

// Negative values are refused; 0 is accepted, and answers treats it as the default.
AccessibilityError FakeAccessibility::setMessagingTimeout(const AccessibilityElementRef& element,
                                                          float seconds) {
  const FakeElement* fake = fakeElement(element);
  if (!fake || seconds < 0) {
    return AccessibilityError::illegalArgument;
  }
  fake->timeout = seconds;
  return AccessibilityError::success;
}

bool FakeAccessibility::answers(const AccessibilityElementRef& element, std::string request) {
  const FakeElement* fake = fakeElement(element);
  const float configured = fake->timeout;
  const float timeout = configured > 0 ? configured : defaultMessagingTimeout;
  bool answered = true;
  double wait = 0;
  bool blocks = false;
  {
    std::lock_guard lock(mutex_);
    Application& application = applications_[fake->pid];
    if (application.timeoutsBeforeAnswering > 0) {
      --application.timeoutsBeforeAnswering;
      answered = false;
    } else {
      answered = application.answerDelay <= timeout;
    }
    wait = answered ? application.answerDelay : timeout;
    if (recordsRequests_) {
      application.requests.push_back({std::move(request), timeout, !answered});
    }
    blocks = blocksForRealTime_;
  }
  // The sleep runs after the lock is released, so other threads can use the fake while one caller
  // waits.
  if (blocks && wait > 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
  return answered;
}

// Element values get a fresh handle carrying the timeout, lists are rebuilt member by member, and
// any other value is returned as is.
AccessibilityValue FakeAccessibility::withTimeout(const AccessibilityValue& value,
                                                  float timeout) const {
  if (const FakeElement* element = fakeElement(value.element())) {
    return {std::make_shared<FakeElement>(element->node, element->pid, timeout)};
  }
  if (const auto* list = std::get_if<AccessibilityValue::List>(&value.content)) {
    AccessibilityValue::List members;
    for (const auto& member : *list) {
      members.push_back(withTimeout(member, timeout));
    }
    return {std::move(members)};
  }
  return value;
}

// Checks run in order: bad handle, no node, process answer, missing attribute, per-attribute
// timeout, then stored error. A hung process therefore reports cannotComplete even for attributes
// it lacks.
AccessibilityService::AttributeResult FakeAccessibility::copyAttributeValue(
    const AccessibilityElementRef& element, std::string_view attribute) {
  const FakeElement* fake = fakeElement(element);
  if (!fake) {
    return {AccessibilityError::illegalArgument, std::nullopt};
  }
  if (!fake->node) {
    return {AccessibilityError::invalidElement, std::nullopt};
  }
  if (!answers(element, std::string(attribute))) {
    return {AccessibilityError::cannotComplete, std::nullopt};
  }
  std::lock_guard lock(mutex_);
  Node& node = nodes_.at(*fake->node);
  const auto found = node.attributes.find(attribute);
  if (found == node.attributes.end()) {
    return {AccessibilityError::noValue, std::nullopt};
  }
  if (found->second.timeoutsBeforeAnswering > 0) {
    --found->second.timeoutsBeforeAnswering;
    return {AccessibilityError::cannotComplete, std::nullopt};
  }
  // An attribute created only by setAttributeTimeouts has no stored value and ends here once its
  // count runs out.
  if (found->second.error != AccessibilityError::success || !found->second.value) {
    return {found->second.error, std::nullopt};
  }
  return {AccessibilityError::success, withTimeout(*found->second.value, fake->timeout)};
}

AccessibilityService::ActionNamesResult FakeAccessibility::copyActionNames(
    const AccessibilityElementRef& element) {
  // Unlike copyAttributeValue, a foreign handle here yields invalidElement rather than
  // illegalArgument.
  const FakeElement* fake = fakeElement(element);
  if (!fake || !fake->node) {
    return {AccessibilityError::invalidElement, {}};
  }
  if (!answers(element, "actionNames")) {
    return {AccessibilityError::cannotComplete, {}};
  }
  std::lock_guard lock(mutex_);
  return {AccessibilityError::success, nodes_.at(*fake->node).actions};
}

AccessibilityError FakeAccessibility::performAction(const AccessibilityElementRef& element,
                                                    std::string_view action) {
  const FakeElement* fake = fakeElement(element);
  if (!fake || !fake->node) {
    return AccessibilityError::invalidElement;
  }
  if (!answers(element, "action:" + std::string(action))) {
    return AccessibilityError::cannotComplete;
  }
  std::lock_guard lock(mutex_);
  const Node& node = nodes_.at(*fake->node);
  // Only supported actions that got an answer are recorded. The node's configured result is
  // returned after recording, so a test can see an attempt that reported failure.
  if (std::find(node.actions.begin(), node.actions.end(), action) == node.actions.end()) {
    return AccessibilityError::actionUnsupported;
  }
  performedActions_.emplace_back(*fake->node, std::string(action));
  return node.actionResult;
}

AccessibilityError FakeAccessibility::scroll(const AccessibilityElementRef& element, int delta,
                                             ScrollOrientation orientation) {
  const FakeElement* fake = fakeElement(element);
  if (!fake || !fake->node) {
    return AccessibilityError::invalidElement;
  }
  if (!answers(element, "scroll")) {
    return AccessibilityError::cannotComplete;
  }
  std::lock_guard lock(mutex_);
  const Node& node = nodes_.at(*fake->node);
  // Scrolling needs kScrollAction among the node's actions and is recorded by delta and axis:
  // delta -3 vertical is stored as "scroll -3 vertical".
  if (std::find(node.actions.begin(), node.actions.end(), kScrollAction) == node.actions.end()) {
    return AccessibilityError::actionUnsupported;
  }
  performedActions_.emplace_back(
      *fake->node, "scroll " + std::to_string(delta) +
                       (orientation == ScrollOrientation::vertical ? " vertical" : " horizontal"));
  return node.actionResult;
}

}  // namespace pellora
