#pragma once

#include <string>

#include "core/model/RawValueEnum.h"

namespace pellora {

// What the top-bar hiding is doing now. Equal when case and payload are equal.
class VisibilityEngineStatus {
 public:
  enum class Case {
    active,                   // payload: the hidden count the caller gave
    failed,                   // payload: the failure message
    disabled,                 // hiding switched off; the initial state
    temporarilyExpanded,      // the user shows every item for now
    needsApplicationsFolder,  // the program does not run from the Applications folder
    unavailableOnOS,          // the visibility service is missing
  };

  static VisibilityEngineStatus active(int hiddenCount) { return {Case::active, hiddenCount, {}}; }
  static VisibilityEngineStatus failed(std::string message) {
    return {Case::failed, 0, std::move(message)};
  }
  static VisibilityEngineStatus disabled() { return {Case::disabled, 0, {}}; }
  static VisibilityEngineStatus temporarilyExpanded() { return {Case::temporarilyExpanded, 0, {}}; }
  static VisibilityEngineStatus needsApplicationsFolder() {
    return {Case::needsApplicationsFolder, 0, {}};
  }
  static VisibilityEngineStatus unavailableOnOS() { return {Case::unavailableOnOS, 0, {}}; }

  Case statusCase() const { return case_; }
  // The payload of `active`; 0 for the other cases.
  int hiddenCount() const { return hiddenCount_; }
  // The payload of `failed`; empty for the other cases.
  const std::string& message() const { return message_; }
  bool isHidingActive() const { return case_ == Case::active; }

  bool operator==(const VisibilityEngineStatus&) const = default;

 private:
  VisibilityEngineStatus(Case statusCase, int hiddenCount, std::string message)
      : case_(statusCase), hiddenCount_(hiddenCount), message_(std::move(message)) {}

  Case case_;
  int hiddenCount_;
  std::string message_;
};

template <>
struct EnumCases<VisibilityEngineStatus::Case> {
  using Case = VisibilityEngineStatus::Case;
  static constexpr std::array<std::pair<Case, std::string_view>, 6> table{{
      {Case::active, "active"},
      {Case::failed, "failed"},
      {Case::disabled, "disabled"},
      {Case::temporarilyExpanded, "temporarilyExpanded"},
      {Case::needsApplicationsFolder, "needsApplicationsFolder"},
      {Case::unavailableOnOS, "unavailableOnOS"},
  }};
};

}  // namespace pellora
