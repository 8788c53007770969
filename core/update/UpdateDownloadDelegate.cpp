/*
 * Every callback sends its outcome through `finish`, where a flag guarded by `lock_` lets only the
 * first result reach `onFinish`. Anything reported later, including the client's closing
 * `didComplete`, is dropped there. `didWriteData` reports progress and enforces the size ceiling.
 * `didFinishDownloading` checks the status and the final size, then moves the body to a name of
 * its own.
 */
#include "core/update/UpdateDownloadDelegate.h"

#include <algorithm>

#include "core/runtime/RandomUUID.h"
#include "core/update/AppUpdateError.h"

namespace pellora {

UpdateDownloadDelegate::UpdateDownloadDelegate(FileSystem& files,
                                               std::optional<std::int64_t> expectedSize,
                                               std::function<void(double)> onProgress,
                                               std::function<void(Result)> onFinish)
    : files_(files),
      expectedSize_(expectedSize),
      onProgress_(std::move(onProgress)),
      onFinish_(std::move(onFinish)) {}

void UpdateDownloadDelegate::didWriteData(std::int64_t totalWritten, std::int64_t totalExpected) {
  if (isFinished()) {
    return;  // refused already; the transfer is being stopped
  }
  // With 1000 bytes expected, a server announcing 1200 or a running count of 1001 ends the
  // download. The final size is not known yet, hence no actual size.
  if (expectedSize_ && (totalWritten > *expectedSize_ || totalExpected > *expectedSize_)) {
    finish(AppUpdateError::sizeMismatch(*expectedSize_, std::nullopt).localizedDescription());
    return;
  }
  // A total of zero or less gives no fraction, so no progress is reported.
  if (totalExpected <= 0) {
    return;
  }
  const double progress = static_cast<double>(totalWritten) / static_cast<double>(totalExpected);
  // Without an expected size nothing keeps `totalWritten` within `totalExpected`, so the clamp
  // bounds the fraction. For example, 250 of 1000 gives 0.25.
  onProgress_(std::clamp(progress, 0.0, 1.0));
}

void UpdateDownloadDelegate::didFinishDownloading(const HttpClient::Response& response,
                                                  const std::filesystem::path& location) {
  if (response.statusCode < 200 || response.statusCode > 299) {
    finish(AppUpdateError::httpError(response.statusCode).localizedDescription());
    return;
  }
  if (expectedSize_) {
    const auto size = files_.fileSize(location);
    // A size that cannot be read counts as a mismatch with no actual size.
    if (!size || *size != static_cast<std::uintmax_t>(*expectedSize_)) {
      finish(
          AppUpdateError::sizeMismatch(
              *expectedSize_, size ? std::optional(static_cast<std::int64_t>(*size)) : std::nullopt)
              .localizedDescription());
      return;
    }
  }
  const auto archive =
      files_.temporaryDirectory() / ("PelloraDownload-" + RandomUUID::make() + ".zip");
  // Any file already at that name is removed first, and a failed removal ends the download with
  // its message.
  if (files_.fileExists(archive)) {
    if (const auto error = files_.removeItem(archive)) {
      finish(error->localizedDescription);
      return;
    }
  }
  if (const auto error = files_.moveItem(location, archive)) {
    finish(error->localizedDescription);
    return;
  }
  finish(archive);
}

void UpdateDownloadDelegate::didComplete(const std::optional<PlatformError>& error) {
  // Success was already reported by `didFinishDownloading`; a later error is dropped by `finish`.
  if (error) {
    finish(error->localizedDescription);
  }
}

bool UpdateDownloadDelegate::isFinished() {
  std::lock_guard guard(lock_);
  return completed_;
}

void UpdateDownloadDelegate::finish(Result result) {
  {
    std::lock_guard guard(lock_);
    if (completed_) {
      return;
    }
    completed_ = true;
  }
  // The callback runs after the lock is released, so it may call back into this object without
  // blocking on `lock_`.
  onFinish_(std::move(result));
}

}  // namespace pellora
