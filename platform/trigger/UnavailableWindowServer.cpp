/*
 * Only pausing does real work here: it blocks the calling thread for the whole duration.
 */
#include "platform/trigger/UnavailableWindowServer.h"

#include <thread>

namespace pellora {

void UnavailableWindowServer::pause(std::chrono::microseconds duration) {
  std::this_thread::sleep_for(duration);
}

}  // namespace pellora
