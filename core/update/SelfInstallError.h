#pragma once

#include <string>

namespace pellora {

// Why copying the program into the Applications folder failed; `localizedDescription()` is the
// message, in Simplified Chinese whatever the interface language.
class SelfInstallError {
 public:
  enum class Kind { copyFailed, signFailed, notAnAppBundle, launchFailed };

  static SelfInstallError copyFailed(std::string detail) {
    return {Kind::copyFailed, std::move(detail)};
  }
  static SelfInstallError signFailed(std::string detail) {
    return {Kind::signFailed, std::move(detail)};
  }
  static SelfInstallError notAnAppBundle() { return {Kind::notAnAppBundle, {}}; }
  // The installed copy could not be started; this program keeps running.
  static SelfInstallError launchFailed(std::string detail) {
    return {Kind::launchFailed, std::move(detail)};
  }

  Kind kind() const { return kind_; }
  std::string localizedDescription() const;

  bool operator==(const SelfInstallError& other) const = default;

 private:
  SelfInstallError(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}

  Kind kind_;
  std::string detail_;
};

}  // namespace pellora
