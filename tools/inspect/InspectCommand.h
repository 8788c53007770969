#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace pellora::inspect {

// One subcommand of pellora-inspect. `run` gets the arguments after the command's name and
// returns the exit status.
struct InspectCommand {
  std::string name;
  std::string usage;
  std::string summary;
  std::function<int(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err)>
      run;
};

// Every command of the tool, in the order --help lists them.
std::vector<InspectCommand> allCommands();

// The whole tool: parses the command line and runs one command.
int runInspect(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace pellora::inspect
