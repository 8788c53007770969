/*
 * Starts no network work: each start method appends a call record holding a fresh FakeTask to a
 * public vector and returns that same task, so a cancel from the code under test shows up as
 * cancelled on the record.
 */
#pragma once

#include <memory>
#include <vector>

#include "core/ports/HttpClient.h"

namespace pellora {

// Records every request; the test completes them by calling their completion or delegate, as
// the client's background thread would. For use from the test's thread only.
class FakeHttpClient final : public HttpClient {
 public:
  class FakeTask final : public Task {
   public:
    void cancel() override { cancelled = true; }
    bool cancelled = false;
  };

  struct DataCall {
    Request request;
    std::function<void(DataResult)> completion;
    std::shared_ptr<FakeTask> task;
  };

  struct DownloadCall {
    Request request;
    DownloadConfiguration configuration;
    std::shared_ptr<DownloadDelegate> delegate;
    std::shared_ptr<FakeTask> task;
  };

  std::shared_ptr<Task> startDataTask(Request request,
                                      std::function<void(DataResult)> completion) override {
    dataCalls.push_back({std::move(request), std::move(completion), std::make_shared<FakeTask>()});
    // The returned pointer shares the task with the record, so later push_backs that move records
    // leave the task object in place.
    return dataCalls.back().task;
  }

  std::shared_ptr<Task> startDownload(Request request, DownloadConfiguration configuration,
                                      std::shared_ptr<DownloadDelegate> delegate) override {
    downloads.push_back(
        {std::move(request), configuration, std::move(delegate), std::make_shared<FakeTask>()});
    return downloads.back().task;
  }

  static DataResult response(int statusCode, std::string body) {
    // Builds a result with only a status code and a body, for canned replies.
    return {.response = Response{statusCode}, .body = std::move(body)};
  }

  std::vector<DataCall> dataCalls;
  std::vector<DownloadCall> downloads;
};

}  // namespace pellora
