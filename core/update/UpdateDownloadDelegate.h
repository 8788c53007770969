#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <variant>

#include "core/ports/FileSystem.h"
#include "core/ports/HttpClient.h"

namespace pellora {

// Turns one release download's callbacks into progress and exactly one result: the archive moved
// to a "PelloraDownload-<UUID>.zip" file of its own in the temporary folder, or the failure's
// message. With an expected size, a body that announces or reaches more ends the download at
// once, and one that ends with another size is refused.
//
// Threading: the callbacks come from the HTTP client's thread; `onProgress` and `onFinish` are
// called on that thread.
class UpdateDownloadDelegate final : public HttpClient::DownloadDelegate {
 public:
  using Result = std::variant<std::filesystem::path, std::string>;  // archive or message

  UpdateDownloadDelegate(FileSystem& files, std::optional<std::int64_t> expectedSize,
                         std::function<void(double)> onProgress,
                         std::function<void(Result)> onFinish);

  void didWriteData(std::int64_t totalWritten, std::int64_t totalExpected) override;
  void didFinishDownloading(const HttpClient::Response& response,
                            const std::filesystem::path& location) override;
  void didComplete(const std::optional<PlatformError>& error) override;

 private:
  bool isFinished();
  void finish(Result result);

  FileSystem& files_;
  const std::optional<std::int64_t> expectedSize_;
  std::function<void(double)> onProgress_;
  std::function<void(Result)> onFinish_;
  std::mutex lock_;
  bool completed_ = false;
};

}  // namespace pellora
