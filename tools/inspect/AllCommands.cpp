#include "tools/inspect/InspectCommand.h"

namespace pellora::inspect {

InspectCommand menuBarEntriesCommand();
InspectCommand layoutCommand();

std::vector<InspectCommand> allCommands() {
  return {menuBarEntriesCommand(), layoutCommand()};
}

}  // namespace pellora::inspect
