#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/base/Sha256.h"
#include "core/ports/PlatformTools.h"
#include "core/runtime/MainQueueScheduler.h"
#include "core/update/AppUpdateService.h"
#include "fakes/FakeCurrentApplication.h"
#include "fakes/FakeToolRunner.h"
#include "platform/files/LocalFileSystem.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/tools/StandInToolRunner.h"
#include "platform/workspace/PlistBundleInfoReader.h"
#include "support/LocalHttpsServer.h"
#include "support/TemporaryDirectory.h"
#include "support/TestAppBundle.h"
#include "support/UpdateStatePrinter.h"

extern char** environ;

namespace pellora {
namespace {

namespace fs = std::filesystem;
using testing::ArchiveEntry;
using testing::TestAppBundle;
using namespace std::chrono_literals;

constexpr double kPatienceSeconds = 60;

// Tells when a manifest answer has been handled, even by a silent check that reports nothing:
// the signal is queued on the main queue right behind the service's own handling.
class SignallingHttpClient final : public HttpClient {
 public:
  SignallingHttpClient(HttpClient& client, Scheduler& scheduler, std::function<void()> signal)
      : client_(client), scheduler_(scheduler), signal_(std::move(signal)) {}

  std::shared_ptr<Task> startDataTask(Request request,
                                      std::function<void(DataResult)> completion) override {
    return client_.startDataTask(std::move(request),
                                 [&scheduler = scheduler_, signal = signal_,
                                  completion = std::move(completion)](DataResult result) {
                                   completion(std::move(result));
                                   scheduler.post(signal);
                                 });
  }
  std::shared_ptr<Task> startDownload(Request request, DownloadConfiguration configuration,
                                      std::shared_ptr<DownloadDelegate> delegate) override {
    return client_.startDownload(std::move(request), configuration, std::move(delegate));
  }

 private:
  HttpClient& client_;
  Scheduler& scheduler_;
  std::function<void()> signal_;
};

// A process standing in for the running program, ended on request or with the test.
class StandInProcess {
 public:
  StandInProcess() {
    char sleep[] = "/bin/sleep";
    char seconds[] = "120";
    char* argv[] = {sleep, seconds, nullptr};
    posix_spawn(&pid_, sleep, nullptr, nullptr, argv, environ);
  }
  ~StandInProcess() { end(); }
  pid_t pid() const { return pid_; }
  void end() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);  // a zombie would still count as running
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
};

std::string randomBytes(std::size_t count) {
  std::mt19937 generator(3);
  std::string bytes(count, '\0');
  for (auto& byte : bytes) {
    byte = static_cast<char>(generator());
  }
  return bytes;
}

std::optional<std::string> bundleVersion(const fs::path& bundle) {
  const auto plist = testing::readFile(bundle / "Contents/Info.plist");
  const auto key = plist.find("<key>CFBundleShortVersionString</key><string>");
  if (key == std::string::npos) {
    return std::nullopt;
  }
  const auto start = plist.find("<string>", key) + 8;
  return plist.substr(start, plist.find("</string>", start) - start);
}

class AppUpdateServiceConcurrencyTest : public ::testing::Test {
 protected:
  AppUpdateServiceConcurrencyTest() {
    fs::create_directories(temporary);
    TestAppBundle{.version = "1.0.0"}.writeTo(installed);
    application.bundle = installed;
    application.onTerminate = [this] { scheduler.stop(); };
  }

  // Records the states; a download's run ends at its failure (or at the request to quit).
  AppUpdateService::StateCallback record() {
    return [this](const UpdateState& state) {
      states.push_back(state);
      if (state.kind == UpdateState::Kind::failed && downloading_) {
        scheduler.stop();
      }
    };
  }

  // Runs until the manifest's answer has been handled; a feed refused at once sends nothing.
  void check(const std::string& feed, bool silent = false) {
    states.clear();
    const auto requests = server.requests().size();
    service->checkForUpdates(feed, "1.0.0", record(), silent);
    if (states.empty() || states.back().kind != UpdateState::Kind::failed) {
      scheduler.runFor(kPatienceSeconds);
      EXPECT_EQ(server.requests().size(), requests + 1);
    }
  }

  void download(const UpdateReleaseInfo& release) {
    states.clear();
    downloading_ = true;
    service->downloadAndInstall(release, record());
    scheduler.runFor(kPatienceSeconds);
    downloading_ = false;
  }

  // A signed copy of `bundle` as archive entries; `tamper` may change it after signing.
  std::vector<ArchiveEntry> signedBundle(const TestAppBundle& bundle,
                                         const std::string& prefix = "Pellora.app/",
                                         const std::function<void(const fs::path&)>& tamper = {}) {
    const auto made = folder / ("made-" + std::to_string(made_++)) / "Pellora.app";
    EXPECT_EQ(bundle.writeSignedTo(made, standIns), std::nullopt);
    if (tamper) {
      tamper(made);
    }
    return testing::entriesOf(made, prefix);
  }

  // Publishes the archive and a manifest for it; gives the release as the service will see it.
  UpdateReleaseInfo publish(const std::vector<ArchiveEntry>& archive,
                            std::optional<std::string> sha256 = std::nullopt,
                            const std::string& downloadPath = "/Pellora-2.0.0.zip") {
    testing::writeZip(root / "Pellora-2.0.0.zip", archive);
    nlohmann::json manifest = {{"version", "2.0.0"},
                               {"tag", "v2.0.0"},
                               {"downloadURL", server.url(downloadPath)},
                               {"notes", "Faster panel"}};
    if (sha256) {
      manifest["sha256"] = *sha256;
    }
    testing::writeFile(root / "manifest.json", manifest.dump());
    return *UpdateReleaseInfo::decode(manifest.dump());
  }

  std::string publishedDigest() const {
    return Sha256::ofBytes(testing::readFile(root / "Pellora-2.0.0.zip"));
  }

  testing::TemporaryDirectory folder;
  fs::path root = folder / "www";
  // Paths a shell would misread unless every one is quoted.
  fs::path applications = folder / "Apps \"quoted\" $HOME `id` back\\slash";
  fs::path installed = applications / "Pellora.app";
  fs::path temporary = folder / "tmp 'it''s' $TMPDIR";
  testing::LocalHttpsServer server{(testing::writeFile(root / "manifest.json", "{}"), root)};
  MainQueueScheduler scheduler{2};
  CurlHttpClient curl{{.additionalTrustedCertificates = server.certificateAuthority(),
                       .downloadDirectory = temporary}};
  SignallingHttpClient http{curl, scheduler, [this] { scheduler.stop(); }};
  LocalFileSystem files{temporary};
  StandInToolRunner standIns{PELLORA_OPEN_PROGRAM};
  FakeToolRunner tools{&standIns};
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
                                 .installDestination = installed});

 private:
  int made_ = 0;
  bool downloading_ = false;
};

TEST_F(AppUpdateServiceConcurrencyTest, ChecksTellUpToDateAndAvailableAndSilentOnesOnlyAvailable) {
  testing::writeFile(root / "manifest.json",
                     R"({"version": "1.0.0", "tag": "v1.0.0", "downloadURL": "https://e/a.zip"})");
  check(server.url("/manifest.json"));
  EXPECT_EQ(states,
            (std::vector<UpdateState>{UpdateState::checking(), UpdateState::upToDate("1.0.0")}));
  const auto request = server.requests().back();
  EXPECT_EQ(request["path"], "/manifest.json?current=1.0.0");
  EXPECT_EQ(request["headers"]["Accept"], "application/json");
  EXPECT_EQ(request["headers"]["User-Agent"], "Pellora/1.0.0");

  check(server.url("/manifest.json"), /*silent=*/true);
  EXPECT_TRUE(states.empty());

  const auto release = publish(signedBundle({}));
  check(server.url("/manifest.json"));
  EXPECT_EQ(states,
            (std::vector<UpdateState>{UpdateState::checking(), UpdateState::available(release)}));
  check(server.url("/manifest.json"), /*silent=*/true);
  EXPECT_EQ(states, std::vector<UpdateState>{UpdateState::available(release)});
}

TEST_F(AppUpdateServiceConcurrencyTest, ServerErrorsAndPlainHttpFail) {
  check(server.url("/status/404"));
  EXPECT_EQ(states,
            (std::vector<UpdateState>{UpdateState::checking(),
                                      UpdateState::failed("Update server returned HTTP 404")}));

  const auto requestsBefore = server.requests().size();
  check("http://127.0.0.1:" + std::to_string(server.port()) + "/manifest.json");
  EXPECT_EQ(states, std::vector<UpdateState>{UpdateState::failed("Invalid update endpoint URL")});
  EXPECT_EQ(server.requests().size(), requestsBefore);

  testing::writeFile(root / "manifest.json",
                     R"({"version": "2.0.0", "tag": "v2.0.0",
                         "downloadURL": "http://127.0.0.1/Pellora.zip"})");
  check(server.url("/manifest.json"));
  EXPECT_EQ(states,
            (std::vector<UpdateState>{UpdateState::checking(),
                                      UpdateState::failed("Invalid release download URL")}));

  const auto release = publish(signedBundle({}), std::nullopt, "/status/404");
  download(release);
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states.front(), UpdateState::downloading(release, 0));
  EXPECT_EQ(states.back(), UpdateState::failed("Update server returned HTTP 404"));
}

TEST_F(AppUpdateServiceConcurrencyTest, AManifestBeyondOneMebibyteIsNotReadAsOne) {
  const std::string manifest =
      R"({"version": "2.0.0", "tag": "v2.0.0", "downloadURL": "https://e/a.zip"})";
  for (const std::size_t size : {std::size_t{1024 * 1024}, std::size_t{1024 * 1024 + 1}}) {
    testing::writeFile(root / "manifest.json", manifest + std::string(size - manifest.size(), ' '));
    check(server.url("/manifest.json"));
    ASSERT_EQ(states.size(), 2u) << size;
    if (size > 1024 * 1024) {
      EXPECT_EQ(states.back(), UpdateState::failed("Invalid update manifest JSON"));
    } else {
      EXPECT_EQ(states.back().kind, UpdateState::Kind::available) << size;
    }
  }
}

TEST_F(AppUpdateServiceConcurrencyTest, ProgressFollowsTheLengthAndStaysAtZeroWithoutOne) {
  tools.onLaunch(PlatformTools::shell, [](const auto&) { return std::nullopt; });
  const auto archive =
      signedBundle({.files = {{"Contents/Resources/Assets.car", randomBytes(2 * 1024 * 1024)}}});
  for (const std::string path : {"/Pellora-2.0.0.zip", "/nolength/Pellora-2.0.0.zip"}) {
    const auto release = publish(archive, std::nullopt, path);
    download(release);
    ASSERT_EQ(states.back(), UpdateState::installing(release)) << path;
    std::vector<double> progress;
    for (const auto& state : states) {
      if (state.kind == UpdateState::Kind::downloading) {
        progress.push_back(state.progress);
      }
    }
    if (path.starts_with("/nolength")) {
      EXPECT_EQ(progress, std::vector<double>{0});
    } else {
      EXPECT_GT(progress.size(), 2u);
      EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
      EXPECT_EQ(progress.back(), 1.0);
    }
  }
  EXPECT_EQ(application.terminationRequests, 2);
}

TEST_F(AppUpdateServiceConcurrencyTest, ReleasesFailingTheirChecksLeaveNothingBehind) {
  struct Case {
    std::string name;
    std::vector<ArchiveEntry> archive;
    bool withWrongDigest;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"wrong digest", signedBundle({}), true, ""},
      {"no application",
       {{"Pellora/README.txt", ArchiveEntry::Type::file, "nothing here"}},
       false,
       "Downloaded app bundle validation failed: Pellora.app not found in archive"},
      {"another application", signedBundle({.identifier = "com.example.Other"}, "Other.app/"),
       false, "Downloaded app bundle validation failed: Bundle identifier or executable mismatch"},
      {"tampered after signing",
       signedBundle({}, "Pellora.app/",
                    [](const fs::path& bundle) {
                      testing::writeFile(bundle / "Contents/MacOS/Pellora",
                                         "#!/bin/sh\necho tampered\n");
                    }),
       false,
       "Downloaded app bundle validation failed: codesign: " +
           (temporary / "STAGING/extracted/Pellora.app").string() +
           ": sealed file changed: Contents/MacOS/Pellora"},
  };
  for (const auto& c : cases) {
    const std::string wrongDigest = "SHA256:ABCDEF0123456789" + std::string(48, '0');
    const auto release =
        publish(c.archive, c.withWrongDigest ? std::optional(wrongDigest) : std::nullopt);
    download(release);
    std::erase_if(states,
                  [](const auto& state) { return state.kind == UpdateState::Kind::downloading; });
    ASSERT_EQ(states.size(), 2u) << c.name;
    EXPECT_EQ(states[0], UpdateState::installing(release)) << c.name;
    auto expected = c.message;
    if (c.withWrongDigest) {
      expected = "SHA-256 mismatch (expected ABCDEF012345..., got " +
                 publishedDigest().substr(0, 12) + "...)";
    }
    auto message = states[1].message;
    const auto staging = message.find("PelloraUpdate-");
    if (staging != std::string::npos) {
      message.replace(staging, message.find('/', staging) - staging, "STAGING");
    }
    EXPECT_EQ(states[1].kind, UpdateState::Kind::failed) << c.name;
    EXPECT_EQ(message, expected) << c.name;
    EXPECT_TRUE(fs::is_empty(temporary)) << c.name;
  }
  EXPECT_EQ(application.terminationRequests, 0);
  EXPECT_EQ(bundleVersion(installed), "1.0.0");
}

TEST_F(AppUpdateServiceConcurrencyTest, SwapsInTheNewBundleOnceTheProgramHasEndedAndRelaunchesIt) {
  StandInProcess running;
  application.pid = running.pid();
  const auto marker = folder / "relaunched-from";
  const auto release =
      publish(signedBundle({.executableScript =
                                "#!/bin/sh\nprintf '%s' \"$0\" > '" + marker.string() + "'\n",
                            .links = {{"Contents/Resources/Current", "."}}}),
              "sha256:" + std::string(64, 'x'));
  testing::writeFile(root / "manifest.json",
                     nlohmann::json{{"version", "2.0.0"},
                                    {"tag", "v2.0.0"},
                                    {"downloadURL", release.downloadURL},
                                    {"sha256", " SHA256:" + publishedDigest() + "\n"}}
                         .dump());

  check(server.url("/manifest.json"));
  ASSERT_EQ(states.back().kind, UpdateState::Kind::available);
  const auto available = *states.back().release;
  download(available);
  ASSERT_EQ(application.terminationRequests, 1) << ::testing::PrintToString(states.back());
  const auto script = temporary / ("pellora-apply-" + std::to_string(running.pid()) + ".sh");
  ASSERT_TRUE(fs::exists(script));

  // While the old program runs, the script waits and the installed bundle stays.
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(bundleVersion(installed), "1.0.0");
  EXPECT_FALSE(fs::exists(marker));
  running.end();

  for (int i = 0; i < 400 && !(fs::exists(marker) && !fs::exists(script)); ++i) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(fs::exists(marker));
  EXPECT_EQ(testing::readFile(marker), (installed / "Contents/MacOS/Pellora").string());
  EXPECT_EQ(bundleVersion(installed), "2.0.0");
  EXPECT_EQ(fs::read_symlink(installed / "Contents/Resources/Current"), ".");
  EXPECT_EQ(std::get<ToolRunner::Result>(
                standIns.run(PlatformTools::codesign,
                             {"--verify", "--deep", "--strict", installed.string()}))
                .exitStatus,
            0);
  EXPECT_EQ(testing::namesIn(applications), std::vector<std::string>{"Pellora.app"});  // no backup
  EXPECT_TRUE(fs::is_empty(temporary));  // archive, staging folder and script are all gone
}

}  // namespace
}  // namespace pellora
