/*
 * Looks for the export switch on the command line. When it is present, the whole export runs
 * inside its own QApplication and the call returns an exit status. Any other command line returns
 * nothing and changes nothing.
 */
#include "app/export/ScreenshotExportCommand.h"

#include <QApplication>

#include <iostream>
#include <string_view>

namespace pellora {

std::optional<std::filesystem::path> ScreenshotExportCommand::requestedFolder(
    int argc, const char* const* argv) {
  // The scan includes argv[0], and the first match decides: a trailing switch yields nothing even
  // if an earlier argument looked like a folder.
  for (int index = 0; index < argc; ++index) {
    if (std::string_view(argv[index]) == switchName) {
      if (index + 1 < argc) {
        return std::filesystem::path(argv[index + 1]);
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<int> ScreenshotExportCommand::runIfRequested(
    int& argc, char** argv, const std::function<ScreenshotExporter::Content()>& makeContent) {
  const auto folder = requestedFolder(argc, argv);
  if (!folder) {
    return std::nullopt;
  }
  // Nothing is shown in this mode, so no desktop is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // The application is created before `makeContent` runs, because the view factories build
  // widgets.
  QApplication application(argc, argv);
  const auto error = ScreenshotExporter::exportAll(*folder, makeContent());
  if (error) {
    std::cerr << failurePrefix << error->localizedDescription << std::endl;
    return 1;
  }
  return 0;
}

}  // namespace pellora
