/*
 * Tests AppUpdateService by playing the server, the file system, the tools and the running program
 * through recording fakes, with a scheduler whose clock moves only when a test advances it. The
 * fixture writes an installed bundle of version 1.0.0 under a private Applications folder and
 * builds the service over these parts. A test calls checkForUpdates or downloadAndInstall, then
 * answers the newest recorded data call or calls the newest download's delegate. It then runs the
 * scheduler until idle and compares the UpdateState sequence gathered by the record() callbacks.
 * The http.dataCalls, http.downloads, tool arguments and termination count add up across calls, so
 * tests read the newest entry with back().
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Sha256.h"
#include "core/ports/PlatformTools.h"
#include "core/update/AppUpdateService.h"
#include "core/update/UpdateSwapScript.h"
#include "fakes/FakeCurrentApplication.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeHttpClient.h"
#include "fakes/FakeToolRunner.h"
#include "platform/tools/StandInToolRunner.h"
#include "platform/workspace/PlistBundleInfoReader.h"
#include "support/TemporaryDirectory.h"
#include "support/TestAppBundle.h"
#include "support/UpdateSigningKey.h"
#include "support/UpdateStatePrinter.h"
#include "support/VirtualTimeScheduler.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;
using testing::ArchiveEntry;

// A valid manifest for release 1.3.0 with an https download. The tests also serve it wrapped in a
// JSON list and with status 500, and both answers must fail.
const char* kManifest130 = R"({"version": "1.3.0", "tag": "v1.3.0",
                               "downloadURL": "https://example.com/Pellora.zip"})";

// Release 2.0.0 with an https download and, by default, no digest and no signature. Tests that
// must pass verification pass publisher.signRelease(...) as the signature, or go through
// deliver(), which adds one.
UpdateReleaseInfo release(std::optional<std::string> sha256 = std::nullopt,
                          std::optional<std::string> signature = std::nullopt) {
  return {.version = "2.0.0",
          .tag = "v2.0.0",
          .downloadURL = "https://example.com/Pellora-2.0.0.zip",
          .sha256 = std::move(sha256),
          .signature = std::move(signature)};
}

// A folder on the shared-memory file system, removed with everything in it.
class OtherFileSystemFolder {
 public:
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs the writable buffer of name. If it
  // fails, path_ stays empty, pathApartFrom returns an empty path and the test that uses it skips.
  OtherFileSystemFolder() {
    std::string name = "/dev/shm/pellora-test-XXXXXX";
    if (::mkdtemp(name.data())) {
      path_ = name;
    }
  }
  // The error_code overload keeps a failed removal, or an empty path_, from throwing out of the
  // destructor.
  ~OtherFileSystemFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // Empty unless the folder exists and lies on another file system than `other`.
  fs::path pathApartFrom(const fs::path& other) const {
    // Two paths lie on different file systems when their st_dev values differ. If either stat call
    // fails, or the folder was never made, the result is empty.
    struct stat mine {};
    struct stat theirs {};
    const bool apart = !path_.empty() && ::stat(path_.c_str(), &mine) == 0 &&
                       ::stat(other.c_str(), &theirs) == 0 && mine.st_dev != theirs.st_dev;
    return apart ? path_ : fs::path();
  }

 private:
  fs::path path_;
};

// Members are built in declaration order: folder first, then the paths derived from it, then the
// parts the service refers to, and the service last, so every reference it keeps points at a built
// object. Moving service above any of them would hand it an unbuilt part. The constructor body
// runs after the service exists, so the installed bundle is written only after construction.
class AppUpdateServiceTest : public ::testing::Test {
 protected:
  // The installed bundle sits exactly at the service's installDestination, so by default the
  // target is the running bundle. Making shell launches return nullopt lets the service write and
  // launch its swap script while nothing is executed, and the launch arguments stay recorded.
  AppUpdateServiceTest() {
    fs::create_directories(temporary);
    fs::create_directories(runtime);
    fs::create_directories(applications);
    application.bundle = applications / "Pellora.app";
    testing::TestAppBundle{.version = "1.0.0"}.writeTo(application.bundle);
    // The swap script is checked, not run, here.
    tools.onLaunch(PlatformTools::shell, [](const auto&) { return std::nullopt; });
  }

  // Every service call here gets one of these, so states holds the full sequence across calls
  // until a test clears it.
  AppUpdateService::StateCallback record() {
    return [this](const UpdateState& state) { states.push_back(state); };
  }

  void check(std::string_view feed, const std::string& current, bool silent = false) {
    service->checkForUpdates(feed, current, record(), silent);
  }

  // Only the newest data call is completed; earlier ones stay unanswered. Running the scheduler
  // afterwards lets the service's posted handling of the answer report its states.
  void answerCheck(HttpClient::DataResult result) {
    http.dataCalls.back().completion(std::move(result));
    scheduler.runUntilIdle();
  }

  // Downloads `archive` as the release's body and runs every check that follows; the release
  // is signed by the publisher unless it carries a signature already.
  UpdateReleaseInfo deliver(const std::vector<ArchiveEntry>& archive, UpdateReleaseInfo info) {
    // The body lies in folder, not in temporary, so whatever namesIn(temporary) later shows was
    // put there by the service.
    const auto body = folder / "body.zip";
    testing::writeZip(body, archive);
    // The signature covers the release version and the body's bytes. A signature the caller
    // already set is kept.
    if (!info.signature) {
      info.signature = publisher.signRelease(info.version, body);
    }
    service->downloadAndInstall(info, record());
    const auto& delegate = http.downloads.back().delegate;
    // Both endings are sent, a status-200 finish and then a completion without error; the service
    // must act on them once.
    delegate->didFinishDownloading({200}, body);
    delegate->didComplete(std::nullopt);
    scheduler.runUntilIdle();
    // The returned info carries the signature that was added, so callers can build expected states
    // that equal the reported ones.
    return info;
  }

  // Everything beside the installed bundle, which an update may stage there.
  std::vector<std::string> besideInstalled() const {
    // What remains after dropping the installed bundle are staging folders, named .PelloraUpdate-…
    // in the tests below.
    auto names = testing::namesIn(applications);
    std::erase(names, "Pellora.app");
    return names;
  }

  // Each bundle is written to its own made-N.app, so several calls in one test never overwrite
  // each other. EXPECT_EQ with nullopt checks that writeSignedTo reported no error. Entries are
  // named under prefix: the default puts Pellora.app at the archive's top, and other prefixes nest
  // or rename it.
  std::vector<ArchiveEntry> bundleEntries(const testing::TestAppBundle& bundle,
                                          const std::string& prefix = "Pellora.app/") {
    const auto made = folder / ("made-" + std::to_string(made_++) + ".app");
    EXPECT_EQ(bundle.writeSignedTo(made, standIns), std::nullopt);
    return testing::entriesOf(made, prefix);
  }

  testing::TemporaryDirectory folder;
  fs::path temporary = folder / "tmp";
  fs::path runtime = folder / "run";
  fs::path applications = folder / "Applications";
  testing::UpdateSigningKey publisher;
  VirtualTimeScheduler scheduler;
  FakeHttpClient http;
  // Downloads are moved into temporary (PelloraDownload-… below) and swap scripts are written into
  // runtime; the tests read both folders to see what the service left behind.
  FakeFileSystem files{temporary, runtime};
  // This open command is the openCommand expected inside the swap script further down.
  StandInToolRunner standIns{"/opt/pellora/pellora-open"};
  // tools passes calls on to standIns unless a test overrides a tool with onRun or onLaunch, and
  // it records each tool's arguments for argumentsOf.
  FakeToolRunner tools{&standIns};
  // The stand-in tools unpack real archives, so the real reader looks into the bundles.
  PlistBundleInfoReader bundles;
  FakeCurrentApplication application;
  std::vector<UpdateState> states;
  std::unique_ptr<AppUpdateService> service = std::make_unique<AppUpdateService>(
      AppUpdateService::Platform{.scheduler = scheduler,
                                 .http = http,
                                 .files = files,
                                 .tools = tools,
                                 .bundles = bundles,
                                 .application = application,
                                 .installDestination = applications / "Pellora.app",
                                 .publisherKey = publisher.publicKey()});

 private:
  // Counter that gives each bundleEntries call a fresh folder name.
  int made_ = 0;
};

// The feed is trimmed and gets current=<running version> unless it already names one. With an
// existing query the parameter is appended after &, and it goes before any fragment. The version
// is percent-encoded, so "1.2.0-beta+1" becomes "1.2.0-beta%2B1", while the User-Agent carries it
// unencoded. An upper-case scheme is accepted. The limits are fixed: 15 s per request, 60 s in
// all, and 1024 × 1024 = 1048576 body bytes.
TEST_F(AppUpdateServiceTest, RequestsTheTrimmedFeedWithTheRunningVersionUnlessItNamesOne) {
  struct Case {
    std::string feed, requested;
  };
  const std::vector<Case> cases = {
      {"  https://updates.example.com/api/update \n",
       "https://updates.example.com/api/update?current=1.2.0-beta%2B1"},
      {"https://updates.example.com/api/update?current=9.9",
       "https://updates.example.com/api/update?current=9.9"},
      {"https://e.com/api?channel=beta&x=1",
       "https://e.com/api?channel=beta&x=1&current=1.2.0-beta%2B1"},
      {"HTTPS://e.com/api#notes", "HTTPS://e.com/api?current=1.2.0-beta%2B1#notes"},
  };
  for (const auto& c : cases) {
    // http.dataCalls keeps growing across cases, so back() is this case's request. Until it is
    // answered the only state is checking.
    states.clear();
    check(c.feed, "1.2.0-beta+1");
    const auto& request = http.dataCalls.back().request;
    EXPECT_EQ(request.url, c.requested);
    EXPECT_EQ(request.timeoutSeconds, 15);
    EXPECT_EQ(request.totalTimeoutSeconds, 60);
    EXPECT_EQ(request.maximumBodyBytes, 1024u * 1024u);
    EXPECT_EQ(request.headers,
              (std::vector<std::pair<std::string, std::string>>{
                  {"Accept", "application/json"}, {"User-Agent", "Pellora/1.2.0-beta+1"}}));
    EXPECT_EQ(states, std::vector<UpdateState>{UpdateState::checking()});
  }
}

// Rejected feeds are those that are not https, have no host, or are empty or blank. A visible
// check reports one failure and a silent one reports nothing, and neither sends a request, which
// the last expectation confirms.
TEST_F(AppUpdateServiceTest, FeedsThatAreNoHttpsURLWithAHostFailUnlessSilent) {
  for (const std::string feed : {"ftp://e.com/api", "http://e.com/api", "https:///api", "https://",
                                 "https:e.com", "not a url", "", "  "}) {
    states.clear();
    check(feed, "1.0.0");
    EXPECT_EQ(states, std::vector<UpdateState>{UpdateState::failed("Invalid update endpoint URL")})
        << feed;
    states.clear();
    check(feed, "1.0.0", /*silent=*/true);
    EXPECT_TRUE(states.empty()) << feed;
  }
  EXPECT_TRUE(http.dataCalls.empty());
}

// Each answer ends a visible check with checking plus one outcome; a silent check reports only an
// available outcome. The cases pin down the following. A 500 carrying a valid manifest still
// fails, so the status is judged before the body. " v1.3 " counts as equal to 1.3.0, and upToDate
// echoes it as given. 1.3.0-beta is older than 1.3.0. An answer without an HTTP status is read as
// its body. An unreadable running version fails with the manifest message.
TEST_F(AppUpdateServiceTest, TurnsEveryAnswerIntoOneStateAndASilentCheckReportsOnlyAvailable) {
  const auto manifest = [](const std::string& version, const std::string& url) {
    return R"({"version": ")" + version + R"(", "tag": "t", "downloadURL": ")" + url + "\"}";
  };
  const auto available130 =
      UpdateState::available(*UpdateReleaseInfo::decode(manifest("1.3.0", "https://e.com/a.zip")));
  struct Case {
    std::string name;
    HttpClient::DataResult answer;
    std::string running;
    UpdateState expected;
  };
  const std::vector<Case> cases = {
      {"transport error",
       {.error = PlatformError{"The network connection was lost."}},
       "1.0.0",
       UpdateState::failed("The network connection was lost.")},
      {"not found", FakeHttpClient::response(404, "missing"), "1.0.0",
       UpdateState::failed("Update server returned HTTP 404")},
      {"server error with a manifest", FakeHttpClient::response(500, kManifest130), "1.0.0",
       UpdateState::failed("Update server returned HTTP 500")},
      {"empty body", FakeHttpClient::response(200, ""), "1.0.0",
       UpdateState::failed("Invalid update manifest JSON")},
      {"list of releases", FakeHttpClient::response(200, "[" + std::string(kManifest130) + "]"),
       "1.0.0", UpdateState::failed("Invalid update manifest JSON")},
      {"plain http download",
       FakeHttpClient::response(200, manifest("1.3.0", "http://e.com/a.zip")), "1.0.0",
       UpdateState::failed("Invalid release download URL")},
      {"same version", FakeHttpClient::response(200, manifest("1.3.0", "https://e.com/a.zip")),
       "1.3.0", UpdateState::upToDate("1.3.0")},
      {"same version written otherwise",
       FakeHttpClient::response(200, manifest("1.3.0", "https://e.com/a.zip")), " v1.3 ",
       UpdateState::upToDate(" v1.3 ")},
      {"older release", FakeHttpClient::response(200, manifest("1.3.0", "https://e.com/a.zip")),
       "1.4.0", UpdateState::upToDate("1.4.0")},
      {"release after its beta",
       FakeHttpClient::response(200, manifest("1.3.0", "https://e.com/a.zip")), "1.3.0-beta",
       available130},
      {"answer that is not HTTP",
       {.body = manifest("1.3.0", "https://e.com/a.zip")},
       "1.2.9",
       available130},
      {"running version unreadable",
       FakeHttpClient::response(200, manifest("1.3.0", "https://e.com/a.zip")), "dev build",
       UpdateState::failed("Invalid update manifest JSON")},
  };
  for (const auto& c : cases) {
    // Every case runs visibly and silently. Silent runs expect no checking state and drop each
    // outcome except available.
    for (const bool silent : {false, true}) {
      states.clear();
      check("https://e.com/api", c.running, silent);
      answerCheck(c.answer);
      std::vector<UpdateState> expected;
      if (!silent) {
        expected = {UpdateState::checking(), c.expected};
      } else if (c.expected.kind == UpdateState::Kind::available) {
        expected = {c.expected};
      }
      EXPECT_EQ(states, expected) << c.name << (silent ? " (silent)" : "");
    }
  }
}

// Starting a second check cancels the first task. The first one's later error answer adds no
// state, so the states are two checking entries and then the second check's result.
TEST_F(AppUpdateServiceTest, ANewCheckCancelsTheRunningOneAndItsLateAnswerIsDropped) {
  check("https://e.com/api", "1.0.0");
  check("https://e.com/api", "1.0.0");
  EXPECT_TRUE(http.dataCalls[0].task->cancelled);
  EXPECT_FALSE(http.dataCalls[1].task->cancelled);
  http.dataCalls[0].completion({.error = PlatformError{"cancelled"}});
  http.dataCalls[1].completion(FakeHttpClient::response(200, kManifest130));
  scheduler.runUntilIdle();
  EXPECT_EQ(states, (std::vector<UpdateState>{
                        UpdateState::checking(), UpdateState::checking(),
                        UpdateState::available(*UpdateReleaseInfo::decode(kManifest130))}));
}

// Destroying the service cancels the open check and download. The completion and delegate are
// copied first so they can still be called afterwards, and their late answers must reach no
// callback. states is cleared after the reset because the earlier checking and downloading states
// were already recorded.
TEST_F(AppUpdateServiceTest, AnswersArrivingAfterTheServiceIsGoneAreDropped) {
  check("https://e.com/api", "1.0.0");
  service->downloadAndInstall(release(), record());
  auto completion = http.dataCalls.back().completion;
  auto delegate = http.downloads.back().delegate;
  service.reset();
  EXPECT_TRUE(http.dataCalls.back().task->cancelled);
  EXPECT_TRUE(http.downloads.back().task->cancelled);
  states.clear();
  completion(FakeHttpClient::response(200, kManifest130));
  delegate->didComplete(PlatformError{"cancelled"});
  scheduler.runUntilIdle();
  EXPECT_TRUE(states.empty());
}

// A bad URL is refused at once, without running the scheduler, and no download task is ever
// created.
TEST_F(AppUpdateServiceTest, DownloadsOnlyHttpsURLs) {
  for (const std::string url : {"http://e.com/a.zip", "ftp://e.com/a.zip", "a.zip", ""}) {
    states.clear();
    auto info = release();
    info.downloadURL = url;
    service->downloadAndInstall(info, record());
    EXPECT_EQ(states,
              std::vector<UpdateState>{UpdateState::failed("Invalid release download URL")});
  }
  EXPECT_TRUE(http.downloads.empty());
}

// The User-Agent uses the application's version. When that is empty or missing it reads 1.0.0, the
// version the fixture writes into the installed bundle. Each download asks for 60 s per request
// and 300 s in all, and its session for 30 s and 300 s.
TEST_F(AppUpdateServiceTest, DownloadsWithTheBundlesVersionAndTheSessionLimits) {
  struct Case {
    std::optional<std::string> bundleVersion;
    std::string userAgent;
  };
  for (const auto& c : std::vector<Case>{
           {"3.1.0", "Pellora/3.1.0"}, {"", "Pellora/1.0.0"}, {std::nullopt, "Pellora/1.0.0"}}) {
    application.version = c.bundleVersion;
    service->downloadAndInstall(release(), record());
    const auto& download = http.downloads.back();
    EXPECT_EQ(download.request.url, "https://example.com/Pellora-2.0.0.zip");
    EXPECT_EQ(download.request.headers,
              (std::vector<std::pair<std::string, std::string>>{{"User-Agent", c.userAgent}}));
    EXPECT_EQ(download.request.timeoutSeconds, 60);
    EXPECT_EQ(download.request.totalTimeoutSeconds, 300);
    EXPECT_EQ(download.configuration.requestTimeoutSeconds, 30);
    EXPECT_EQ(download.configuration.resourceTimeoutSeconds, 300);
  }
}

// downloading(…, 0) is reported when the download starts. 25 of 100 gives 0.25. A total of 0 or -1
// counts as unknown and reports nothing. 150 of 100 would be 1.5 and is clamped to 1.0.
TEST_F(AppUpdateServiceTest, ReportsProgressOnlyWhenTheLengthIsKnownClampedToOne) {
  service->downloadAndInstall(release(), record());
  auto& delegate = *http.downloads.back().delegate;
  delegate.didWriteData(25, 100);
  delegate.didWriteData(4096, 0);
  delegate.didWriteData(8192, -1);
  delegate.didWriteData(150, 100);
  scheduler.runUntilIdle();
  EXPECT_EQ(states, (std::vector<UpdateState>{UpdateState::downloading(release(), 0),
                                              UpdateState::downloading(release(), 0.25),
                                              UpdateState::downloading(release(), 1.0)}));
}

// published runs the scheduler, collects the progress of every state reported since the last call,
// and clears the list, so each call shows only the newest stretch.
TEST_F(AppUpdateServiceTest, ProgressIsPublishedAtMostEveryPercentOrTenthOfASecond) {
  service->downloadAndInstall(release(), record());
  auto& delegate = *http.downloads.back().delegate;
  const auto published = [&] {
    scheduler.runUntilIdle();
    std::vector<double> progress;
    for (const auto& state : states) {
      progress.push_back(state.progress);
    }
    states.clear();
    return progress;
  };
  // A fast download: five hundred blocks of a thousandth each within one instant.
  for (int block = 1; block <= 500; ++block) {
    // No time passes, so only the one-percent rule can publish. With steps of 0.001 each published
    // value lies 0.010 to 0.011 above the one before, starting from the initial 0. The last one
    // lies within 0.011 of 0.5, hence at least 0.489.
    delegate.didWriteData(block, 1000);
  }
  const auto fast = published();
  ASSERT_GE(fast.size(), 40u);
  EXPECT_EQ(fast.front(), 0);
  for (std::size_t i = 1; i < fast.size(); ++i) {  // about each percent, never closer
    EXPECT_GE(fast[i] - fast[i - 1], 0.01 - 1e-9) << i;
    EXPECT_LE(fast[i] - fast[i - 1], 0.011 + 1e-9) << i;
  }
  EXPECT_GE(fast.back(), 0.489);
  // A slow download: a thousandth per eighth of a second, each one shown.
  for (int block = 501; block <= 505; ++block) {
    // 0.125 s is more than the tenth of a second, so each step of only 0.001 is still published.
    scheduler.advanceBy(0.125);
    delegate.didWriteData(block, 1000);
  }
  EXPECT_EQ(published(), (std::vector<double>{0.501, 0.502, 0.503, 0.504, 0.505}));
  // Less than both: nothing, until the end, which always shows.
  scheduler.advanceBy(0.05);
  // 0.05 s after 0.505, and a step of 0.001, the same value twice: neither the time rule nor the
  // percent rule is met.
  delegate.didWriteData(506, 1000);
  delegate.didWriteData(506, 1000);
  EXPECT_TRUE(published().empty());
  // Reaching the full length is published even though only 0.05 s and a large step have passed.
  delegate.didWriteData(1000, 1000);
  EXPECT_EQ(published(), std::vector<double>{1.0});
}

// A 404 finish decides the outcome, and the timeout that arrives after it adds nothing. In the
// second round only the completion arrives, so its error text becomes the failure.
TEST_F(AppUpdateServiceTest, ADownloadFinishesOnceEvenWhenBothEndingsArrive) {
  service->downloadAndInstall(release(), record());
  auto& delegate = *http.downloads.back().delegate;
  // The finish hands over a real file, the page body of the 404.
  testing::writeFile(folder / "body", "Not Found");
  delegate.didFinishDownloading({404}, folder / "body");
  delegate.didComplete(PlatformError{"The request timed out."});
  scheduler.runUntilIdle();
  EXPECT_EQ(states,
            (std::vector<UpdateState>{UpdateState::downloading(release(), 0),
                                      UpdateState::failed("Update server returned HTTP 404")}));

  states.clear();
  service->downloadAndInstall(release(), record());
  http.downloads.back().delegate->didComplete(PlatformError{"The request timed out."});
  scheduler.runUntilIdle();
  EXPECT_EQ(states, (std::vector<UpdateState>{UpdateState::downloading(release(), 0),
                                              UpdateState::failed("The request timed out.")}));
}

// The second download cancels the first. The first one's later progress and finish report nothing,
// so only the two starting states appear.
TEST_F(AppUpdateServiceTest, ANewDownloadCancelsTheRunningOneWhoseArchiveIsThrownAway) {
  service->downloadAndInstall(release(), record());
  auto first = http.downloads.back();
  service->downloadAndInstall(release(), record());
  EXPECT_TRUE(first.task->cancelled);
  testing::writeFile(folder / "late.zip", "late");
  first.delegate->didWriteData(10, 100);
  first.delegate->didFinishDownloading({200}, folder / "late.zip");
  scheduler.runUntilIdle();
  EXPECT_EQ(states, (std::vector<UpdateState>{UpdateState::downloading(release(), 0),
                                              UpdateState::downloading(release(), 0)}));
  EXPECT_TRUE(testing::namesIn(temporary).empty());  // the late archive was moved in, then removed
}

// The digest is given in upper case with a "SHA256:" prefix and surrounding whitespace, and it
// must still match. A verified release reports downloading then installing, and asks the program
// to quit once. It is unpacked into a hidden folder beside the target, under
// extracted/Pellora.app, and has its quarantine attribute removed. A 0755 script whose text is
// UpdateSwapScript::make for pid 5150 is written and launched through the shell with its own path
// as the only argument.
TEST_F(AppUpdateServiceTest, AVerifiedReleaseIsStagedBesideTheTargetAndSwappedByAPrivateScript) {
  application.pid = 5150;
  const auto entries = bundleEntries({});
  testing::writeZip(folder / "expected.zip", entries);
  // The computed digest is turned to upper case to show that case does not matter when digests are
  // compared.
  const auto digest = Sha256::ofBytes(testing::readFile(folder / "expected.zip"));
  std::string upper = digest;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  const auto info = deliver(entries, release(" SHA256:" + upper + "\n"));

  EXPECT_EQ(states, (std::vector<UpdateState>{UpdateState::downloading(info, 0),
                                              UpdateState::installing(info)}));
  EXPECT_EQ(application.terminationRequests, 1);
  EXPECT_TRUE(testing::namesIn(temporary).empty());  // the archive is gone
  // Staged in a hidden folder beside the installed bundle, on its file system.
  const auto staging = besideInstalled();
  ASSERT_EQ(staging.size(), 1u);
  EXPECT_TRUE(staging[0].starts_with(".PelloraUpdate-")) << staging[0];
  const auto stagingRoot = applications / staging[0];
  // The script's name cannot be foreseen, and it lies in the user's own runtime folder.
  const auto scripts = testing::namesIn(runtime);
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_TRUE(scripts[0].starts_with("pellora-apply-") && scripts[0].ends_with(".sh"));
  // The pid must not show in the name, so the name cannot be worked out from the running process.
  EXPECT_EQ(scripts[0].find("5150"), std::string::npos);
  // 36 characters is a UUID in its usual text form, 32 hex digits and 4 hyphens.
  EXPECT_EQ(scripts[0].size(), std::string("pellora-apply-.sh").size() + 36) << "a UUID";
  const auto script = runtime / scripts[0];
  EXPECT_EQ(testing::readFile(script),
            UpdateSwapScript::make(5150, {.staged = stagingRoot / "extracted/Pellora.app",
                                          .target = application.bundle,
                                          .stagingRoot = stagingRoot,
                                          .script = script,
                                          .openCommand = "/opt/pellora/pellora-open"}));
  EXPECT_EQ(fs::status(script).permissions(), fs::perms(0755));
  EXPECT_EQ(
      tools.argumentsOf(PlatformTools::xattr),
      (std::vector<std::vector<std::string>>{
          {"-dr", "com.apple.quarantine", (stagingRoot / "extracted/Pellora.app").string()}}));
  EXPECT_EQ(tools.argumentsOf(PlatformTools::shell),
            (std::vector<std::vector<std::string>>{{script.string()}}));

  // A second update writes a second script instead of reusing the first one's name.
  deliver(entries, release());
  EXPECT_EQ(testing::namesIn(runtime).size(), 2u) << "each update has a script of its own name";
}

// Downloads land on another file system, under /dev/shm, while staging still happens beside the
// target. The install must still reach installing, launch one script, and leave nothing in the
// download folder. The test skips when no second file system is present. A finish without a later
// completion is enough to install.
TEST_F(AppUpdateServiceTest, StagingBesideTheTargetWorksWhenTheTemporaryFolderIsElsewhere) {
  OtherFileSystemFolder shared;
  const auto other = shared.pathApartFrom(applications);
  if (other.empty()) {
    GTEST_SKIP() << "no second file system in /dev/shm to download to";
  }
  FakeFileSystem elsewhere(other, runtime);
  // A service of its own is needed because the fixture's service uses the file system bound to
  // temporary.
  AppUpdateService fresh({.scheduler = scheduler,
                          .http = http,
                          .files = elsewhere,
                          .tools = tools,
                          .bundles = bundles,
                          .application = application,
                          .installDestination = applications / "Pellora.app",
                          .publisherKey = publisher.publicKey()});
  const auto body = folder / "body.zip";
  testing::writeZip(body, bundleEntries({}));
  fresh.downloadAndInstall(release(std::nullopt, publisher.signRelease("2.0.0", body)), record());
  http.downloads.back().delegate->didFinishDownloading({200}, body);
  scheduler.runUntilIdle();
  ASSERT_EQ(states.back().kind, UpdateState::Kind::installing) << states.back().message;
  EXPECT_EQ(application.terminationRequests, 1);
  EXPECT_EQ(tools.argumentsOf(PlatformTools::shell).size(), 1u);
  EXPECT_TRUE(testing::namesIn(other).empty());
}

// The information file of a bundle with the program's identifier and these further entries.
std::string infoPlistWith(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "  <key>CFBundleIdentifier</key><string>com.quorlin.Pellora</string>\n" +
         entries + "</dict>\n</plist>\n";
}

// For each case the archive is served with an optional digest, an optional arrange step that
// changes the body or a tool, and a signer. Exactly three states must follow, the last a failure
// with the given message; an empty message means any text after "Failed to unpack update archive:
// ditto: ". removed says whether temporary and the staging area both end empty. That holds for
// every case but two: codesign failing to run at all, and the script failing to launch. No case
// may ask the program to quit.
TEST_F(AppUpdateServiceTest, ArchivesFailingACheckAreRemovedWithTheirStagingFolder) {
  enum class Signer { theirPublisher, nobody, stranger };
  struct Case {
    std::string name;
    std::vector<ArchiveEntry> archive;
    std::optional<std::string> sha256;
    std::function<void()> arrange;
    std::string message;
    bool removed;
    Signer signer = Signer::theirPublisher;
  };
  const auto good = bundleEntries({});
  testing::writeZip(folder / "good.zip", good);
  const auto digest = Sha256::ofBytes(testing::readFile(folder / "good.zip"));
  // A digest that differs from the archive's. The message shows the first 12 hex digits of the
  // expected and the actual digest, each followed by "...".
  const std::string zeros(64, '0');
  // A signed bundle whose information file says this instead of naming "Pellora".
  const auto namingExecutable = [&](const std::string& entries) {
    return bundleEntries({.files = {{"Contents/Info.plist", infoPlistWith(entries)}}});
  };
  // The same bundle, except that its executable has mode 0644 and so cannot be run.
  auto notExecutable = good;
  for (auto& entry : notExecutable) {
    if (entry.name == "Pellora.app/Contents/MacOS/Pellora") {
      entry.mode = 0644;
    }
  }
  // A signed bundle at `folderName`/Pellora.app and a link `linkName` leading to `linkTarget`.
  const auto behindLink = [&](const std::string& folderName, const std::string& linkName,
                              const std::string& linkTarget) {
    auto entries = bundleEntries({}, folderName + "/Pellora.app/");
    entries.push_back({linkName, ArchiveEntry::Type::link, linkTarget});
    return entries;
  };
  const std::string noBundle =
      "Downloaded app bundle validation failed: Pellora.app not found in archive";
  const std::string mismatch =
      "Downloaded app bundle validation failed: Bundle identifier or executable mismatch";
  const std::vector<Case> cases = {
      {"unsigned",
       good,
       {},
       {},
       "Update signature verification failed: the release is not signed",
       true,
       Signer::nobody},
      {"signed by someone else",
       good,
       {},
       {},
       "Update signature verification failed: the signature does not match this release and its "
       "publisher",
       true,
       Signer::stranger},
      {"application is a link",
       behindLink("Real", "Pellora.app", "Real/Pellora.app"),
       {},
       {},
       noBundle,
       true},
      {"other application is a link",
       behindLink("Real", "Other.app", "Real/Pellora.app"),
       {},
       {},
       noBundle,
       true},
      {"folder holding the application is a link",
       behindLink("Z", "A", "Z"),
       {},
       {},
       noBundle,
       true},
      {"digest mismatch",
       good,
       zeros,
       {},
       "SHA-256 mismatch (expected 000000000000..., got " + digest.substr(0, 12) + "...)",
       true},
      {"no application",
       {{"README.txt", ArchiveEntry::Type::file, "hello"}},
       {},
       {},
       "Downloaded app bundle validation failed: Pellora.app not found in archive",
       true},
      {"another application",
       bundleEntries({.identifier = "com.example.Other"}, "Other.app/"),
       {},
       {},
       mismatch,
       true},
      {"names no executable", namingExecutable(""), {}, {}, mismatch, true},
      {"names an executable it lacks",
       namingExecutable("  <key>CFBundleExecutable</key><string>Missing</string>\n"),
       {},
       {},
       mismatch,
       true},
      {"names a path as its executable",
       namingExecutable("  <key>CFBundleExecutable</key><string>../MacOS/Pellora</string>\n"),
       {},
       {},
       mismatch,
       true},
      {"its executable may not be run", notExecutable, {}, {}, mismatch, true},
      {"not a zip", {}, {}, [&] { testing::writeFile(folder / "body.zip", "garbage"); }, "", true},
      {"unpacker's complaint is no text",
       good,
       {},
       [&] {
         tools.onRun(PlatformTools::ditto, [](const auto&) {
           return ToolRunner::Result{1, "\xff\xfe broken"};
         });
       },
       "Failed to unpack update archive: ditto failed",
       true},
      {"seal refused",
       good,
       {},
       [&] {
         tools.onRun(PlatformTools::codesign, [](const auto&) {
           return ToolRunner::Result{1, "  sealed resource is invalid \n"};
         });
       },
       "Downloaded app bundle validation failed: sealed resource is invalid",
       true},
      {"seal complaint is no text",
       good,
       {},
       [&] {
         tools.onRun(PlatformTools::codesign, [](const auto&) {
           return ToolRunner::Result{3, "\xc0\x80"};
         });
       },
       "Downloaded app bundle validation failed: codesign invalid",
       true},
      {"seal checker missing",
       good,
       {},
       [&] {
         tools.onRun(PlatformTools::codesign,
                     [](const auto&) { return PlatformError{"codesign is not installed"}; });
       },
       "codesign is not installed",
       false},
      {"script cannot start",
       good,
       {},
       [&] {
         tools.onLaunch(PlatformTools::shell,
                        [](const auto&) { return PlatformError{"sh is not installed"}; });
       },
       "sh is not installed",
       false},
  };
  testing::UpdateSigningKey stranger;
  // Each case starts from empty folders and from ditto and codesign as standIns runs them, so an
  // arrange step from an earlier case cannot leak into a later one.
  for (const auto& c : cases) {
    states.clear();
    fs::remove_all(temporary);
    fs::create_directories(temporary);
    for (const auto& name : besideInstalled()) {
      fs::remove_all(applications / name);
    }
    tools.onRun(PlatformTools::ditto, {});
    tools.onRun(PlatformTools::codesign, {});
    tools.onLaunch(PlatformTools::shell, [](const auto&) { return std::nullopt; });
    // Failing xattr changes nothing.
    tools.onRun(PlatformTools::xattr, [](const auto&) { return PlatformError{"no xattr"}; });
    const auto body = folder / "body.zip";
    // writeZip comes before arrange, so "not a zip" can replace the body with bytes that ditto
    // cannot unpack.
    testing::writeZip(body, c.archive);
    if (c.arrange) {
      c.arrange();
    }
    std::optional<std::string> signature;
    // The signature covers version 2.0.0 and the exact body bytes, made with either the fixture's
    // publisher key or a separate key the service does not hold.
    if (c.signer != Signer::nobody) {
      signature =
          (c.signer == Signer::theirPublisher ? publisher : stranger).signRelease("2.0.0", body);
    }
    service->downloadAndInstall(release(c.sha256, signature), record());
    http.downloads.back().delegate->didFinishDownloading({200}, body);
    scheduler.runUntilIdle();
    ASSERT_EQ(states.size(), 3u) << c.name;
    EXPECT_EQ(states[2].kind, UpdateState::Kind::failed) << c.name;
    if (!c.message.empty()) {
      EXPECT_EQ(states[2].message, c.message) << c.name;
    } else {
      EXPECT_TRUE(states[2].message.starts_with("Failed to unpack update archive: ditto: "))
          << states[2].message;
    }
    EXPECT_EQ(testing::namesIn(temporary).empty() && besideInstalled().empty(), c.removed)
        << c.name;
    EXPECT_EQ(application.terminationRequests, 0) << c.name;
  }
}

// A release with no signature fails before ditto runs at all, and no staging folder appears beside
// the installed bundle.
TEST_F(AppUpdateServiceTest, NothingIsUnpackedBeforeTheSignatureIsChecked) {
  const auto body = folder / "body.zip";
  testing::writeZip(body, bundleEntries({}));
  service->downloadAndInstall(release(), record());
  http.downloads.back().delegate->didFinishDownloading({200}, body);
  scheduler.runUntilIdle();
  EXPECT_EQ(states.back().kind, UpdateState::Kind::failed);
  EXPECT_TRUE(tools.argumentsOf(PlatformTools::ditto).empty());
  EXPECT_TRUE(besideInstalled().empty());
}

// An empty publisherKey refuses even a release signed by the real publisher, and the program is
// not asked to quit.
TEST_F(AppUpdateServiceTest, ABuildWithoutAPublisherKeyInstallsNoRelease) {
  AppUpdateService unpinned({.scheduler = scheduler,
                             .http = http,
                             .files = files,
                             .tools = tools,
                             .bundles = bundles,
                             .application = application,
                             .installDestination = applications / "Pellora.app",
                             .publisherKey = ""});
  const auto body = folder / "body.zip";
  testing::writeZip(body, bundleEntries({}));
  unpinned.downloadAndInstall(release(std::nullopt, publisher.signRelease("2.0.0", body)),
                              record());
  http.downloads.back().delegate->didFinishDownloading({200}, body);
  scheduler.runUntilIdle();
  EXPECT_EQ(states.back(),
            UpdateState::failed(
                "Update signature verification failed: this build has no valid publisher key"));
  EXPECT_EQ(application.terminationRequests, 0);
}

// Here the open command points into the installed bundle's Contents/MacOS. A new bundle without
// that helper fails; with it as an executable file, the update installs. So the one termination
// request comes from the second case.
TEST_F(AppUpdateServiceTest, TheHelperScriptsRunFromTheInstalledBundleMustComeWithTheNewOne) {
  StandInToolRunner insideBundle{application.bundle / "Contents/MacOS/pellora-open"};
  FakeToolRunner helperTools{&insideBundle};
  helperTools.onLaunch(PlatformTools::shell, [](const auto&) { return std::nullopt; });
  AppUpdateService withHelper({.scheduler = scheduler,
                               .http = http,
                               .files = files,
                               .tools = helperTools,
                               .bundles = bundles,
                               .application = application,
                               .installDestination = applications / "Pellora.app",
                               .publisherKey = publisher.publicKey()});
  const std::string helper = "Contents/MacOS/pellora-open";
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    UpdateState::Kind outcome;
  };
  for (const auto& c :
       std::vector<Case>{{{}, UpdateState::Kind::failed},
                         {{{helper, "#!/bin/sh\n"}}, UpdateState::Kind::installing}}) {
    auto entries = bundleEntries({.files = c.files});
    for (auto& entry : entries) {
      // Only the helper gets mode 0755; every other entry keeps the mode bundleEntries gave it.
      entry.mode = entry.name == "Pellora.app/" + helper ? 0755 : entry.mode;
    }
    const auto body = folder / "body.zip";
    testing::writeZip(body, entries);
    states.clear();
    withHelper.downloadAndInstall(release(std::nullopt, publisher.signRelease("2.0.0", body)),
                                  record());
    http.downloads.back().delegate->didFinishDownloading({200}, body);
    scheduler.runUntilIdle();
    EXPECT_EQ(states.back().kind, c.outcome) << c.files.size() << " " << states.back().message;
  }
  EXPECT_EQ(application.terminationRequests, 1);
}

// When a release states sizeBytes, the download is limited to size + 1 bytes; for a 1000-byte
// archive that is 1001, so one byte too many can be told apart from an exact fit. A larger
// announced total, more written bytes, or a finished file of any other length fails with the
// wrong-size message, and the transfer is cancelled. Only the exact archive installs.
TEST_F(AppUpdateServiceTest, ADownloadIsCappedAtItsAnnouncedSizeAndMustEndWithIt) {
  const auto body = folder / "body.zip";
  testing::writeZip(body, bundleEntries({}));
  const auto size = static_cast<std::int64_t>(fs::file_size(body));
  auto sized = release(std::nullopt, publisher.signRelease("2.0.0", body));
  sized.sizeBytes = size;
  const auto wrongSize = [&](const std::string& got) {
    return UpdateState::failed("Downloaded update archive has the wrong size (expected " +
                               std::to_string(size) + " bytes, got " + got + ")");
  };
  struct Case {
    std::string name;
    std::function<void(HttpClient::DownloadDelegate&)> serve;
    UpdateState outcome;
  };
  const auto finishWith = [&](const std::string& bytes) {
    // bytes is copied into the lambda because it runs later from cases, after finishWith's
    // argument has gone.
    return [&, bytes](HttpClient::DownloadDelegate& delegate) {
      testing::writeFile(folder / "served.zip", bytes);
      delegate.didFinishDownloading({200}, folder / "served.zip");
    };
  };
  const auto whole = testing::readFile(body);
  const std::vector<Case> cases = {
      {"announces more", [&](auto& delegate) { delegate.didWriteData(1024, size + 1); },
       wrongSize("more")},
      {"sends more", [&](auto& delegate) { delegate.didWriteData(size + 1, -1); },
       wrongSize("more")},
      {"ends short", finishWith(whole.substr(0, whole.size() - 1)),
       wrongSize(std::to_string(size - 1))},
      {"ends long", finishWith(whole + "x"), wrongSize(std::to_string(size + 1))},
      {"exact", finishWith(whole), UpdateState::installing(sized)},
  };
  for (const auto& c : cases) {
    states.clear();
    service->downloadAndInstall(sized, record());
    EXPECT_EQ(http.downloads.back().request.maximumBodyBytes, static_cast<std::size_t>(size) + 1)
        << "a byte past the size tells more apart";
    c.serve(*http.downloads.back().delegate);
    scheduler.runUntilIdle();
    EXPECT_EQ(states.back(), c.outcome) << c.name;
    EXPECT_EQ(http.downloads.back().task->cancelled, c.outcome.kind == UpdateState::Kind::failed)
        << c.name << ": a refused transfer stops at once";
  }
  EXPECT_EQ(application.terminationRequests, 1);
}

// An empty digest after "sha256:", a blank digest, one that is too short, and a negative size are
// all refused as an invalid manifest before any download starts.
TEST_F(AppUpdateServiceTest, AReleaseWithAPartialDigestOrNegativeSizeIsNotDownloaded) {
  auto partial = release("sha256:");
  auto negative = release();
  negative.sizeBytes = -1;
  for (const auto& info : {partial, release("  "), release("abc"), negative}) {
    states.clear();
    service->downloadAndInstall(info, record());
    EXPECT_EQ(states,
              std::vector<UpdateState>{UpdateState::failed("Invalid update manifest JSON")});
  }
  EXPECT_TRUE(http.downloads.empty());
}

// Each case makes one file-system operation fail with a given text, which must become the failure
// message. A failed move leaves nothing in temporary or beside the bundle. A failed folder
// creation leaves a PelloraDownload-… entry in temporary. A failed atomic write leaves a
// .PelloraUpdate-… folder beside the installed bundle.
TEST_F(AppUpdateServiceTest, FileFailuresEndTheWorkWithTheSystemsReasonAndKeepTheArchive) {
  struct Case {
    FakeFileSystem::Change change;
    std::vector<std::string> leftInTemporary;  // kinds of entries left there
    std::vector<std::string> leftBesideInstalled;
  };
  const std::vector<Case> cases = {
      {FakeFileSystem::Change::moveItem, {}, {}},
      {FakeFileSystem::Change::createDirectories, {"PelloraDownload-"}, {}},
      {FakeFileSystem::Change::writeAtomically, {}, {".PelloraUpdate-"}},
  };
  const auto entries = bundleEntries({});
  const auto body = folder / "body.zip";
  testing::writeZip(body, entries);
  const auto signedRelease = release(std::nullopt, publisher.signRelease("2.0.0", body));
  // True when there are as many names as prefixes and each name, taken in order, starts with its
  // matching prefix.
  const auto startsAsExpected = [](const std::vector<std::string>& names,
                                   const std::vector<std::string>& prefixes) {
    return names.size() == prefixes.size() &&
           std::equal(
               names.begin(), names.end(), prefixes.begin(),
               [](const auto& name, const auto& prefix) { return name.starts_with(prefix); });
  };
  for (const auto& c : cases) {
    fs::remove_all(temporary);
    fs::create_directories(temporary);
    for (const auto& name : besideInstalled()) {
      fs::remove_all(applications / name);
    }
    FakeFileSystem failing(temporary, runtime);
    failing.fail(c.change, "No space left on device");
    AppUpdateService fresh({.scheduler = scheduler,
                            .http = http,
                            .files = failing,
                            .tools = tools,
                            .bundles = bundles,
                            .application = application,
                            .installDestination = applications / "Pellora.app",
                            .publisherKey = publisher.publicKey()});
    states.clear();
    fresh.downloadAndInstall(signedRelease, record());
    testing::writeZip(body, entries);  // the same bytes, as the delivery moves them away
    http.downloads.back().delegate->didFinishDownloading({200}, body);
    scheduler.runUntilIdle();
    EXPECT_EQ(states.back(), UpdateState::failed("No space left on device"));
    EXPECT_TRUE(startsAsExpected(testing::namesIn(temporary), c.leftInTemporary))
        << ::testing::PrintToString(testing::namesIn(temporary));
    EXPECT_TRUE(startsAsExpected(besideInstalled(), c.leftBesideInstalled))
        << ::testing::PrintToString(besideInstalled());
  }
  EXPECT_EQ(application.terminationRequests, 0);
}

// The target's parent "Plain" is an ordinary file, so the staging folder beside it cannot be made.
// The message names the folder it tried and ends with the system's reason, no script is launched,
// and the program keeps running.
TEST_F(AppUpdateServiceTest, AStagingFolderThatCannotBeMadeFailsWhileTheProgramStillRuns) {
  const auto installed = folder / "Plain/Pellora.app";
  testing::writeFile(folder / "Plain", "not a folder");
  application.bundle = installed;
  AppUpdateService fresh({.scheduler = scheduler,
                          .http = http,
                          .files = files,
                          .tools = tools,
                          .bundles = bundles,
                          .application = application,
                          .installDestination = installed,
                          .publisherKey = publisher.publicKey()});
  const auto body = folder / "body.zip";
  testing::writeZip(body, bundleEntries({}));
  fresh.downloadAndInstall(release(std::nullopt, publisher.signRelease("2.0.0", body)), record());
  http.downloads.back().delegate->didFinishDownloading({200}, body);
  scheduler.runUntilIdle();
  ASSERT_EQ(states.back().kind, UpdateState::Kind::failed);
  const auto& message = states.back().message;
  EXPECT_TRUE(message.starts_with("Cannot create folder " + (folder / "Plain").string() +
                                  "/.PelloraUpdate-"))
      << message;
  EXPECT_TRUE(message.ends_with(": Not a directory")) << message;
  EXPECT_TRUE(tools.argumentsOf(PlatformTools::shell).empty());
  EXPECT_EQ(application.terminationRequests, 0);
}

// An archive whose bundle sits one folder down, under "Pellora 2.0/", still installs and asks the
// program to quit once.
TEST_F(AppUpdateServiceTest, AnArchiveHoldingAFolderWithTheApplicationIsAccepted) {
  const auto info = deliver(bundleEntries({}, "Pellora 2.0/Pellora.app/"), release());
  ASSERT_EQ(states.back(), UpdateState::installing(info));
  EXPECT_EQ(application.terminationRequests, 1);
}

// targetLocation keeps a running bundle found in the Applications folder, under any name and after
// following a link. A bundle running elsewhere yields the destination while one exists there, and
// itself once it is gone. A running path that is no bundle falls back to the destination.
TEST_F(AppUpdateServiceTest,
       TheTargetIsTheRunningBundleOnlyInTheApplicationsFolderOrWhenNoneIsThere) {
  const auto destination = applications / "Pellora.app";
  const auto elsewhere = folder / "build/Pellora.app";
  testing::TestAppBundle{}.writeTo(elsewhere);
  fs::create_symlink(applications / "Renamed.app", folder / "link.app");
  testing::TestAppBundle{}.writeTo(applications / "Renamed.app");
  struct Case {
    fs::path running;
    bool destinationExists;
    fs::path expected;
  };
  const std::vector<Case> cases = {
      {destination, true, destination},
      {applications / "Renamed.app", true, applications / "Renamed.app"},
      {folder / "link.app", true, applications / "Renamed.app"},
      {elsewhere, true, destination},
      {elsewhere, false, elsewhere},
      {folder / "build/pellora", false, destination},
  };
  for (const auto& c : cases) {
    // A removed destination stays removed for the cases after it, so the two cases without one are
    // listed last.
    if (!c.destinationExists) {
      fs::remove_all(destination);
    }
    application.bundle = c.running;
    EXPECT_EQ(service->targetLocation(), c.expected) << c.running;
  }
}

}  // namespace
}  // namespace pellora
