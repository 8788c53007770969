#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pellora {

// The shell script that outlives the program: it waits for the old process to end, swaps the
// installed bundle for the staged one, relaunches it and removes itself. The old bundle waits
// beside the new one as "<target>.old-<script's pid>" until the new instance has started, which
// it shows by removing that backup (`UpdateStartupCleanup`). When the new bundle cannot be moved
// into place, cannot be opened or does not start in time, the old one is put back and
// relaunched, so that the user is never left without the program.
class UpdateSwapScript {
 public:
  struct Paths {
    std::filesystem::path staged;       // the verified new bundle
    std::filesystem::path target;       // the installed bundle to replace
    std::filesystem::path stagingRoot;  // removed after a successful swap
    std::filesystem::path script;       // where the script itself is written
    std::filesystem::path openCommand;  // the tool that opens an application bundle
  };

  // How long the new instance has to start, in tenths of a second.
  static constexpr int defaultStartPatienceTenths = 300;

  // The script's text, without a newline after the last line.
  static std::string make(int processIdentifier, const Paths& paths,
                          int startPatienceTenths = defaultStartPatienceTenths);

  // The text in single quotes, each single quote in it written as '\'', so that the shell takes
  // every byte literally.
  static std::string shellQuoted(std::string_view text);
};

}  // namespace pellora
