/*
 * GoogleTest calls PrintTo for UpdateState values in failure messages; the kind prints as its
 * number.
 */
#include "support/UpdateStatePrinter.h"

namespace pellora {

void PrintTo(const UpdateState& state, std::ostream* out) {
  *out << "state " << static_cast<int>(state.kind) << " '" << state.currentVersion << state.message
       << "' " << (state.release ? state.release->version : "") << " " << state.progress;
}

}  // namespace pellora
