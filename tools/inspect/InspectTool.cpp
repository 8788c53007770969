/*
 * Dispatches the inspect tool's command line: no arguments prints help to err with status 2,
 * --help, -h and --version answer on out with 0, and otherwise the first argument picks a command
 * by name and the rest go to its run.
 */
#include <ostream>

#include "pellora/BuildConfig.h"
#include "tools/inspect/InspectCommand.h"

namespace pellora::inspect {
namespace {

void printHelp(std::ostream& out) {
  out << "Usage: pellora-inspect COMMAND [ARGUMENTS]\n"
         "Shows what Pellora reads, so that you can see why an item is or is not listed.\n\n"
         "Commands:\n";
  for (const auto& command : allCommands()) {
    out << "  " << command.usage << "\n      " << command.summary << "\n";
  }
  out << "\nOptions:\n  --help      show this help\n  --version   show the version\n";
}

}  // namespace

int runInspect(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.empty()) {
    printHelp(err);
    return 2;
  }
  const std::string& first = arguments.front();
  if (first == "--help" || first == "-h") {
    printHelp(out);
    return 0;
  }
  if (first == "--version") {
    out << "pellora-inspect " << build::kVersion << "\n";
    return 0;
  }
  // The command list is rebuilt on each call; the first matching name wins, so an unknown name
  // falls through to status 2.
  for (const auto& command : allCommands()) {
    if (command.name == first) {
      return command.run({arguments.begin() + 1, arguments.end()}, out, err);
    }
  }
  err << "pellora-inspect: unknown command '" << first << "' (see --help)\n";
  return 2;
}

}  // namespace pellora::inspect
