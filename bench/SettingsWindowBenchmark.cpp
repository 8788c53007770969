// The settings window: showing the window after it was rendered in advance (target: 16 ms), and
// the icon board with 20, 100 and 300 cards, built once and in one live reorder step of a drag
// (target at 300 cards: 4 ms per step). Runs on the offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/viewmodel/ControlCenterViewModel.h"
#include "app/views/board/KanbanAppCard.h"
#include "app/views/board/KanbanBoardPage.h"
#include "app/views/settings/BorderlessSettingsWindow.h"
#include "app/views/settings/SettingsWindowController.h"
#include "app/views/settings/SettingsWindowView.h"
#include "core/discovery/MenuBarAgentPlistReader.h"
#include "fakes/FakeViewModelPorts.h"
#include "support/MenuBarAgentPlistWriter.h"

namespace pellora {
namespace {

std::string identifier(int index) {
  return "com.example.app" + std::to_string(index);
}

// Running menu bar applications in front of a view model over fakes of every port; every
// fifth is pinned, every seventh hidden, the rest in the panel.
class World {
 public:
  explicit World(int applications) {
    std::vector<std::pair<std::string, std::int64_t>> positions;
    UserLayoutConfig layout;
    for (int index = 0; index < applications; ++index) {
      positions.emplace_back("status:" + identifier(index), index);
      ports_.install(identifier(index), "App " + std::to_string(index));
      ports_.runAccessory(100 + index, identifier(index), "App " + std::to_string(index));
      layout.placements[identifier(index)] = index % 5 == 0   ? ItemPlacement::pinnedTopBar
                                             : index % 7 == 0 ? ItemPlacement::hidden
                                                              : ItemPlacement::circleButton;
    }
    testing::writeMenuBarAgentPlist(ports_.preferencesFile, positions);
    std::filesystem::create_directories(ports_.layoutFile.parent_path());
    std::ofstream(ports_.layoutFile) << layout.encoded();
    ports_.accessibility.setTrusted(false);
    ports_.accessibility.setRecordsRequests(false);
    model_ = std::make_unique<ControlCenterViewModel>(ports_.services());
    model_->refreshAll(false);
    ports_.scheduler.runUntilIdle();
  }

  ~World() {
    model_.reset();
    ports_.scheduler.runUntilIdle();
    MenuBarAgentPlistReader::metadataCache().removeAll();
  }

  ControlCenterViewModel& model() { return *model_; }
  Scheduler& scheduler() { return ports_.scheduler; }

 private:
  testing::FakeViewModelPorts ports_;
  std::unique_ptr<ControlCenterViewModel> model_;
};

QApplication& application() {
  static int argc = 1;
  static char name[] = "pellora_settings_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // Never destroyed: tearing Qt down among the other static objects at exit crashes it.
  static auto* const app = new QApplication(argc, argv);
  return *app;
}

// Showing the window that `prewarm` already built, then hiding it again (not timed).
void BM_ShowPrewarmedWindow(benchmark::State& state) {
  application();
  World world(static_cast<int>(state.range(0)));
  SettingsWindowController controller(world.model(), world.scheduler());
  controller.prewarm();
  for (auto _ : state) {
    controller.show(SettingsTab::apps);
    QApplication::processEvents();
    state.PauseTiming();
    controller.close();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShowPrewarmedWindow)->Arg(20)->Arg(300)->Unit(benchmark::kMillisecond);

// Building the board with every card and laying it out.
void BM_BuildBoard(benchmark::State& state) {
  application();
  World world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    KanbanBoardPage board(world.model());
    board.resize(627, 600);
    QApplication::processEvents();
    benchmark::DoNotOptimize(board.card(identifier(1)));
  }
}
BENCHMARK(BM_BuildBoard)->Arg(20)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

// One live reorder step: the dragged card enters another card of the panel zone, the board
// follows the new order. Alternates between two targets so that every step moves the card.
void BM_LiveReorderStep(benchmark::State& state) {
  application();
  World world(static_cast<int>(state.range(0)));
  KanbanBoardPage board(world.model());
  board.resize(627, 600);
  board.show();
  QApplication::processEvents();
  KanbanAppCard* dragged = board.card(identifier(1));
  std::unique_ptr<QMimeData> data(dragged->makeDragData());
  dragged->beginDrag();
  KanbanAppCard* targets[] = {board.card(identifier(2)), board.card(identifier(3))};
  int step = 0;
  for (auto _ : state) {
    KanbanAppCard* target = targets[step++ % 2];
    QDragEnterEvent event(target->rect().center(), Qt::MoveAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  KanbanAppCard::endDrag(world.model().board(), identifier(1));
}
BENCHMARK(BM_LiveReorderStep)->Arg(20)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pellora
