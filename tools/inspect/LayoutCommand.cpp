#include <ostream>

#include "core/layout/LayoutStore.h"
#include "core/runtime/UserFolders.h"
#include "tools/inspect/InspectCommand.h"

namespace pellora::inspect {
namespace {

// The file Pellora would load, found without changing anything: before its first start the
// store copies the legacy file, so that one is what would be in effect.
std::filesystem::path defaultLayoutFile(std::ostream& err) {
  const auto dataFolder = UserFolders::dataHome();
  const auto current = LayoutStore::layoutFileIn(dataFolder);
  const auto legacy = LayoutStore::legacyLayoutFileIn(dataFolder);
  std::error_code error;
  if (!std::filesystem::exists(current, error) && std::filesystem::exists(legacy, error)) {
    err << "pellora-inspect: " << current.string() << " does not exist yet; reading "
        << legacy.string() << ", which Pellora copies there when it starts\n";
    return legacy;
  }
  return current;
}

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.size() > 1) {
    err << "usage: pellora-inspect layout [FILE]\n";
    return 2;
  }
  const std::filesystem::path file =
      arguments.empty() ? defaultLayoutFile(err) : std::filesystem::path(arguments.front());
  const LoadedLayout loaded = LayoutStore::load(file);
  if (loaded.problem != LoadedLayout::Problem::none) {
    err << "pellora-inspect: " << file.string() << " "
        << (loaded.problem == LoadedLayout::Problem::undecodable ? "fails to decode"
                                                                 : "cannot be read")
        << " (" << loaded.description << "); Pellora uses the defaults shown below\n";
  }
  out << loaded.config.encoded() << "\n";
  return 0;
}

}  // namespace

InspectCommand layoutCommand() {
  return {"layout", "layout [FILE]",
          "The layout and settings in effect, as Pellora would write them\n"
          "      (default FILE: $XDG_DATA_HOME/Pellora/layout.json, else "
          "~/.local/share/Pellora/layout.json).",
          run};
}

}  // namespace pellora::inspect
