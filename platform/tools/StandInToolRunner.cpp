/*
 * Handles the program's calls to platform tools in-process. run maps ditto to ZipExtractor,
 * codesign to AdHocCodeSigner and xattr to a no-op. launchDetached turns "open -n" into
 * BundleLauncher and spawns any other tool directly, and commandForScripts replaces open with the
 * configured program. Results mimic a tool's exit: 0 on success, 1 with a "tool: reason" line on
 * failure, and 2 with a usage line on bad arguments.
 */
#include "platform/tools/StandInToolRunner.h"

#include <algorithm>

#include "core/ports/PlatformTools.h"
#include "platform/process/DetachedProcess.h"
#include "platform/tools/AdHocCodeSigner.h"
#include "platform/tools/BundleLauncher.h"
#include "platform/tools/ZipExtractor.h"

namespace pellora {
namespace {

using Arguments = std::vector<std::string>;

ToolRunner::Result outcome(const std::optional<std::string>& failure, const char* tool) {
  if (!failure) {
    return {};
  }
  return {.exitStatus = 1, .standardError = std::string(tool) + ": " + *failure + "\n"};
}

ToolRunner::Result usage(const char* text) {
  return {.exitStatus = 2, .standardError = std::string("usage: ") + text + "\n"};
}

bool has(const Arguments& arguments, const char* option) {
  return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
}

// "ditto -x -k ARCHIVE FOLDER"
ToolRunner::Result ditto(const Arguments& arguments) {
  // Only the exact four-argument form is accepted; any other order of flags gets the usage text.
  if (arguments.size() != 4 || arguments[0] != "-x" || arguments[1] != "-k") {
    return usage("ditto -x -k ARCHIVE FOLDER");
  }
  return outcome(ZipExtractor::extract(arguments[2], arguments[3]), "ditto");
}

// "codesign --force --deep --sign - BUNDLE" or "codesign --verify --deep --strict BUNDLE"
ToolRunner::Result codesign(const Arguments& arguments) {
  if (arguments.empty()) {
    return usage("codesign --sign - BUNDLE | codesign --verify BUNDLE");
  }
  // The bundle is always the last argument, whatever options come before it.
  const std::filesystem::path bundle = arguments.back();
  if (has(arguments, "--verify")) {
    return outcome(AdHocCodeSigner::verify(bundle), "codesign");
  }
  const auto identity = std::find(arguments.begin(), arguments.end(), "--sign");
  // "--sign" must be followed by "-" and one more argument. For "--force --deep --sign - B" the
  // distance from "--sign" to the end is 3, which passes. "--sign -" alone gives 2 and gets the
  // usage text, as does a missing "--sign", whose distance is 0.
  if (arguments.end() - identity < 3 || *(identity + 1) != "-") {
    return usage("codesign --sign - BUNDLE (only ad-hoc signing is available)");
  }
  return outcome(AdHocCodeSigner::sign(bundle), "codesign");
}

}  // namespace

StandInToolRunner::StandInToolRunner(Path openProgram) : openProgram_(std::move(openProgram)) {}

std::variant<ToolRunner::Result, PlatformError> StandInToolRunner::run(const Path& tool,
                                                                       const Arguments& arguments) {
  if (tool == PlatformTools::ditto) {
    return ditto(arguments);
  }
  if (tool == PlatformTools::codesign) {
    return codesign(arguments);
  }
  if (tool == PlatformTools::xattr) {
    return Result{};  // files here carry no quarantine mark
  }
  // Any other tool cannot be run and waited for here.
  return PlatformError{"Cannot run " + tool.string() + " and wait for it on this system"};
}

std::optional<PlatformError> StandInToolRunner::launchDetached(const Path& tool,
                                                               const Arguments& arguments) {
  if (tool == PlatformTools::open) {
    if (arguments.size() != 2 || arguments[0] != "-n") {
      return PlatformError{"usage: open -n BUNDLE"};
    }
    return BundleLauncher::openNewInstance(arguments[1]);
  }
  return DetachedProcess::spawn(tool, arguments);
}

ToolRunner::Path StandInToolRunner::commandForScripts(const Path& tool) const {
  // Scripts run outside this process, so open is replaced by openProgram_; every other tool is
  // used as it stands.
  return tool == PlatformTools::open ? openProgram_ : tool;
}

}  // namespace pellora
