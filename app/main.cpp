// Pellora: decides what runs, the screenshot export or the application, and starts it.
#include "app/composition/ApplicationLaunch.h"
#include "app/composition/ExportGraph.h"
#include "app/export/ScreenshotExportCommand.h"
#include "platform/process/ProcessHeap.h"

using namespace pellora;

int main(int argc, char** argv) {
  ProcessHeap::configureForLongRun();
  if (const auto status =
          ScreenshotExportCommand::runIfRequested(argc, argv, ExportGraph::content)) {
    return *status;
  }
  return ApplicationLaunch::run(argc, argv);
}
