#pragma once

#include <filesystem>
#include <memory>

#include "app/composition/ViewModelFactory.h"
#include "app/composition/ports/PlatformPorts.h"
#include "app/export/ScreenshotExporter.h"
#include "app/viewmodel/ControlCenterViewModel.h"
#include "core/runtime/MainQueueScheduler.h"

namespace pellora {

// The screenshot export's graph: the inert platform ports (no network client, no signal
// handler, no visibility library) over a scheduler of its own, whose main queue nobody runs, so
// the view models' delayed work never happens. View models are made over them as the program
// makes its own.
//
// Threading: the GUI thread, after the QApplication; the view models must go before the graph.
class ExportGraph {
 public:
  ExportGraph();
  ~ExportGraph();
  ExportGraph(const ExportGraph&) = delete;
  ExportGraph& operator=(const ExportGraph&) = delete;

  // A view model whose layout store works on `layoutFile`.
  std::unique_ptr<ControlCenterViewModel> makeViewModel(const std::filesystem::path& layoutFile);

  PlatformPorts& ports() { return ports_; }
  MainQueueScheduler& scheduler() { return scheduler_; }

  // What the program's export draws with: the real panel and settings views, over view models of
  // a graph of its own. Call it with the QApplication running.
  static ScreenshotExporter::Content content();

 private:
  MainQueueScheduler scheduler_;
  PlatformPorts ports_;
  ViewModelFactory viewModels_;
};

}  // namespace pellora
