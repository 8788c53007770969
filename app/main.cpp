// Pellora: decides what runs, the screenshot export or the application, and starts it.
#include <QApplication>

#include "app/composition/ApplicationGraph.h"
#include "app/composition/ExportGraph.h"
#include "app/export/ScreenshotExportCommand.h"
#include "platform/process/ProcessHeap.h"
#include "platform/qt/DesktopColorScheme.h"

using namespace pellora;

int main(int argc, char** argv) {
  ProcessHeap::configureForLongRun();
  if (const auto status =
          ScreenshotExportCommand::runIfRequested(argc, argv, ExportGraph::content)) {
    return *status;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Pellora"));
  // The toolkit of this system does not follow the desktop's dark preference by itself.
  DesktopColorScheme colorScheme(QDBusConnection::sessionBus());
  colorScheme.start();

  ApplicationGraph graph;
  graph.scheduler().post([&graph] { graph.launch(); });
  const int status = QApplication::exec();
  graph.terminate();
  return status;
}
