#include "tools/inspect/InspectCommand.h"

namespace pellora::inspect {

InspectCommand menuBarEntriesCommand();
InspectCommand layoutCommand();
InspectCommand manifestCommand();

std::vector<InspectCommand> allCommands() {
  return {menuBarEntriesCommand(), layoutCommand(), manifestCommand()};
}

}  // namespace pellora::inspect
