/*
 * Checks the update endpoint and installs releases. `checkForUpdates` adds the running version to
 * the feed URL and starts a size-capped data task; its result hops to the main queue and reaches
 * `finishCheck`, which parses the manifest and compares versions. `downloadAndInstall` validates
 * the release, replaces any earlier download and starts a size-capped transfer through a delegate.
 * The delegate's throttled progress reaches `reportProgress`, and its result reaches
 * `finishDownload`; from there `verifyAndInstall` runs `UpdateInstaller` on the background pool
 * and asks the program to terminate on success. Generation counters let each step drop results
 * from a check or download that has since been replaced.
 */
#include "core/update/AppUpdateService.h"

#include "core/base/SemanticVersion.h"
#include "core/base/Sha256.h"
#include "core/base/URLComponents.h"
#include "core/base/UnicodeText.h"
#include "core/update/DownloadProgressThrottle.h"
#include "core/update/UpdateInstaller.h"
#include "pellora/BuildConfig.h"

namespace pellora {
namespace {

// This is the manifest's per-request timeout; the total limit below bounds a body that keeps
// arriving slowly.
constexpr double kCheckTimeoutSeconds = 15;
// A manifest is a few hundred bytes; a server sending it slowly without end is not answering with
// one.
constexpr double kCheckTotalTimeoutSeconds = 60;
// This per-request timeout goes in the request, while `kDownloadConfiguration` passes 30 and 300
// to `startDownload` separately. The 300-second resource limit is also used as the request's total
// timeout.
constexpr double kDownloadTimeoutSeconds = 60;
constexpr HttpClient::DownloadConfiguration kDownloadConfiguration{.requestTimeoutSeconds = 30,
                                                                   .resourceTimeoutSeconds = 300};

// The scheme compares without regard to case, so "HTTPS" passes; a URL without a scheme fails.
bool isHTTPS(const URLComponents& url) {
  return url.scheme() && UnicodeText::equalsIgnoringCase(*url.scheme(), "https");
}

// The feed URL with the running version as the "current" query item, unless it names one.
std::optional<std::string> feedRequestURL(std::string_view feedURLString,
                                          const std::string& currentVersion) {
  // The URL is trimmed first, so surrounding whitespace from a setting does not make parsing fail.
  const auto url = URLComponents::parse(UnicodeText::trimmed(feedURLString));
  if (!url || !isHTTPS(*url) || !url->host() || url->host()->empty()) {
    return std::nullopt;
  }
  // A feed URL that already carries "current" is used unchanged, so a pinned value there wins over
  // the running version.
  if (url->hasQueryItem("current")) {
    return url->text();
  }
  return url->appendingQueryItem("current", currentVersion).text();
}

// What every release must satisfy before its archive is fetched or installed.
bool isAcceptable(const UpdateReleaseInfo& release) {
  // A missing size is allowed, and the download then runs without a byte cap; a negative size is
  // refused.
  return release.hasWellFormedDigest() && (!release.sizeBytes || *release.sizeBytes >= 0);
}

bool isSuccessStatus(int statusCode) {
  return statusCode >= 200 && statusCode <= 299;
}

}  // namespace

AppUpdateService::AppUpdateService(Platform platform) : platform_(std::move(platform)) {}

// Both pieces of work are cancelled so that neither keeps running for a service that is going
// away.
AppUpdateService::~AppUpdateService() {
  if (activeCheckTask_) {
    activeCheckTask_->cancel();
  }
  if (activeDownloadSession_) {
    activeDownloadSession_->cancel();
  }
}

std::string AppUpdateService::pinnedPublisherKey() {
  return build::kUpdatePublicKey;
}

std::string AppUpdateService::currentAppVersion(const CurrentApplication& application) {
  const auto version = application.shortVersionString();
  // An empty version counts as missing, so both cases compare as 1.0.0.
  return version && !version->empty() ? *version : "1.0.0";
}

template <class Value>
std::function<void(Value)> AppUpdateService::onMainQueue(std::function<void(Value)> handler) {
  // The scheduler is captured by reference and the handler through `weakOwner_.guard`. The value
  // is moved into the posted task, so the handler runs on the main queue whichever thread called
  // the wrapper.
  return [&scheduler = platform_.scheduler,
          guarded = weakOwner_.guard(std::move(handler))](Value value) {
    scheduler.post([guarded, value = std::move(value)]() mutable { guarded(value); });
  };
}

void AppUpdateService::checkForUpdates(std::string_view feedURLString,
                                       const std::string& currentVersion,
                                       StateCallback onStateChange, bool silent) {
  // Only one check runs at a time, so an earlier one is cancelled before the new one starts.
  if (activeCheckTask_) {
    activeCheckTask_->cancel();
    activeCheckTask_.reset();
  }
  // The generation is raised before the URL is checked, so even a rejected request makes an older
  // check's late result stale.
  const auto generation = ++checkGeneration_;
  const auto url = feedRequestURL(feedURLString, currentVersion);
  if (!url) {
    if (!silent) {
      onStateChange(UpdateState::failed(AppUpdateError::invalidFeedURL().localizedDescription()));
    }
    return;
  }
  if (!silent) {
    onStateChange(UpdateState::checking());
  }
  // `maximumBodyBytes` caps the answer at 1 MiB, so an oversized reply is not read in full.
  HttpClient::Request request{
      .url = *url,
      .headers = {{"Accept", "application/json"}, {"User-Agent", "Pellora/" + currentVersion}},
      .timeoutSeconds = kCheckTimeoutSeconds,
      .totalTimeoutSeconds = kCheckTotalTimeoutSeconds,
      .maximumBodyBytes = manifestMaximumBytes};
  activeCheckTask_ = platform_.http.startDataTask(
      std::move(request),
      onMainQueue<HttpClient::DataResult>(
          [this, generation, currentVersion, onStateChange, silent](HttpClient::DataResult result) {
            finishCheck(generation, result, currentVersion, onStateChange, silent);
          }));
}

void AppUpdateService::finishCheck(std::uint64_t generation, const HttpClient::DataResult& result,
                                   const std::string& currentVersion,
                                   const StateCallback& onStateChange, bool silent) {
  // This guards against a result that arrives after a newer check began, even though that check
  // cancelled the task.
  if (generation != checkGeneration_) {
    return;  // a newer check cancelled this one
  }
  // The task is cleared before any report, so a later check has no finished task to cancel.
  activeCheckTask_.reset();
  const auto fail = [&](const std::string& message) {
    if (!silent) {
      onStateChange(UpdateState::failed(message));
    }
  };
  if (result.error) {
    return fail(result.error->localizedDescription);
  }
  // A missing response without an error falls through, and its body is parsed as it is.
  if (result.response && !isSuccessStatus(result.response->statusCode)) {
    return fail(AppUpdateError::httpError(result.response->statusCode).localizedDescription());
  }
  const auto manifest = parseManifest(result.body);
  if (const auto* error = std::get_if<AppUpdateError>(&manifest)) {
    return fail(error->localizedDescription());
  }
  const auto& release = std::get<UpdateReleaseInfo>(manifest);
  const auto releaseVersion = SemanticVersion::parse(release.version);
  const auto runningVersion = SemanticVersion::parse(currentVersion);
  // A running version that does not parse is reported as an invalid manifest too.
  if (!releaseVersion || !runningVersion) {
    return fail(AppUpdateError::invalidManifest().localizedDescription());
  }
  // Only a strictly newer release is available. Example: running 1.2.0 against 1.3.0 reports
  // available, while 1.3.0 against 1.3.0 reports upToDate. The available state is reported even on
  // a silent check.
  if (*runningVersion < *releaseVersion) {
    onStateChange(UpdateState::available(release));
  } else if (!silent) {
    onStateChange(UpdateState::upToDate(currentVersion));
  }
}

void AppUpdateService::downloadAndInstall(const UpdateReleaseInfo& release,
                                          StateCallback onStateChange) {
  // These checks repeat those of `parseManifest` because the caller passes the release in
  // directly.
  const auto url = URLComponents::parse(release.downloadURL);
  if (!url || !isHTTPS(*url)) {
    onStateChange(UpdateState::failed(AppUpdateError::invalidDownloadURL().localizedDescription()));
    return;
  }
  if (!isAcceptable(release)) {
    onStateChange(UpdateState::failed(AppUpdateError::invalidManifest().localizedDescription()));
    return;
  }
  // The delegate of the replaced download is dropped as well, so its late progress and result fail
  // the checks in `reportProgress` and `finishDownload`.
  if (activeDownloadSession_) {
    activeDownloadSession_->cancel();
    activeDownloadSession_.reset();
    activeDownloadDelegate_.reset();
  }
  const auto generation = ++downloadGeneration_;
  // Progress 0 is reported at once, matching the throttle, which treats 0 as already published.
  onStateChange(UpdateState::downloading(release, 0));
  // The throttle is shared into the progress callback and filters on the download's threads,
  // before the hop, so the main queue gets few posts.
  auto throttle = std::make_shared<DownloadProgressThrottle>(platform_.scheduler);
  activeDownloadDelegate_ = std::make_shared<UpdateDownloadDelegate>(
      platform_.files, release.sizeBytes,
      [throttle,
       report = onMainQueue<double>([this, generation, release, onStateChange](double progress) {
         reportProgress(generation, release, progress, onStateChange);
       })](double progress) {
        if (throttle->admits(progress)) {
          report(progress);
        }
      },
      onMainQueue<UpdateDownloadDelegate::Result>(
          [this, generation, release, onStateChange](UpdateDownloadDelegate::Result result) {
            finishDownload(generation, result, release, onStateChange);
          }));
  HttpClient::Request request{
      .url = release.downloadURL,
      .headers = {{"User-Agent", "Pellora/" + currentAppVersion(platform_.application)}},
      .timeoutSeconds = kDownloadTimeoutSeconds,
      .totalTimeoutSeconds = kDownloadConfiguration.resourceTimeoutSeconds};
  // `isAcceptable` already refused a negative size, so the cast never sees one. Example: a size of
  // 1000 caps the body at 1001 bytes.
  if (release.sizeBytes) {
    // One byte past the announced size tells a longer archive from one of exactly that size.
    request.maximumBodyBytes = static_cast<std::size_t>(*release.sizeBytes) + 1;
  }
  activeDownloadSession_ = platform_.http.startDownload(std::move(request), kDownloadConfiguration,
                                                        activeDownloadDelegate_);
}

void AppUpdateService::reportProgress(std::uint64_t generation, const UpdateReleaseInfo& release,
                                      double progress, const StateCallback& onStateChange) {
  // Progress that arrives after `finishDownload` cleared the delegate is dropped, so no
  // downloading state follows installing or failed.
  if (generation == downloadGeneration_ && activeDownloadDelegate_) {
    onStateChange(UpdateState::downloading(release, progress));
  }
}

void AppUpdateService::finishDownload(std::uint64_t generation,
                                      const UpdateDownloadDelegate::Result& result,
                                      const UpdateReleaseInfo& release,
                                      const StateCallback& onStateChange) {
  // The result holds the archive's path on success and a message on failure.
  const auto* archive = std::get_if<std::filesystem::path>(&result);
  if (generation != downloadGeneration_ || !activeDownloadDelegate_) {
    if (archive) {
      platform_.files.removeItem(*archive);  // finished just before a newer download replaced it
    }
    return;
  }
  if (!archive && activeDownloadSession_) {
    activeDownloadSession_->cancel();  // refused while still sending (more than announced)
  }
  // Both handles are cleared before reporting, so a progress post still in the queue is dropped by
  // `reportProgress`.
  activeDownloadSession_.reset();
  activeDownloadDelegate_.reset();
  if (!archive) {
    onStateChange(UpdateState::failed(std::get<std::string>(result)));
    return;
  }
  verifyAndInstall(*archive, release, onStateChange);
}

void AppUpdateService::verifyAndInstall(const std::filesystem::path& archive,
                                        const UpdateReleaseInfo& release,
                                        const StateCallback& onStateChange) {
  // The installing state is reported before the background work starts, so the user sees it while
  // checks run.
  onStateChange(UpdateState::installing(release));
  // The job is built on the main queue, including `targetLocation`, and copied into the background
  // task. The installer then reads no service state.
  const UpdateInstaller::Job job{.archive = archive,
                                 .expectedChecksum = release.expectedDigest(),
                                 .version = release.version,
                                 .signature = release.signature,
                                 .publisherKey = platform_.publisherKey,
                                 .target = targetLocation(),
                                 .processIdentifier = platform_.application.processIdentifier()};
  // Failures come back through `onMainQueue`, so the callback only ever runs on the main queue.
  auto reportFailure = onMainQueue<std::string>(
      [onStateChange](std::string message) { onStateChange(UpdateState::failed(message)); });
  // `platform_` is copied into the task so that it does not depend on `this`; the references
  // inside still name the same objects.
  platform_.scheduler.postBackground(
      QualityOfService::userInitiated,
      [platform = platform_, job, reportFailure = std::move(reportFailure)] {
        // `install` returns a message on failure and nothing on success.
        if (auto failure =
                UpdateInstaller(platform.files, platform.tools, platform.bundles).install(job)) {
          reportFailure(std::move(*failure));
          return;
        }
        // The swap script waits for this process, so it must end even if the service is gone.
        platform.scheduler.post(
            [&application = platform.application] { application.requestTermination(); });
      });
}

std::filesystem::path AppUpdateService::targetLocation() const {
  return targetLocation(platform_.files, platform_.application, platform_.installDestination);
}

std::filesystem::path AppUpdateService::targetLocation(const FileSystem& files,
                                                       const CurrentApplication& application,
                                                       const std::filesystem::path& destination) {
  // Symlinks are resolved, so a link to the bundle is judged by where the bundle really lies.
  const auto current = files.resolvingSymlinks(application.bundlePath());
  // A program not running from a ".app" bundle always targets the destination.
  if (current.extension() != ".app") {
    return destination;
  }
  // The trailing slash keeps "/ApplicationsOld/X.app" from matching "/Applications". Example: with
  // destination "/Applications/X.app", a bundle at "/Applications/Y.app" is itself the target.
  const std::string applicationsFolder = destination.parent_path().string() + "/";
  if (current.string().starts_with(applicationsFolder)) {
    return current;
  }
  // Outside the destination's folder, an existing installation is replaced; with none there yet,
  // the running bundle is replaced.
  return files.fileExists(destination) ? destination : current;
}

std::variant<std::string, PlatformError> AppUpdateService::computeSHA256(
    const std::filesystem::path& file) {
  return Sha256::ofFile(file);
}

std::variant<UpdateReleaseInfo, AppUpdateError> AppUpdateService::parseManifest(
    std::string_view data) {
  // Malformed content, an unparsable version or an unacceptable digest or size is reported as an
  // invalid manifest before the URL is checked. Only a wrong URL gets its own error.
  auto release = UpdateReleaseInfo::decode(data);
  if (!release || !SemanticVersion::parse(release->version) || !isAcceptable(*release)) {
    return AppUpdateError::invalidManifest();
  }
  const auto url = URLComponents::parse(release->downloadURL);
  if (!url || !isHTTPS(*url)) {
    return AppUpdateError::invalidDownloadURL();
  }
  return std::move(*release);
}

}  // namespace pellora
