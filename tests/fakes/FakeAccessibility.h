#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Rect.h"
#include "core/ports/AccessibilityService.h"

namespace pellora {

// An in-memory accessibility tree. Each application (by process id) has a root element and may
// be made slow (answers after a delay, so requests with a shorter timeout fail with
// `cannotComplete`), hung (never answers) or to time out a number of times before answering.
// Time-outs and delays take no time unless `setBlocksForRealTime(true)`, for benchmarks.
// Thread-safe; the tree should be built before it is read.
class FakeAccessibility final : public AccessibilityService {
 public:
  using NodeID = std::size_t;
  static constexpr float defaultMessagingTimeout = 6.0f;

  // A status item of the extras menu bar, with its own children (of the same kind).
  struct StatusItem {
    std::optional<std::string> title;
    std::optional<std::string> value;
    std::optional<std::string> description;
    std::optional<Rect> frame;
    std::vector<StatusItem> children;
  };

  // One request an application received.
  struct Request {
    std::string attribute;  // or "action:<name>", "actionNames"
    float timeout = 0;
    bool timedOut = false;
  };

  // --- building the tree ---
  NodeID addApplication(std::int32_t pid);  // the application's root element
  NodeID addNode(std::int32_t pid);
  void setAttribute(NodeID node, const std::string& attribute, AccessibilityValue value);
  void setAttributeError(NodeID node, const std::string& attribute, AccessibilityError error);
  void setActions(NodeID node, std::vector<std::string> names, AccessibilityError result);
  // The root's "AXExtrasMenuBar" with the items as its "AXChildren"; returns the item nodes.
  std::vector<NodeID> addMenuBarExtras(std::int32_t pid, const std::vector<StatusItem>& items);
  // The extras node the last `addMenuBarExtras` made for the application.
  NodeID menuBarExtras(std::int32_t pid) const;
  // The next `count` reads of the attribute time out, whatever the application's timing.
  void setAttributeTimeouts(NodeID node, const std::string& attribute, int count);
  AccessibilityValue elementValue(NodeID node) const;
  AccessibilityValue listValue(const std::vector<NodeID>& nodes) const;
  static AccessibilityValue textValue(std::string text) { return {std::move(text)}; }
  static AccessibilityValue pointValue(double x, double y);
  static AccessibilityValue sizeValue(double width, double height);

  // --- behaviour ---
  void setTrusted(bool trusted);
  void setAnswerDelay(std::int32_t pid, double seconds);
  void setHung(std::int32_t pid);
  void setTimeoutsBeforeAnswering(std::int32_t pid, int count);
  void setBlocksForRealTime(bool blocks);
  // Off for long-running benchmarks, whose request log would otherwise grow without end.
  void setRecordsRequests(bool records);

  // --- what happened ---
  int promptCount() const;
  std::vector<Request> requests(std::int32_t pid) const;
  std::vector<std::pair<NodeID, std::string>> performedActions() const;

  // --- AccessibilityService ---
  bool isProcessTrusted() const override;
  bool isProcessTrustedWithPrompt(bool prompt) override;
  AccessibilityElementRef applicationElement(std::int32_t processIdentifier) override;
  AccessibilityError setMessagingTimeout(const AccessibilityElementRef& element,
                                         float seconds) override;
  AttributeResult copyAttributeValue(const AccessibilityElementRef& element,
                                     std::string_view attribute) override;
  ActionNamesResult copyActionNames(const AccessibilityElementRef& element) override;
  AccessibilityError performAction(const AccessibilityElementRef& element,
                                   std::string_view action) override;
  // Recorded among the performed actions as "scroll <delta> vertical|horizontal".
  AccessibilityError scroll(const AccessibilityElementRef& element, int delta,
                            ScrollOrientation orientation) override;

 private:
  struct Attribute {
    AccessibilityError error = AccessibilityError::success;
    std::optional<AccessibilityValue> value;
    int timeoutsBeforeAnswering = 0;
  };
  struct Node {
    std::int32_t pid = 0;
    std::map<std::string, Attribute, std::less<>> attributes;
    std::vector<std::string> actions;
    AccessibilityError actionResult = AccessibilityError::success;
  };
  struct Application {
    NodeID root = 0;
    NodeID extras = 0;
    double answerDelay = 0;
    int timeoutsBeforeAnswering = 0;
    std::vector<Request> requests;
  };

  // Waits as the application would and says whether it answered within the element's timeout.
  bool answers(const AccessibilityElementRef& element, std::string request);
  AccessibilityValue withTimeout(const AccessibilityValue& value, float timeout) const;
  NodeID addNodeLocked(std::int32_t pid);
  NodeID addStatusItemLocked(std::int32_t pid, const StatusItem& item);

  mutable std::mutex mutex_;
  bool trusted_ = true;
  bool blocksForRealTime_ = false;
  bool recordsRequests_ = true;
  int promptCount_ = 0;
  std::vector<Node> nodes_;
  std::map<std::int32_t, Application> applications_;
  std::vector<std::pair<NodeID, std::string>> performedActions_;
};

}  // namespace pellora
