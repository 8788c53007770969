#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace pellora {

// What a later start of the program asks of the running one.
enum class InstanceRequest {
  activate,      // started again without options: toggles the panel
  togglePanel,   // "toggle-panel"
  showSettings,  // "show-settings"
  quit,          // "quit"
};

// The action names later starts use, and back.
std::string_view actionName(InstanceRequest request);
std::optional<InstanceRequest> requestForAction(std::string_view name);

// One running copy of the program per user session. The first start claims the session for its
// whole life and listens; later starts find it claimed and hand their request over. Only the
// claiming process may own the user's files (the layout and its leftovers).
//
// Threading: main queue only. `handOver` blocks its caller up to the given time; it is meant for
// a start that has nothing else to do. The request handler runs on the main queue, never inside
// `listen`. Nothing throws.
class SessionInstance {
 public:
  using RequestHandler = std::function<void(InstanceRequest)>;

  virtual ~SessionInstance() = default;

  // True when this process is now the session's instance (or already was); false when another
  // running process is.
  virtual bool claim() = 0;
  // Only after a successful claim: makes the instance reachable by later starts, whose requests
  // reach `handler`. False when the session offers no way to be reached; the program then runs
  // unreachable, and later starts fail to hand over.
  virtual bool listen(RequestHandler handler) = 0;
  // Lets go of the session bus, before the toolkit's application object goes: later starts no
  // longer reach this instance. The claim stays until the object goes.
  virtual void leaveBus() = 0;
  // Only after a failed claim: gives the request to the running instance, waiting up to
  // `seconds` for it to become reachable (it may be starting at this moment). False when it
  // could not be reached or did not answer.
  virtual bool handOver(InstanceRequest request, double seconds) = 0;
};

}  // namespace pellora
