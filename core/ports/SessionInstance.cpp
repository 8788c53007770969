#include "core/ports/SessionInstance.h"

#include <array>
#include <utility>

namespace pellora {
namespace {

// `activate` has no action: it is the plain activation of the application.
constexpr std::array<std::pair<InstanceRequest, std::string_view>, 3> kActions{{
    {InstanceRequest::togglePanel, "toggle-panel"},
    {InstanceRequest::showSettings, "show-settings"},
    {InstanceRequest::quit, "quit"},
}};

}  // namespace

std::string_view actionName(InstanceRequest request) {
  for (const auto& [candidate, name] : kActions) {
    if (candidate == request) {
      return name;
    }
  }
  return {};
}

std::optional<InstanceRequest> requestForAction(std::string_view name) {
  for (const auto& [request, candidate] : kActions) {
    if (candidate == name) {
      return request;
    }
  }
  return std::nullopt;
}

}  // namespace pellora
