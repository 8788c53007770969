#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/PlatformError.h"

namespace pellora {

// HTTPS requests. Only "https" URLs are fetched (redirects included) and the server's
// certificate and host name are always verified. The client keeps no response cache, cookies or
// credentials, so every request reaches the server afresh and leaves nothing behind.
//
// Threading: the start functions may be called from any thread and return at once. Completions
// and delegate callbacks arrive on the client's own background threads, never on the caller's;
// the callbacks of one download arrive one at a time, in the order written below.
class HttpClient {
 public:
  struct Request {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    // Longest wait for the connection or for the next bytes, in seconds.
    double timeoutSeconds = 60;
    // Longest whole request, in seconds, however steadily the bytes come.
    double totalTimeoutSeconds = 600;
    // The longest body taken (0: no limit). Data tasks stop reading beyond it; downloads write
    // and report at most this many bytes, then stop and complete with an error.
    std::size_t maximumBodyBytes = 0;
  };

  struct Response {
    int statusCode = 0;
  };

  struct DataResult {
    std::optional<Response> response;  // set unless `error`
    std::string body;
    std::optional<PlatformError> error;  // transport failure, cancellation included
    // The body went beyond the request's `maximumBodyBytes`; `body` is then empty (`response`
    // is still set), which no reader of a body takes for what it expected.
    bool bodyTooLarge = false;
  };

  // Limits of a download session; the shorter of each and the request's own applies.
  struct DownloadConfiguration {
    double requestTimeoutSeconds = 60;       // longest wait for the connection or the next bytes
    double resourceTimeoutSeconds = 604800;  // longest whole transfer
  };

  // Receives one download's progress and result.
  class DownloadDelegate {
   public:
    virtual ~DownloadDelegate() = default;
    // After each piece of the body; `totalExpected` is 0 or less when the server gave no length.
    virtual void didWriteData(std::int64_t totalWritten, std::int64_t totalExpected) = 0;
    // The whole body (of any status) is in `location`, which is removed once this returns:
    // move the file away before returning to keep it.
    virtual void didFinishDownloading(const Response& response,
                                      const std::filesystem::path& location) = 0;
    // Last call of every download; `error` is set when it failed or was cancelled.
    virtual void didComplete(const std::optional<PlatformError>& error) = 0;
  };

  // A running request. Dropping the handle lets it run to its end.
  class Task {
   public:
    virtual ~Task() = default;
    // Stops the request; its completion then reports a cancellation error, unless it had
    // already finished.
    virtual void cancel() = 0;
  };

  virtual ~HttpClient() = default;

  // A GET request whose whole body is handed to `completion`, once.
  virtual std::shared_ptr<Task> startDataTask(Request request,
                                              std::function<void(DataResult)> completion) = 0;
  // A GET request whose body is written to a temporary file, reported to `delegate`, which the
  // client keeps until its `didComplete` has returned.
  virtual std::shared_ptr<Task> startDownload(Request request, DownloadConfiguration configuration,
                                              std::shared_ptr<DownloadDelegate> delegate) = 0;
};

}  // namespace pellora
