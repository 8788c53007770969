#include "tools/inspect/InspectCommand.h"

namespace pellora::inspect {

InspectCommand manifestCommand();

std::vector<InspectCommand> allCommands() {
  return {manifestCommand()};
}

}  // namespace pellora::inspect
