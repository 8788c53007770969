/*
 * Tests ScreenshotExporter::exportAll end to end with the sample views. ExportedShots runs one
 * export for the whole suite into a nested folder that does not yet exist. It wraps makeViewModel
 * to record each layout file and whether that file's folder existed at the time. The shared State
 * lives from SetUpTestSuite to TearDownTestSuite, and the tests only read it.
 * ScreenshotExporterTest runs a fresh export in each test, with its own output and temporary
 * folders, to reach the overwrite and failure paths.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/composition/ExportGraph.h"
#include "app/export/ScreenshotExporter.h"
#include "core/l10n/L10n.h"
#include "support/TemporaryDirectory.h"
#include "tests/app/export/probe/SampleViews.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;
using testing::SeenModel;
using testing::TemporaryDirectory;

// The five outputs in alphabetical order; comparisons with namesIn rely on this order.
const std::vector<std::string> kFiles = {"app-icon.png", "shot-kanban-zh.png",
                                         "shot-panel-bento.png", "shot-panel-en.png",
                                         "shot-panel-zh.png"};

// Gives a null image when the file is missing or does not decode, which the tests use as their
// failure signal.
QImage load(const fs::path& file) {
  return QImage(QString::fromStdString(file.string()));
}

// Scratch folders are recognised only by the "VantrelShot-" prefix of their names.
std::vector<std::string> scratchFoldersIn(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& name : testing::namesIn(folder)) {
    if (name.rfind("VantrelShot-", 0) == 0) {
      found.push_back(name);
    }
  }
  return found;
}

// One export into a fresh folder, shared by the tests that only look at its result.
class ExportedShots : public ::testing::Test {
 protected:
  // The lambda captures nothing and reaches the recorders through the static state_. The error is
  // stored rather than asserted, so each test reports on it.
  static void SetUpTestSuite() {
    state_ = new State;
    auto content = testing::sampleContent(&state_->seen);
    content.temporaryFolder = state_->temporary.path();
    content.makeViewModel = [](const fs::path& layoutFile) {
      state_->layoutFiles.push_back(layoutFile);
      state_->scratchExisted.push_back(fs::is_directory(layoutFile.parent_path()));
      return state_->graph.makeViewModel(layoutFile);
    };
    // Neither "a" nor "b" exists under the output folder yet, so the export must create both
    // levels.
    state_->error = ScreenshotExporter::exportAll(state_->output.path() / "a/b", content);
  }
  static void TearDownTestSuite() { delete state_; }

  static fs::path output() { return state_->output.path() / "a/b"; }

  // Owns everything the suite shares; seen is filled by the sample views through the pointer
  // handed to sampleContent.
  struct State {
    TemporaryDirectory output;
    TemporaryDirectory temporary;
    ExportGraph graph;
    std::vector<SeenModel> seen;
    std::vector<fs::path> layoutFiles;
    std::vector<bool> scratchExisted;
    std::optional<ScreenshotExportError> error;
  };
  static State* state_;
};

ExportedShots::State* ExportedShots::state_ = nullptr;

// Panel widths are the point widths 348, 384 and 368 plus 8 points at each side, doubled; zh gives
// 2 * 364 = 728. Every panel has the same height: header plus 20 rows plus 16, doubled.
TEST_F(ExportedShots, WritesTheFiveFilesAtTwiceTheirPointSize) {
  ASSERT_EQ(state_->error, std::nullopt);
  EXPECT_EQ(testing::namesIn(output()), kFiles);
  // Heights of the panels follow the sample view: 40 + 24 per item, less what is cut away.
  const int panelHeight =
      2 * (testing::SamplePanelView::kHeader + testing::SamplePanelView::kRow * 20 + 2 * 8);
  const std::map<std::string, QSize> sizes = {
      {"app-icon.png", {1024, 1024}},
      {"shot-panel-zh.png", {2 * (348 + 16), panelHeight}},
      {"shot-panel-bento.png", {2 * (384 + 16), panelHeight}},
      {"shot-panel-en.png", {2 * (368 + 16), panelHeight}},
      {"shot-kanban-zh.png", {2 * 852, 2 * 576}},
  };
  for (const auto& [file, size] : sizes) {
    EXPECT_EQ(load(output() / file).size(), size) << file;
  }
}

// All four corners must be fully transparent and the centre fully opaque, for the panels and the
// board alike.
TEST_F(ExportedShots, LeavesTheCornersOfTheCardImagesFullyTransparent) {
  for (const std::string file :
       {"shot-panel-zh.png", "shot-panel-bento.png", "shot-panel-en.png", "shot-kanban-zh.png"}) {
    const QImage image = load(output() / file);
    ASSERT_FALSE(image.isNull()) << file;
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
      EXPECT_EQ(qAlpha(image.pixel(corner)), 0)
          << file << " at " << corner.x() << "," << corner.y();
    }
    // Inside the 8-point border, just off the rounded corner of the card or window.
    EXPECT_EQ(qAlpha(image.pixel(17, 17)), 0) << file;
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255) << file;
  }
}

// Entries 0 to 2 are the panels in export order and entry 3 is the board. The footers are first
// checked to differ, so matching a footer really proves the language.
TEST_F(ExportedShots, ShowsEachImageInTheLanguageDensityAndTabOfItsRow) {
  ASSERT_EQ(state_->seen.size(), 4u);
  const L10n chinese(ResolvedLanguage::zhHans);
  const L10n english(ResolvedLanguage::en);
  ASSERT_NE(chinese.footerSettings(), english.footerSettings());
  struct Row {
    AppLanguage language;
    std::string footer;
    PanelDensityMode density;
    double width;
  };
  const std::vector<Row> panels = {
      {AppLanguage::zhHans, chinese.footerSettings(), PanelDensityMode::miniIcons, 348},
      {AppLanguage::zhHans, chinese.footerSettings(), PanelDensityMode::standard, 384},
      {AppLanguage::en, english.footerSettings(), PanelDensityMode::compact, 368},
  };
  for (std::size_t index = 0; index < panels.size(); ++index) {
    const SeenModel& seen = state_->seen[index];
    EXPECT_EQ(seen.language, panels[index].language) << index;
    EXPECT_EQ(seen.footerText, panels[index].footer) << index;
    EXPECT_EQ(seen.density, panels[index].density) << index;
    EXPECT_EQ(seen.preferredPanelWidth, panels[index].width) << index;
  }
  const SeenModel& board = state_->seen[3];
  EXPECT_EQ(board.language, AppLanguage::zhHans);
  EXPECT_EQ(board.boardTitle, chinese.tabKanban());
  EXPECT_EQ(board.tab, SettingsTab::apps);
}

// Each of the four view models must hold all 20 items and the same icons as a freshly built
// fixture, compared by value.
TEST_F(ExportedShots, FillsEveryViewModelWithTheSamplesAndTheirSyntheticIcons) {
  const auto fixture = ScreenshotExporter::buildCuratedPublicFixture();
  ASSERT_EQ(state_->seen.size(), 4u);
  for (const SeenModel& seen : state_->seen) {
    EXPECT_EQ(seen.itemCount, 20u);
    ASSERT_EQ(seen.icons.size(), fixture.icons.size());
    for (const auto& [bundleID, icon] : fixture.icons) {
      ASSERT_TRUE(seen.icons.at(bundleID)) << bundleID;
      EXPECT_EQ(*seen.icons.at(bundleID), *icon) << bundleID;
    }
  }
}

// All four layout files share one folder, named with the scratch prefix and placed directly under
// the temporary folder. That folder existed whenever a view model was made and is gone once the
// export returns.
TEST_F(ExportedShots, WorksInAScratchFolderThatIsGoneAfterwards) {
  ASSERT_EQ(state_->layoutFiles.size(), 4u);
  for (std::size_t index = 0; index < state_->layoutFiles.size(); ++index) {
    const fs::path& file = state_->layoutFiles[index];
    EXPECT_EQ(file.filename(), "layout.json");
    EXPECT_EQ(file.parent_path().parent_path(), state_->temporary.path());
    EXPECT_EQ(file.parent_path().filename().string().rfind("VantrelShot-", 0), 0u);
    EXPECT_EQ(file.parent_path(), state_->layoutFiles.front().parent_path());
    EXPECT_TRUE(state_->scratchExisted[index]);
  }
  EXPECT_EQ(scratchFoldersIn(state_->temporary.path()), std::vector<std::string>{});
}

class ScreenshotExporterTest : public ::testing::Test {
 protected:
  // Sample content pointed at this test's own temporary folder, so scratch folders can be counted
  // there.
  ScreenshotExporter::Content content() {
    auto sample = testing::sampleContent();
    sample.temporaryFolder = temporary.path();
    return sample;
  }

  TemporaryDirectory output;
  TemporaryDirectory temporary;
};

// Each output is replaced with text between the runs. The second run must overwrite every file,
// and all five must decode again.
TEST_F(ScreenshotExporterTest, ASecondRunOverwritesTheFiles) {
  ASSERT_EQ(ScreenshotExporter::exportAll(output.path(), content()), std::nullopt);
  for (const auto& file : kFiles) {
    testing::writeFile(output / file, "not an image");
  }
  ASSERT_EQ(ScreenshotExporter::exportAll(output.path(), content()), std::nullopt);
  EXPECT_EQ(testing::namesIn(output.path()), kFiles);
  for (const auto& file : kFiles) {
    EXPECT_FALSE(load(output / file).isNull()) << file;
  }
}

// The error names the unreachable path, and the temporary folder stays empty, showing the failure
// comes before any scratch folder is made.
TEST_F(ScreenshotExporterTest, AFolderUnderARegularFileFailsBeforeAnythingIsMade) {
  testing::writeFile(output / "file", "x");
  const auto error = ScreenshotExporter::exportAll(output / "file/shots", content());
  ASSERT_TRUE(error);
  EXPECT_NE(error->localizedDescription.find("file/shots"), std::string::npos)
      << error->localizedDescription;
  EXPECT_EQ(testing::namesIn(temporary.path()), std::vector<std::string>{});
}

// The files that exist and those that don't show the writing order: the app icon and the zh panel
// come before the bento panel, and the en panel and board never get written. The scratch folder is
// removed on this failure too.
TEST_F(ScreenshotExporterTest, AFileThatCannotBeWrittenStopsTheExportAndTheScratchFolderGoes) {
  // A non-empty folder where the third image belongs cannot be replaced by a file.
  testing::writeFile(output / "shot-panel-bento.png/keep", "x");
  const auto error = ScreenshotExporter::exportAll(output.path(), content());
  ASSERT_TRUE(error);
  EXPECT_NE(error->localizedDescription.find("shot-panel-bento.png"), std::string::npos)
      << error->localizedDescription;
  EXPECT_FALSE(load(output / "app-icon.png").isNull());
  EXPECT_FALSE(load(output / "shot-panel-zh.png").isNull());
  EXPECT_FALSE(fs::exists(output / "shot-panel-en.png"));
  EXPECT_FALSE(fs::exists(output / "shot-kanban-zh.png"));
  EXPECT_EQ(scratchFoldersIn(temporary.path()), std::vector<std::string>{});
}

// Without a settings view the export returns missingView and creates nothing in either folder.
TEST_F(ScreenshotExporterTest, WithoutViewsNothingIsDrawn) {
  auto missing = content();
  missing.makeSettingsView = nullptr;
  const auto error = ScreenshotExporter::exportAll(output.path(), missing);
  EXPECT_EQ(error, ScreenshotExportError::missingView());
  EXPECT_EQ(testing::namesIn(output.path()), std::vector<std::string>{});
  EXPECT_EQ(testing::namesIn(temporary.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace pellora
