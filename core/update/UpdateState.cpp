/*
 * Named constructors: each starts from the kind alone, so every payload it does not set keeps its
 * default and compares equal under the defaulted ==.
 */
#include "core/update/UpdateState.h"

namespace pellora {

UpdateState UpdateState::upToDate(std::string currentVersion) {
  UpdateState state{Kind::upToDate};
  state.currentVersion = std::move(currentVersion);
  return state;
}

UpdateState UpdateState::available(UpdateReleaseInfo release) {
  UpdateState state{Kind::available};
  state.release = std::move(release);
  return state;
}

// progress is stored as given; nothing here clamps it to 0..1.
UpdateState UpdateState::downloading(UpdateReleaseInfo release, double progress) {
  UpdateState state{Kind::downloading};
  state.release = std::move(release);
  state.progress = progress;
  return state;
}

UpdateState UpdateState::installing(UpdateReleaseInfo release) {
  UpdateState state{Kind::installing};
  state.release = std::move(release);
  return state;
}

UpdateState UpdateState::failed(std::string message) {
  UpdateState state{Kind::failed};
  state.message = std::move(message);
  return state;
}

}  // namespace pellora
