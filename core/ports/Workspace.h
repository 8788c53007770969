#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ports/RunningApplication.h"

namespace pellora {

// The platform's view of applications: what runs, where applications are installed, and opening
// locations and applications.
//
// Threading: every member may be called from any thread, concurrently. Lists are snapshots.
class Workspace {
 public:
  virtual ~Workspace() = default;

  // Every running application of the current user, in the platform's order (launch order).
  virtual std::vector<std::shared_ptr<RunningApplication>> runningApplications() const = 0;
  // The running instances of the application with this identifier, in the same order, terminated
  // ones included.
  virtual std::vector<std::shared_ptr<RunningApplication>> runningApplicationsWithBundleIdentifier(
      std::string_view bundleIdentifier) const = 0;
  // This program; never null.
  virtual std::shared_ptr<RunningApplication> currentApplication() const = 0;
  // The preferred installed copy of the application with this identifier, or nothing.
  virtual std::optional<std::filesystem::path> urlForApplication(
      std::string_view bundleIdentifier) const = 0;
  // Opens a location (a settings page, a file) with its handler; false when nothing opened it.
  virtual bool openURL(const std::string& url) = 0;
  // Opens the application bundle at `applicationURL`: launches it, or, when an instance from that
  // bundle runs already, uses that one; with `activates` it is brought forward. Returns once the
  // request is made; false when the application could not be opened.
  virtual bool openApplication(const std::filesystem::path& applicationURL, bool activates) = 0;
};

}  // namespace pellora
