#pragma once

#include <memory>

#include "core/ports/HttpClient.h"
#include "core/runtime/Scheduler.h"

namespace pellora {

// An HTTP client with no network: every request fails at once with `error`, on the scheduler's
// background pool as the port asks, and nothing leaves the process.
class InertHttpClient final : public HttpClient {
 public:
  static constexpr const char* errorDescription = "No network in this run";

  // The scheduler must outlive the client.
  explicit InertHttpClient(Scheduler& scheduler) : scheduler_(scheduler) {}

  std::shared_ptr<Task> startDataTask(Request request,
                                      std::function<void(DataResult)> completion) override;
  std::shared_ptr<Task> startDownload(Request request, DownloadConfiguration configuration,
                                      std::shared_ptr<DownloadDelegate> delegate) override;

 private:
  Scheduler& scheduler_;
};

}  // namespace pellora
