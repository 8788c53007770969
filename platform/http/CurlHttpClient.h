#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/ports/HttpClient.h"

namespace pellora {

// HTTPS through libcurl, one thread per request. Certificates and host names are always
// verified against the system's authorities; only "https" is spoken, redirects included.
class CurlHttpClient final : public HttpClient {
 public:
  struct Options {
    // Certificate authorities (a PEM file) trusted in addition to the system's. Only tests set
    // it, to reach a server of their own; verification itself cannot be turned off.
    std::optional<std::filesystem::path> additionalTrustedCertificates;
    // Where download bodies are written until the delegate moves them; the system's temporary
    // folder when absent.
    std::optional<std::filesystem::path> downloadDirectory;
  };

  explicit CurlHttpClient(Options options = {});
  // Cancels the running requests and waits until their threads have ended.
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  std::shared_ptr<Task> startDataTask(Request request,
                                      std::function<void(DataResult)> completion) override;
  std::shared_ptr<Task> startDownload(Request request, DownloadConfiguration configuration,
                                      std::shared_ptr<DownloadDelegate> delegate) override;

 private:
  struct Worker;

  // Runs `work` on a thread of its own; it gets the flag that the returned task's `cancel` sets.
  std::shared_ptr<Task> startWorker(std::function<void(const std::atomic<bool>&)> work);

  Options options_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace pellora
