/*
 * Writes the export's five images. `exportAll` makes the target folder, chooses a temporary base
 * and creates a uniquely named scratch folder whose removal is tied to a ScratchLayoutFolder. It
 * then hands off to ShotWriter, which writes the icon, three panel shots and one board shot in
 * that order, stopping at the first error. Every shot uses a new view model on the scratch layout
 * file, filled from one fixture built per run. Each renderer returns bytes or an error, and
 * `writePNG` either forwards that error or saves the bytes as a whole file.
 */
#include "app/export/ScreenshotExporter.h"

#include <QSaveFile>
#include <QWidget>

#include <array>
#include <iostream>
#include <string_view>
#include <system_error>

#include "app/export/AppearanceOverride.h"
#include "app/export/KanbanWindowOverlayRender.h"
#include "app/export/PanelOverlayRender.h"
#include "core/runtime/RandomUUID.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAppIconFile = "app-icon.png";
constexpr std::string_view kKanbanFile = "shot-kanban-zh.png";
// Followed by a fresh random id on each export, so exports sharing a temporary folder never share
// a scratch folder.
constexpr std::string_view kScratchFolderPrefix = "VantrelShot-";
constexpr std::string_view kScratchLayoutFile = "layout.json";

struct PanelShot {
  std::string_view fileName;
  AppLanguage language;
  PanelDensityMode density;
};
// One row per panel image; these three, the icon and the board make the five files the summary
// counts.
constexpr std::array<PanelShot, 3> kPanelShots{{
    {"shot-panel-zh.png", AppLanguage::zhHans, PanelDensityMode::miniIcons},
    {"shot-panel-bento.png", AppLanguage::zhHans, PanelDensityMode::standard},
    {"shot-panel-en.png", AppLanguage::en, PanelDensityMode::compact},
}};
constexpr AppLanguage kKanbanLanguage = AppLanguage::zhHans;

// The layout file the sample view models write to, in a folder of its own under the temporary
// folder; the folder goes with this object, whatever ended the export.
class ScratchLayoutFolder {
 public:
  explicit ScratchLayoutFolder(fs::path folder) : folder_(std::move(folder)) {}
  // A destructor cannot report a failure, so removal errors are dropped and the folder may remain.
  ~ScratchLayoutFolder() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  ScratchLayoutFolder(const ScratchLayoutFolder&) = delete;
  ScratchLayoutFolder& operator=(const ScratchLayoutFolder&) = delete;

  fs::path layoutFile() const { return folder_ / kScratchLayoutFile; }

 private:
  fs::path folder_;
};

// For example, "Could not create the folder" with path /out gives `Could not create the folder
// "/out": ` followed by the system's message.
std::string describe(std::string_view action, const fs::path& path, const std::error_code& error) {
  return std::string(action) + " \"" + path.string() + "\": " + error.message();
}

std::optional<ScreenshotExportError> createFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  // Catches the case where the call reports no error but the path is something other than a
  // directory, such as an existing regular file.
  if (!error && !fs::is_directory(folder, error)) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  if (error) {
    return ScreenshotExportError::fileSystem(
        describe("Could not create the folder", folder, error));
  }
  return std::nullopt;
}

// A chosen folder is returned as is, without checking that it exists.
std::variant<fs::path, ScreenshotExportError> temporaryFolder(const fs::path& chosen) {
  if (!chosen.empty()) {
    return chosen;
  }
  std::error_code error;
  fs::path folder = fs::temp_directory_path(error);
  if (error) {
    return ScreenshotExportError::fileSystem("No temporary folder: " + error.message());
  }
  return folder;
}

std::optional<ScreenshotExportError> writePNG(const ScreenshotExporter::PNGResult& png,
                                              const fs::path& file) {
  // A rendering error is passed through unchanged, so the caller sees the encoding failure rather
  // than a file error.
  if (const auto* error = std::get_if<ScreenshotExportError>(&png)) {
    return *error;
  }
  // Replaced as a whole, so that an earlier image is never left half overwritten; a new file gets
  // the usual permissions.
  QSaveFile output(QString::fromStdString(file.string()));
  // The variant holds bytes here, because the error case returned above.
  const QByteArray& bytes = std::get<QByteArray>(png);
  // A short write is caught by comparing the byte count. If any step fails, `commit` is not
  // reached.
  if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() ||
      !output.commit()) {
    return ScreenshotExportError::fileSystem("Could not write \"" + file.string() +
                                             "\": " + output.errorString().toStdString());
  }
  return std::nullopt;
}

// Draws the five images; the caller owns the scratch folder.
class ShotWriter {
 public:
  // Holds only references, so it must not outlive the arguments of `exportAll`.
  ShotWriter(const fs::path& folder, const fs::path& layoutFile,
             const ScreenshotExporter::Content& content)
      : folder_(folder), layoutFile_(layoutFile), content_(content) {}

  std::optional<ScreenshotExportError> writeAll() {
    // All three factories are checked before any image is drawn, so a missing one writes no image.
    if (!content_.makePanelView || !content_.makeSettingsView || !content_.makeViewModel) {
      return ScreenshotExportError::missingView();
    }
    // Built once and loaded into all four view models.
    fixture_ = ScreenshotExporter::buildCuratedPublicFixture();
    if (auto error = writePNG(ScreenshotExporter::renderAppIconPNG(ScreenshotExporter::appIconSize),
                              folder_ / kAppIconFile)) {
      return error;
    }
    for (const PanelShot& shot : kPanelShots) {
      if (auto error = writePanel(shot)) {
        return error;
      }
    }
    return writeKanban();
  }

 private:
  // Every call makes a new view model over the same scratch layout file.
  std::unique_ptr<ControlCenterViewModel> makeViewModel(AppLanguage language) {
    auto model = content_.makeViewModel(layoutFile_);
    model->loadPreviewFixture(fixture_.items, fixture_.icons, language);
    return model;
  }

  std::optional<ScreenshotExportError> writePanel(const PanelShot& shot) {
    // The views are made under the scheme they are drawn in.
    AppearanceOverride scheme(ColorScheme::light);
    const auto model = makeViewModel(shot.language);
    model->densityMode.set(shot.density);
    // The panel's width plus 8 points on each side. A preferred width of 388.6 truncates to 388
    // and gives 404.
    const int width =
        static_cast<int>(model->preferredPanelWidth()) + 2 * PanelOverlayRender::kImageMargin;
    // The overlay owns the panel view and is declared after the model, so it is destroyed first
    // and the view never outlives the model it shows.
    PanelOverlayRender overlay(content_.makePanelView(*model));
    return writePNG(
        ScreenshotExporter::renderRetinaPNG(overlay, width, std::nullopt, ColorScheme::light),
        folder_ / shot.fileName);
  }

  std::optional<ScreenshotExportError> writeKanban() {
    AppearanceOverride scheme(ColorScheme::dark);
    const auto model = makeViewModel(kKanbanLanguage);
    // The tab is set before the settings view is made, so the view is built on the apps tab.
    model->settingsTab.set(SettingsTab::apps);
    KanbanWindowOverlayRender overlay(content_.makeSettingsView(*model));
    return writePNG(ScreenshotExporter::renderRetinaPNG(
                        overlay, KanbanWindowOverlayRender::kTotalWidth,
                        KanbanWindowOverlayRender::kTotalHeight, ColorScheme::dark),
                    folder_ / kKanbanFile);
  }

  const fs::path& folder_;
  const fs::path& layoutFile_;
  const ScreenshotExporter::Content& content_;
  ScreenshotExporter::Fixture fixture_;
};

}  // namespace

// The output folder is created before any scratch work. A failure there leaves the temporary base
// untouched.
std::optional<ScreenshotExportError> ScreenshotExporter::exportAll(const fs::path& folder,
                                                                   const Content& content) {
  if (auto error = createFolder(folder)) {
    return error;
  }
  auto temporary = temporaryFolder(content.temporaryFolder);
  if (const auto* error = std::get_if<ScreenshotExportError>(&temporary)) {
    return *error;
  }
  const fs::path scratchPath =
      std::get<fs::path>(temporary) / (std::string(kScratchFolderPrefix) + RandomUUID::make());
  // Declared before the folder is created, so every exit below runs its cleanup, including a
  // failed creation.
  const ScratchLayoutFolder scratch(scratchPath);
  if (auto error = createFolder(scratchPath)) {
    return error;
  }
  if (auto error = ShotWriter(folder, scratch.layoutFile(), content).writeAll()) {
    return error;
  }
  std::error_code ignored;
  // Prints the absolute, normalised folder: "out/../shots" run from /w prints "/w/shots".
  std::cout << summaryPrefix << fs::absolute(folder, ignored).lexically_normal().string()
            << std::endl;
  return std::nullopt;
}

}  // namespace pellora
