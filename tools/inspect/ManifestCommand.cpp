/*
 * Checks a release manifest file the way the update service parses it and prints the decoded
 * release as JSON. The file is read within the service's byte limit, parsed into either an error
 * or release info, and with --current the release is compared against the given running version.
 * Bad usage gives 2; an unreadable file, a bad manifest or an unreadable version gives 1.
 */
#include <ostream>
#include <variant>

#include "core/base/SemanticVersion.h"
#include "core/runtime/FileContents.h"
#include "core/update/AppUpdateService.h"
#include "tools/inspect/InspectCommand.h"

namespace pellora::inspect {
namespace {

constexpr const char* kUsage = "manifest FILE [--current VERSION]";

int runManifest(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  // Accepts exactly FILE, or FILE --current VERSION with the flag second; so --current VERSION
  // FILE is rejected.
  const bool withCurrent = arguments.size() == 3 && arguments[1] == "--current";
  if (arguments.size() != 1 && !withCurrent) {
    err << "usage: pellora-inspect " << kUsage << "\n";
    return 2;
  }
  const auto bytes = FileContents::read(arguments[0], AppUpdateService::manifestMaximumBytes);
  if (!bytes) {
    err << "Cannot read " << arguments[0] << "\n";
    return 1;
  }
  const auto manifest = AppUpdateService::parseManifest(*bytes);
  if (const auto* error = std::get_if<AppUpdateError>(&manifest)) {
    err << error->localizedDescription() << "\n";
    return 1;
  }
  const auto& release = std::get<UpdateReleaseInfo>(manifest);
  std::optional<SemanticVersion> running;
  if (withCurrent) {
    // The update service gives up on a running version it cannot read, as on a bad manifest.
    running = SemanticVersion::parse(arguments[2]);
    if (!running) {
      err << AppUpdateError::invalidManifest().localizedDescription() << "\n";
      return 1;
    }
  }
  out << release.encoded() << "\n";
  if (running) {
    // Only a running version strictly below the release prints available: 1.2.0 against 1.3.0
    // gives available, 1.3.0 against 1.3.0 gives up-to-date.
    out << (*running < *SemanticVersion::parse(release.version) ? "available" : "up-to-date")
        << "\n";
  }
  return 0;
}

}  // namespace

InspectCommand manifestCommand() {
  return {.name = "manifest",
          .usage = kUsage,
          .summary =
              "A release manifest checked as the update service checks it, printed as JSON;\n"
              "      with --current, whether the release is newer than that version.",
          .run = runManifest};
}

}  // namespace pellora::inspect
