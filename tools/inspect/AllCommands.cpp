#include "tools/inspect/InspectCommand.h"

namespace pellora::inspect {

std::vector<InspectCommand> allCommands() {
  return {};
}

}  // namespace pellora::inspect
