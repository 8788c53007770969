#include "tools/inspect/InspectCommand.h"

namespace pellora::inspect {

InspectCommand menuBarEntriesCommand();
InspectCommand layoutCommand();
InspectCommand manifestCommand();
InspectCommand itemsCommand();

std::vector<InspectCommand> allCommands() {
  return {menuBarEntriesCommand(), layoutCommand(), manifestCommand(), itemsCommand()};
}

}  // namespace pellora::inspect
