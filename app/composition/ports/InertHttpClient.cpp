/*
 * Fails every request without using the network: each start call posts the failure to the
 * scheduler's background pool at utility priority and returns a task whose cancel does nothing, so
 * the caller hears of the failure only after the start call has returned.
 */
#include "app/composition/ports/InertHttpClient.h"

#include <utility>

namespace pellora {
namespace {

// The request has failed before it could be cancelled.
class FinishedTask final : public HttpClient::Task {
 public:
  void cancel() override {}
};

PlatformError noNetwork() {
  return {InertHttpClient::errorDescription};
}

}  // namespace

std::shared_ptr<HttpClient::Task> InertHttpClient::startDataTask(
    Request, std::function<void(DataResult)> completion) {
  scheduler_.postBackground(QualityOfService::utility, [completion = std::move(completion)] {
    completion({.error = noNetwork()});
  });
  // The completion has already been queued, so cancelling this task cannot stop it.
  return std::make_shared<FinishedTask>();
}

std::shared_ptr<HttpClient::Task> InertHttpClient::startDownload(
    Request, DownloadConfiguration, std::shared_ptr<DownloadDelegate> delegate) {
  scheduler_.postBackground(QualityOfService::utility, [delegate = std::move(delegate)] {
    delegate->didComplete(noNetwork());
  });
  return std::make_shared<FinishedTask>();
}

}  // namespace pellora
