/*
 * Lists the menu bar agent preference entries as a JSON array, from the reader's default file or a
 * given one, keeping the reader's order. Each entry keeps four fields under fixed names, and a
 * missing item hint becomes null.
 */
#include <nlohmann/json.hpp>
#include <ostream>

#include "core/discovery/MenuBarAgentPlistReader.h"
#include "tools/inspect/InspectCommand.h"

namespace pellora::inspect {
namespace {

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.size() > 1) {
    err << "usage: pellora-inspect menubar-entries [FILE]\n";
    return 2;
  }
  const auto entries = arguments.empty() ? MenuBarAgentPlistReader::read()
                                         : MenuBarAgentPlistReader::read(arguments.front());
  auto list = nlohmann::ordered_json::array();
  for (const auto& entry : entries) {
    list.push_back({
        {"bundleIdentifier", entry.bundleIdentifier},
        {"trailingPosition", entry.trailingPosition},
        {"itemHint", entry.itemHint ? nlohmann::ordered_json(*entry.itemHint) : nullptr},
        {"isSystemItem", entry.isSystemItem},
    });
  }
  // The replace handler substitutes invalid UTF-8 in strings instead of throwing, so one badly
  // encoded identifier cannot abort the whole dump.
  out << list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  return 0;
}

}  // namespace

InspectCommand menuBarEntriesCommand() {
  return {"menubar-entries", "menubar-entries [FILE]",
          "The entries of the menu bar agent preferences as Pellora reads them, in menu bar "
          "order\n      (default FILE: ~/Library/Preferences/com.apple.MenuBarAgent.plist).",
          run};
}

}  // namespace pellora::inspect
