// The panel's first paint with 20, 100 and 300 menu bar applications: building the view from
// the view model, laying it out and painting it at twice its size off screen, as the panel does
// when it opens (target: 100 items within 16 ms in a release build). A second benchmark
// repaints an already laid out panel, and a third moves the hover from tile to tile.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/viewmodel/ControlCenterViewModel.h"
#include "app/viewmodel/PanelHoverState.h"
#include "app/views/kit/HeadlessRender.h"
#include "app/views/motion/Motion.h"
#include "app/views/panel/ControlCenterPanelView.h"
#include "core/discovery/MenuBarAgentPlistReader.h"
#include "fakes/FakeViewModelPorts.h"

namespace pellora {
namespace {

void ensureApplication() {
  static int argc = 1;
  static char name[] = "pellora_panel_benchmark";
  static char* argv[] = {name, nullptr};
  if (!qApp) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    new QApplication(argc, argv);
    Motion::setAnimationsEnabled(false);
  }
}

IconImage icon(int index) {
  constexpr int kSide = IconBitmap::kPixelSize;
  IconBitmap bitmap = IconBitmap::transparent(kSide);
  bitmap.pointSize = IconBitmap::kPointSize;
  const QRgb colour = QColor::fromHsv((index * 47) % 360, 170, 230).rgba();
  std::fill(bitmap.argbPremultiplied.begin(), bitmap.argbPremultiplied.end(), colour);
  return std::make_shared<const IconBitmap>(std::move(bitmap));
}

// A view model over fakes of every port holding `count` applications of every placement, most
// of them running, as the screenshot export loads its samples.
class World {
 public:
  explicit World(int count) {
    std::vector<MenuBarAppItem> items;
    std::map<std::string, IconImage> icons;
    for (int index = 0; index < count; ++index) {
      MenuBarAppItem item{.bundleIdentifier = "com.example.app" + std::to_string(index),
                          .displayName = "App " + std::to_string(index),
                          .isRunning = index % 5 != 4,
                          .placement = index % 9 == 0   ? ItemPlacement::largeCard
                                       : index % 8 == 7 ? ItemPlacement::pinnedTopBar
                                                        : ItemPlacement::circleButton,
                          .sortOrder = index};
      icons.emplace(item.bundleIdentifier, icon(index));
      items.push_back(std::move(item));
    }
    model_ = std::make_unique<ControlCenterViewModel>(ports_.services());
    model_->loadPreviewFixture(std::move(items), std::move(icons), AppLanguage::en);
    model_->setDensityMode(PanelDensityMode::standard);
  }

  ~World() {
    model_.reset();
    ports_.scheduler.runUntilIdle();
    MenuBarAgentPlistReader::metadataCache().removeAll();
  }

  ControlCenterViewModel& model() { return *model_; }
  PanelHoverState hover;

 private:
  testing::FakeViewModelPorts ports_;
  std::unique_ptr<ControlCenterViewModel> model_;
};

void BM_PanelFirstPaint(benchmark::State& state) {
  ensureApplication();
  World world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ControlCenterPanelView panel(world.model(), &world.hover, true);
    HeadlessRender::prepare(panel, panel.sizeHint());
    const QImage image = HeadlessRender::render(panel);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["items"] = static_cast<double>(world.model().items().size());
}
BENCHMARK(BM_PanelFirstPaint)->Arg(20)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_PanelRepaint(benchmark::State& state) {
  ensureApplication();
  World world(static_cast<int>(state.range(0)));
  ControlCenterPanelView panel(world.model(), &world.hover, true);
  HeadlessRender::prepare(panel, panel.sizeHint());
  for (auto _ : state) {
    const QImage image = HeadlessRender::render(panel);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PanelRepaint)->Arg(20)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_PanelHoverMove(benchmark::State& state) {
  ensureApplication();
  World world(static_cast<int>(state.range(0)));
  ControlCenterPanelView panel(world.model(), &world.hover, true);
  HeadlessRender::prepare(panel, panel.sizeHint());
  const auto items = world.model().circleButtonItems();
  std::size_t next = 0;
  for (auto _ : state) {
    world.hover.hoveredBundleID.set(items[next++ % items.size()].bundleIdentifier);
  }
}
BENCHMARK(BM_PanelHoverMove)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pellora
