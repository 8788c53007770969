#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/ports/ActivationPolicy.h"

namespace pellora {

// One running application as the platform lists it.
//
// Threading: every member may be called from any thread, concurrently. The identity properties
// (identifier, location, name, policy, process identifier) are fixed when the object is made;
// `isTerminated` and `isActive` are read live on every call. The identity properties are returned
// by reference, valid as long as the object: listing every application on each refresh would
// otherwise copy every text and path.
class RunningApplication {
 public:
  virtual ~RunningApplication() = default;

  virtual bool isTerminated() const = 0;
  virtual const std::optional<std::string>& bundleIdentifier() const = 0;
  // The application bundle the process runs from, if it runs from one.
  virtual const std::optional<std::filesystem::path>& bundleURL() const = 0;
  virtual const std::optional<std::string>& localizedName() const = 0;
  virtual ActivationPolicy activationPolicy() const = 0;
  virtual std::int32_t processIdentifier() const = 0;
  // Whether it is the frontmost application.
  virtual bool isActive() const = 0;

  // Brings the application forward with all its windows; false when that was not possible.
  virtual bool activate() = 0;
  // Asks the application to quit normally; false when the request could not be delivered.
  virtual bool terminate() = 0;
};

}  // namespace pellora
