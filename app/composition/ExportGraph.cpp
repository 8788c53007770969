/*
 * Builds the inert graph that the screenshot export draws over and hands it out as view factories.
 * `content` makes one shared graph held only by the `makeViewModel` closure, so the graph lives as
 * long as copies of that closure do. The view factories use no graph state.
 */
#include "app/composition/ExportGraph.h"

#include "app/views/panel/ControlCenterPanelView.h"
#include "app/views/settings/SettingsWindowView.h"

namespace pellora {
namespace {

// The export has no background work worth more threads.
constexpr std::size_t kWorkerCount = 2;

}  // namespace

ExportGraph::ExportGraph()
    : scheduler_(kWorkerCount),
      ports_(PlatformPorts::Profile::inert, scheduler_),
      viewModels_(ports_, ports_.terminationSignals()) {}

ExportGraph::~ExportGraph() = default;

std::unique_ptr<ControlCenterViewModel> ExportGraph::makeViewModel(
    const std::filesystem::path& layoutFile) {
  return viewModels_.make(layoutFile);
}

ScreenshotExporter::Content ExportGraph::content() {
  auto graph = std::make_shared<ExportGraph>();
  return {.makePanelView = [](ControlCenterViewModel& viewModel) -> QWidget* {
            // Unlike the running program's panel, this one gets no hover state and `true` as the
            // third argument.
            return new ControlCenterPanelView(viewModel, nullptr, true);
          },
          .makeSettingsView = [](ControlCenterViewModel& viewModel) -> QWidget* {
            return new SettingsWindowView(viewModel);
          },
          .makeViewModel =
              [graph](const std::filesystem::path& layoutFile) {
                return graph->makeViewModel(layoutFile);
              }};
}

}  // namespace pellora
