#pragma once

#include <ostream>

#include "core/update/UpdateState.h"

namespace pellora {

// Lets test failures show the state's kind and payload instead of its bytes.
void PrintTo(const UpdateState& state, std::ostream* out);

}  // namespace pellora
