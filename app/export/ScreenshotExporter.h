#pragma once

#include <QByteArray>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/export/CuratedSample.h"
#include "app/export/ScreenshotExportError.h"
#include "app/viewmodel/ControlCenterViewModel.h"
#include "app/views/kit/ColorScheme.h"
#include "core/base/IconBitmap.h"
#include "core/model/MenuBarAppItem.h"

class QWidget;

namespace pellora {

// Renders the program's own screens, filled with fixed sample applications, and its icon into
// PNG files: "app-icon.png", three panel images and one image of the icon board. The images are
// drawn at twice their point size on transparency, so that they can be laid on any backdrop.
// Stateless; GUI thread only, with a running QApplication.
class ScreenshotExporter {
 public:
  // Makes a view showing `viewModel`; the caller takes ownership of the widget.
  using ViewFactory = std::function<QWidget*(ControlCenterViewModel&)>;
  // A view model whose layout store works on `layoutFile`.
  using ViewModelFactory =
      std::function<std::unique_ptr<ControlCenterViewModel>(const std::filesystem::path&)>;

  // What the export draws with.
  struct Content {
    // The panel's content with no hover state, drawn without live glass.
    ViewFactory makePanelView;
    // The settings window's content.
    ViewFactory makeSettingsView;
    // The view models the views show; the export fills each with the sample items.
    ViewModelFactory makeViewModel;
    // Where the scratch layout folder goes; empty: the system's temporary folder.
    std::filesystem::path temporaryFolder;
  };

  struct Fixture {
    std::vector<MenuBarAppItem> items;
    std::map<std::string, IconImage> icons;
  };

  using PNGResult = std::variant<QByteArray, ScreenshotExportError>;

  static constexpr int appIconSize = 1024;
  static constexpr const char* summaryPrefix =
      "[ScreenshotExporter] Exported 5 pure @2x Retina transparent UI overlays to ";

  // Writes the five files into `folder` (created with its parents when missing), in order.
  // Nothing on success; the first failure ends the export and files written before it stay.
  // The scratch layout folder is gone when this returns, whatever happened.
  static std::optional<ScreenshotExportError> exportAll(const std::filesystem::path& folder,
                                                        const Content& content);

  // The twenty sample applications, in panel order.
  static const std::vector<CuratedSample>& curatedSamples();
  // The samples as running items with their placements, and an icon for each.
  static Fixture buildCuratedPublicFixture();
  // The icon of an uninstalled sample: a tinted rounded square with the white symbol.
  static IconImage renderSyntheticIcon(const CuratedSample& sample);

  static PNGResult renderAppIconPNG(int size);
  // Draws `view` `width` points wide at 2x under the colour scheme `appearance`. With no
  // `fixedHeight` the height fits the content (at least 200 points).
  static PNGResult renderRetinaPNG(QWidget& view, int width, std::optional<int> fixedHeight,
                                   ColorScheme appearance);
};

}  // namespace pellora
