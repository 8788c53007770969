#pragma once

#include <string>
#include <string_view>

namespace pellora {

// Why the screenshot export stopped. The description is printed to the user as is.
struct ScreenshotExportError {
  static constexpr std::string_view exporterDomain = "ScreenshotExporter";
  static constexpr int pngEncodingFailedCode = 1;
  static constexpr int missingViewCode = 2;

  std::string domain;
  int code = 0;
  std::string localizedDescription;

  static ScreenshotExportError pngEncodingFailed() {
    return {std::string(exporterDomain), pngEncodingFailedCode, "PNG encoding failed"};
  }
  // The export was given no view, or no view model, to draw a screen with.
  static ScreenshotExportError missingView() {
    return {std::string(exporterDomain), missingViewCode, "No view to draw the screens with"};
  }
  // A failure of the file system, described by the operation, the path and the system's reason.
  static ScreenshotExportError fileSystem(std::string description) {
    return {"FileSystem", 0, std::move(description)};
  }

  bool operator==(const ScreenshotExportError&) const = default;
};

}  // namespace pellora
