#pragma once

#include <optional>
#include <string>

#include "core/update/UpdateReleaseInfo.h"

namespace pellora {

// Where checking, downloading and installing an update stand, as the settings page shows it.
// Only the payload of the state's kind is set; equality compares every payload.
struct UpdateState {
  enum class Kind { idle, checking, upToDate, available, downloading, installing, failed };

  static UpdateState idle() { return {}; }
  static UpdateState checking() { return {Kind::checking}; }
  static UpdateState upToDate(std::string currentVersion);
  static UpdateState available(UpdateReleaseInfo release);
  static UpdateState downloading(UpdateReleaseInfo release, double progress);
  static UpdateState installing(UpdateReleaseInfo release);
  static UpdateState failed(std::string message);

  Kind kind = Kind::idle;
  std::string currentVersion;                // upToDate
  std::optional<UpdateReleaseInfo> release;  // available, downloading, installing
  double progress = 0;                       // downloading, 0 to 1
  std::string message;                       // failed

  bool operator==(const UpdateState& other) const = default;
};

}  // namespace pellora
