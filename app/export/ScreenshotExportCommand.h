#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "app/export/ScreenshotExporter.h"

namespace pellora {

// The command-line switch that replaces the interactive run with the screenshot export. The
// program's entry calls `runIfRequested` first thing, before any application object exists.
class ScreenshotExportCommand {
 public:
  static constexpr const char* switchName = "--export-screenshots";
  static constexpr const char* failurePrefix = "Screenshot export failed: ";

  // The folder named after the first "--export-screenshots" among all the arguments (the
  // program path included); nothing when the switch is absent or is the last argument.
  static std::optional<std::filesystem::path> requestedFolder(int argc, const char* const* argv);

  // When the command line asks for the export: starts a widget application on the offscreen
  // platform (unless a platform is chosen), runs the export with the views `makeContent` gives,
  // reports a failure on standard error and returns the exit status, 0 or 1. Nothing, and no
  // side effect, for any other command line. `argc` and `argv` must live as long as the program.
  static std::optional<int> runIfRequested(
      int& argc, char** argv, const std::function<ScreenshotExporter::Content()>& makeContent);
};

}  // namespace pellora
