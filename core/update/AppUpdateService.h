#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/ports/BundleInfoReader.h"
#include "core/ports/CurrentApplication.h"
#include "core/ports/FileSystem.h"
#include "core/ports/HttpClient.h"
#include "core/ports/ToolRunner.h"
#include "core/runtime/Scheduler.h"
#include "core/runtime/WeakOwner.h"
#include "core/update/AppUpdateError.h"
#include "core/update/SelfInstaller.h"
#include "core/update/UpdateDownloadDelegate.h"
#include "core/update/UpdateReleaseInfo.h"
#include "core/update/UpdateState.h"

namespace pellora {

// Keeps the program current: asks the update endpoint for the release manifest, and on request
// downloads the release, checks it and hands the swap of the bundle to a script that relaunches
// it once the program has quit.
//
// Threading: lives on the main queue; every call and every state report happens there. Network
// results arrive on the HTTP client's threads and the checks of a download run on the background
// pool; both hop to the main queue before touching the service. One manifest request and one
// download run at a time: a newer one cancels the older, whose late results are dropped.
class AppUpdateService {
 public:
  using StateCallback = std::function<void(const UpdateState&)>;

  struct Platform {
    Scheduler& scheduler;
    HttpClient& http;
    FileSystem& files;
    ToolRunner& tools;
    const BundleInfoReader& bundles;
    CurrentApplication& application;
    // The installed location an update replaces by default.
    std::filesystem::path installDestination = SelfInstaller::destinationURL();
    // The public key whose signature a release must carry (see `UpdateSignature`).
    std::string publisherKey = pinnedPublisherKey();
  };

  static constexpr const char* expectedBundleIdentifier = "com.quorlin.Pellora";
  // A manifest is a few hundred bytes; a longer answer is not one.
  static constexpr std::size_t manifestMaximumBytes = 1024 * 1024;

  explicit AppUpdateService(Platform platform);
  ~AppUpdateService();
  AppUpdateService(const AppUpdateService&) = delete;
  AppUpdateService& operator=(const AppUpdateService&) = delete;

  // The publisher's public key the build pins (the PELLORA_UPDATE_PUBLIC_KEY setting): 32 raw
  // bytes in base64, or empty when the build pins none (then no release installs).
  static std::string pinnedPublisherKey();

  // The running bundle's short version text, or "1.0.0" when it has none.
  static std::string currentAppVersion(const CurrentApplication& application);

  // Reports `checking` (unless silent), then `available`, `upToDate` or `failed`. A silent check
  // reports only `available`.
  void checkForUpdates(std::string_view feedURLString, const std::string& currentVersion,
                       StateCallback onStateChange, bool silent);
  // Reports `downloading` with rising progress and `installing`, then either `failed` or asks
  // the program to terminate while the swap script takes over. The download stops as soon as it
  // goes beyond the release's `sizeBytes`; nothing is unpacked unless the archive has that size,
  // the manifest's digest and its publisher's signature.
  void downloadAndInstall(const UpdateReleaseInfo& release, StateCallback onStateChange);

  static std::variant<std::string, PlatformError> computeSHA256(const std::filesystem::path& file);
  // The release a manifest describes, once it passed every check: a version, an "https" download
  // URL, a `sha256` that is absent or a whole digest, a `sizeBytes` that is absent or not
  // negative. A missing signature is no reason to refuse a manifest (the installation refuses
  // the release).
  static std::variant<UpdateReleaseInfo, AppUpdateError> parseManifest(std::string_view data);

  // The installed bundle an update replaces: the running bundle when it runs from the
  // destination's folder or nothing is installed there yet, otherwise the destination.
  std::filesystem::path targetLocation() const;
  static std::filesystem::path targetLocation(const FileSystem& files,
                                              const CurrentApplication& application,
                                              const std::filesystem::path& destination);

 private:
  void finishCheck(std::uint64_t generation, const HttpClient::DataResult& result,
                   const std::string& currentVersion, const StateCallback& onStateChange,
                   bool silent);
  void reportProgress(std::uint64_t generation, const UpdateReleaseInfo& release, double progress,
                      const StateCallback& onStateChange);
  void finishDownload(std::uint64_t generation, const UpdateDownloadDelegate::Result& result,
                      const UpdateReleaseInfo& release, const StateCallback& onStateChange);
  void verifyAndInstall(const std::filesystem::path& archive, const UpdateReleaseInfo& release,
                        const StateCallback& onStateChange);
  // Delivers `value` to `handler` on the main queue; callable from any thread.
  template <class Value>
  std::function<void(Value)> onMainQueue(std::function<void(Value)> handler);

  Platform platform_;
  std::shared_ptr<HttpClient::Task> activeCheckTask_;
  std::uint64_t checkGeneration_ = 0;
  std::shared_ptr<HttpClient::Task> activeDownloadSession_;
  std::shared_ptr<UpdateDownloadDelegate> activeDownloadDelegate_;
  std::uint64_t downloadGeneration_ = 0;
  WeakOwner weakOwner_;
};

}  // namespace pellora
