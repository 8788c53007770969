#pragma once

#include "core/ports/ToolRunner.h"

namespace pellora {

// The system's tools on this platform. The macOS tools are played in-process by stand-ins:
// "ditto -x -k" unpacks with `ZipExtractor`, "codesign" seals and verifies with
// `AdHocCodeSigner`, "xattr" has no quarantine mark to remove, "open -n" starts a bundle through
// `BundleLauncher`. Every other tool ("/bin/sh") is the real program.
class StandInToolRunner final : public ToolRunner {
 public:
  // `openProgram`: the program scripts run to open a bundle ("pellora-open", built with this
  // project), since this system has no "/usr/bin/open" of the expected kind.
  explicit StandInToolRunner(Path openProgram);

  std::variant<Result, PlatformError> run(const Path& tool,
                                          const std::vector<std::string>& arguments) override;
  std::optional<PlatformError> launchDetached(const Path& tool,
                                              const std::vector<std::string>& arguments) override;
  Path commandForScripts(const Path& tool) const override;

 private:
  Path openProgram_;
};

}  // namespace pellora
