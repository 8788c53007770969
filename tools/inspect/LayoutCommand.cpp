/*
 * Prints the layout configuration the program would use, re-encoded as it would be written, from a
 * given file or from the file in effect. A load problem is reported on err, but whatever
 * configuration the load returned is still printed and the status stays 0.
 */
#include <ostream>

#include "core/layout/LayoutStore.h"
#include "tools/inspect/InspectCommand.h"
#include "tools/inspect/LayoutFileInEffect.h"

namespace pellora::inspect {
namespace {

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.size() > 1) {
    err << "usage: pellora-inspect layout [FILE]\n";
    return 2;
  }
  const std::filesystem::path file =
      arguments.empty() ? layoutFileInEffect(err) : std::filesystem::path(arguments.front());
  const LoadedLayout loaded = LayoutStore::load(file);
  // Both an undecodable and an unreadable file still end with status 0; only more than one
  // argument gives status 2.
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
