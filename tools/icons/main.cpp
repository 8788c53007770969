// pellora-icons: draws the application icon with the program's own icon code into a hicolor
// icon theme folder, for the package: DIR/<size>x<size>/apps/com.quorlin.Pellora.png.
#include <QFile>
#include <QGuiApplication>

#include <filesystem>
#include <iostream>
#include <variant>

#include "app/export/ScreenshotExporter.h"

namespace {

// Each size gets its own DIR/<size>x<size>/apps folder; main writes them in this order and stops
// at the first failure, leaving any smaller sizes already written.
constexpr int kSizes[] = {48, 64, 128, 256, 512};
constexpr const char* kIconName = "com.quorlin.Pellora.png";

// A failed render (the result holding no QByteArray), a folder error, a failed open or a short
// write all print one message and return false.
bool writeIcon(const std::filesystem::path& theme, int size) {
  const auto png = pellora::ScreenshotExporter::renderAppIconPNG(size);
  const auto* data = std::get_if<QByteArray>(&png);
  const auto folder = theme / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  QFile file(QString::fromStdString((folder / kIconName).string()));
  if (!data || error || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(*data) != data->size()) {
    std::cerr << "pellora-icons: cannot write " << (folder / kIconName).string() << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: pellora-icons DIR\n";
    return 2;
  }
  // The argument check runs before this, so a wrong count exits with 2 without making the
  // application object; every icon is drawn after it exists.
  QGuiApplication application(argc, argv);
  for (const int size : kSizes) {
    if (!writeIcon(argv[1], size)) {
      return 1;
    }
  }
  return 0;
}
