/*
 * Builds the five subcommands, each from its own factory, into one list that both help printing
 * and dispatch use in this order.
 */
#include "tools/inspect/InspectCommand.h"

namespace pellora::inspect {

InspectCommand menuBarEntriesCommand();
InspectCommand layoutCommand();
InspectCommand manifestCommand();
InspectCommand itemsCommand();
InspectCommand trayItemsCommand();

std::vector<InspectCommand> allCommands() {
  return {menuBarEntriesCommand(), layoutCommand(), manifestCommand(), itemsCommand(),
          trayItemsCommand()};
}

}  // namespace pellora::inspect
