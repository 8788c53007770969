#pragma once

#include <string>
#include <utility>

namespace pellora {

// Where a reveal session stands. Every phase but `idle` names the bundle the session is for;
// two phases are equal when both the kind and the bundle match.
class RevealSessionPhase {
 public:
  enum class Kind { idle, lifting, pressing, watching };

  RevealSessionPhase() = default;  // idle
  static RevealSessionPhase idle() { return {}; }
  static RevealSessionPhase lifting(std::string bundleID) {
    return {Kind::lifting, std::move(bundleID)};
  }
  static RevealSessionPhase pressing(std::string bundleID) {
    return {Kind::pressing, std::move(bundleID)};
  }
  static RevealSessionPhase watching(std::string bundleID) {
    return {Kind::watching, std::move(bundleID)};
  }

  Kind kind() const { return kind_; }
  // Empty for `idle`.
  const std::string& bundleID() const { return bundleID_; }

  bool operator==(const RevealSessionPhase&) const = default;

 private:
  RevealSessionPhase(Kind kind, std::string bundleID)
      : kind_(kind), bundleID_(std::move(bundleID)) {}

  Kind kind_ = Kind::idle;
  std::string bundleID_;
};

}  // namespace pellora
