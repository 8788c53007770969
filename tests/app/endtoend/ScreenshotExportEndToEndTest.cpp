#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

using testing::ChildProcess;
using testing::TemporaryDirectory;

// The program from its bundle, as a user runs the export on a machine without a desktop: no
// display and no platform chosen, so the real panel and settings views render off screen.
std::optional<ChildProcess::Ending> runExport(const std::filesystem::path& folder) {
  ChildProcess program(PELLORA_BUNDLE_EXECUTABLE, {"--export-screenshots", folder.string()},
                       {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=",
                        // The export ends through exit() with Qt's caches alive.
                        "ASAN_OPTIONS=detect_leaks=0"});
  return program.waitForEnd(60);
}

QImage load(const std::filesystem::path& file) {
  return QImage(QString::fromStdString(file.string()));
}

TEST(ScreenshotExportEndToEndTest, TheProgramRendersItsRealViewsIntoTheFiveImages) {
  TemporaryDirectory output;
  const auto folder = output / "shots";
  const auto ending = runExport(folder);
  ASSERT_TRUE(ending.has_value()) << "the export did not end";
  ASSERT_EQ(*ending, ChildProcess::kSucceeded);

  // Widths are twice the points: the panel's width by density plus 16, and the window mock-up.
  const std::map<std::string, int> widths = {{"app-icon.png", 1024},
                                             {"shot-panel-zh.png", 728},
                                             {"shot-panel-bento.png", 800},
                                             {"shot-panel-en.png", 768},
                                             {"shot-kanban-zh.png", 1704}};
  for (const auto& [name, width] : widths) {
    const QImage image = load(folder / name);
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_EQ(image.width(), width) << name;
    if (name == "app-icon.png") {
      EXPECT_EQ(image.height(), 1024);
      continue;
    }
    if (name == "shot-kanban-zh.png") {
      EXPECT_EQ(image.height(), 1152);
    } else {
      EXPECT_GE(image.height(), 400) << name << ": fitted, at least 200 points";
    }
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1),
          QPoint(image.width() - 1, image.height() - 1)}) {
      EXPECT_EQ(qAlpha(image.pixel(corner)), 0)
          << name << " at " << corner.x() << "," << corner.y();
    }
    // The card itself is drawn: the middle of every card image is opaque.
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255) << name;
  }
}

// Whether the square of `side` points at (left, top) is the same along one axis: a straight
// edge or line, whose pixels fall in pairs at any resolution when it lies on whole points.
bool straight(const QImage& image, int left, int top, int side) {
  bool rowsAlike = true;
  bool columnsAlike = true;
  for (int y = top; y < top + side; ++y) {
    for (int x = left; x < left + side; ++x) {
      rowsAlike = rowsAlike && image.pixel(x, y) == image.pixel(x, top);
      columnsAlike = columnsAlike && image.pixel(x, y) == image.pixel(left, y);
    }
  }
  return rowsAlike || columnsAlike;
}

// Whether every 2 × 2 block of the square is one colour: a drawing at half the resolution,
// doubled.
bool doubled(const QImage& image, int left, int top, int side) {
  for (int y = top; y < top + side; y += 2) {
    for (int x = left; x < left + side; x += 2) {
      const QRgb corner = image.pixel(x, y);
      if (image.pixel(x + 1, y) != corner || image.pixel(x, y + 1) != corner ||
          image.pixel(x + 1, y + 1) != corner) {
        return false;
      }
    }
  }
  return true;
}

// Of the 16 × 16 cells of `image` with detail in both directions (text, icons, round shapes),
// the share that is doubled.
double doubledShare(const QImage& image) {
  constexpr int kCell = 16;
  int detailed = 0;
  int doubledCells = 0;
  for (int top = 0; top + kCell <= image.height(); top += kCell) {
    for (int left = 0; left + kCell <= image.width(); left += kCell) {
      if (!straight(image, left, top, kCell)) {
        ++detailed;
        doubledCells += doubled(image, left, top, kCell);
      }
    }
  }
  return detailed == 0 ? 0 : static_cast<double>(doubledCells) / detailed;
}

// Text, tiles, chips and icons are drawn at the images' own resolution, not at half of it and
// doubled.
TEST(ScreenshotExportEndToEndTest, TheImagesHoldRealDetailAtTwiceThePointSize) {
  TemporaryDirectory output;
  const auto folder = output / "shots";
  const auto ending = runExport(folder);
  ASSERT_EQ(ending, ChildProcess::kSucceeded);
  for (const char* name :
       {"shot-panel-zh.png", "shot-panel-bento.png", "shot-panel-en.png", "shot-kanban-zh.png"}) {
    const QImage image = load(folder / name).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_LT(doubledShare(image), 0.1) << name;
  }
}

TEST(ScreenshotExportEndToEndTest, AFolderThatCannotBeMadeEndsWithStatusOne) {
  TemporaryDirectory output;
  testing::writeFile(output / "file", "x");
  const auto ending = runExport(output / "file/shots");
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(*ending, (ChildProcess::Ending{.exited = true, .status = 1}));
}

}  // namespace
}  // namespace pellora
