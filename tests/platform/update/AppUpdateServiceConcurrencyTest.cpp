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
#include "support/ChildProcess.h"
#include "support/LocalHttpsServer.h"
#include "support/TemporaryDirectory.h"
#include "support/TestAppBundle.h"
#include "support/UpdateSigningKey.h"
#include "support/UpdateStatePrinter.h"

extern char** environ;

namespace pellora {
namespace {

namespace fs = std::filesystem;
using testing::ArchiveEntry;
using testing::TestAppBundle;
using namespace std::chrono_literals;

// Upper bound, in seconds, for each scheduler run; a run normally ends earlier, when something
// calls scheduler.stop().
constexpr double kPatienceSeconds = 60;

// Tells when a manifest answer has been handled, even by a silent check that reports nothing:
// the signal is queued on the main queue right behind the service's own handling.
class SignallingHttpClient final : public HttpClient {
 public:
  // Holds references to the wrapped client and the scheduler, so both must outlive this object;
  // the fixture declares them first for that reason.
  SignallingHttpClient(HttpClient& client, Scheduler& scheduler, std::function<void()> signal)
      : client_(client), scheduler_(scheduler), signal_(std::move(signal)) {}

  // The completion is called before the signal is posted, so anything the service queued while
  // handling the answer sits ahead of the signal and has run by the time the signal stops the
  // scheduler.
  std::shared_ptr<Task> startDataTask(Request request,
                                      std::function<void(DataResult)> completion) override {
    return client_.startDataTask(std::move(request),
                                 [&scheduler = scheduler_, signal = signal_,
                                  completion = std::move(completion)](DataResult result) {
                                   completion(std::move(result));
                                   scheduler.post(signal);
                                 });
  }
  // Downloads pass straight through with no signal; a download run is ended instead by record() on
  // failure or by the application's termination callback.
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
  // Spawns /bin/sleep 120 so the update script has a live pid to wait on; the argument arrays are
  // writable char buffers because posix_spawn takes non-const char pointers.
  StandInProcess() {
    char sleep[] = "/bin/sleep";
    char seconds[] = "120";
    char* argv[] = {sleep, seconds, nullptr};
    posix_spawn(&pid_, sleep, nullptr, nullptr, argv, environ);
  }
  ~StandInProcess() { end(); }
  pid_t pid() const { return pid_; }
  // Setting pid_ to -1 makes end() run once only, so the destructor does nothing after an explicit
  // end().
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

// The fixed seed 3 makes the bytes the same on every run, and each byte keeps the low 8 bits of
// one generator output; random content barely compresses, so the zipped archive stays about as
// large as requested.
std::string randomBytes(std::size_t count) {
  std::mt19937 generator(3);
  std::string bytes(count, '\0');
  for (auto& byte : bytes) {
    byte = static_cast<char>(generator());
  }
  return bytes;
}

// Reads the version by plain text search, so it finds the value only when the key is directly
// followed by its <string> element with no whitespace between them; otherwise it returns nullopt.
std::optional<std::string> bundleVersion(const fs::path& bundle) {
  const auto plist = testing::readFile(bundle / "Contents/Info.plist");
  const auto key = plist.find("<key>CFBundleShortVersionString</key><string>");
  if (key == std::string::npos) {
    return std::nullopt;
  }
  // 8 is the length of "<string>"; for "...</key><string>2.0.0</string>" the substring between the
  // tags is "2.0.0".
  const auto start = plist.find("<string>", key) + 8;
  return plist.substr(start, plist.find("</string>", start) - start);
}

class AppUpdateServiceConcurrencyTest : public ::testing::Test {
 protected:
  // The temporary and runtime folders must exist before the service uses them. The installed
  // bundle's 1.0.0 matches the current version that check() passes. A termination request stops
  // the scheduler, which is how a successful download run ends.
  AppUpdateServiceConcurrencyTest() {
    fs::create_directories(temporary);
    fs::create_directories(runtime);
    TestAppBundle{.version = "1.0.0"}.writeTo(installed);
    application.bundle = installed;
    application.onTerminate = [this] { scheduler.stop(); };
  }

  // Records the states; a download's run ends at its failure (or at the request to quit).
  AppUpdateService::StateCallback record() {
    return [this](const UpdateState& state) {
      states.push_back(state);
      // Only download runs stop here. During a check the scheduler is stopped by the HTTP client's
      // signal, and stopping it twice could end a later run early.
      if (state.kind == UpdateState::Kind::failed && downloading_) {
        scheduler.stop();
      }
    };
  }

  // Runs until the manifest's answer has been handled; a feed refused at once sends nothing.
  void check(const std::string& feed, bool silent = false) {
    states.clear();
    // The count taken before the call lets the check assert that exactly one manifest request was
    // made.
    const auto requests = server.requests().size();
    service->checkForUpdates(feed, "1.0.0", record(), silent);
    // A feed refused before any request reports failed at once and posts no signal, so running the
    // scheduler would only wait out the full patience.
    if (states.empty() || states.back().kind != UpdateState::Kind::failed) {
      scheduler.runFor(kPatienceSeconds);
      EXPECT_EQ(server.requests().size(), requests + 1);
    }
  }

  void download(const UpdateReleaseInfo& release) {
    states.clear();
    // The flag is set only for the length of this run, so record() stops the scheduler on a
    // failure only during downloads.
    downloading_ = true;
    service->downloadAndInstall(release, record());
    scheduler.runFor(kPatienceSeconds);
    downloading_ = false;
  }

  // A signed copy of `bundle` as archive entries; `tamper` may change it after signing.
  std::vector<ArchiveEntry> signedBundle(const TestAppBundle& bundle,
                                         const std::string& prefix = "Pellora.app/",
                                         const std::function<void(const fs::path&)>& tamper = {}) {
    // Each call writes into a fresh folder (made-0, made-1, ...), so bundles built for earlier
    // cases are not overwritten before their entries are read.
    const auto made = folder / ("made-" + std::to_string(made_++)) / "Pellora.app";
    EXPECT_EQ(bundle.writeSignedTo(made, standIns), std::nullopt);
    if (tamper) {
      tamper(made);
    }
    // Entry names begin with the prefix, so "Other.app/" yields an archive whose only bundle has a
    // different name.
    return testing::entriesOf(made, prefix);
  }

  // Publishes the archive and a manifest for it, signed by the publisher unless a signature is
  // given ("" leaves it out); gives the release as the service will see it.
  UpdateReleaseInfo publish(const std::vector<ArchiveEntry>& archive,
                            std::optional<std::string> sha256 = std::nullopt,
                            const std::string& downloadPath = "/Pellora-2.0.0.zip",
                            std::optional<std::string> signature = std::nullopt,
                            std::optional<std::int64_t> sizeBytes = std::nullopt) {
    // The archive always lands at the same name in the server root and is overwritten on each
    // call; downloadPath only changes the URL in the manifest, e.g. "/status/404" or
    // "/nolength/...".
    const auto zip = root / "Pellora-2.0.0.zip";
    testing::writeZip(zip, archive);
    nlohmann::json manifest = {{"version", "2.0.0"},
                               {"tag", "v2.0.0"},
                               {"downloadURL", server.url(downloadPath)},
                               {"notes", "Faster panel"}};
    if (sha256) {
      manifest["sha256"] = *sha256;
    }
    if (sizeBytes) {
      manifest["sizeBytes"] = *sizeBytes;
    }
    // With no signature given, the publisher signs version "2.0.0" together with the zip just
    // written. A non-empty string is used as it stands, and an empty one leaves the key out.
    if (!signature) {
      manifest["signature"] = publisher.signRelease("2.0.0", zip);
    } else if (!signature->empty()) {
      manifest["signature"] = *signature;
    }
    testing::writeFile(root / "manifest.json", manifest.dump());
    // Decoding the same JSON yields the release exactly as the service will parse it, so tests can
    // compare it with reported states.
    return *UpdateReleaseInfo::decode(manifest.dump());
  }

  // Digest of the archive as served, used to build the expected mismatch and as the correct sha256
  // in a manifest.
  std::string publishedDigest() const {
    return Sha256::ofBytes(testing::readFile(root / "Pellora-2.0.0.zip"));
  }

  testing::TemporaryDirectory folder;
  fs::path root = folder / "www";
  // Paths a shell would misread unless every one is quoted.
  fs::path applications = folder / "Apps \"quoted\" $HOME `id` back\\slash";
  fs::path installed = applications / "Pellora.app";
  fs::path temporary = folder / "tmp 'it''s' $TMPDIR";
  fs::path runtime = folder / "run $XDG";
  testing::UpdateSigningKey publisher;
  // The comma expression writes a "{}" manifest, which also creates the root folder, before the
  // server is built to serve that folder.
  testing::LocalHttpsServer server{(testing::writeFile(root / "manifest.json", "{}"), root)};
  MainQueueScheduler scheduler{2};
  // The client trusts the server's own certificate authority and downloads into the temporary
  // folder, which the tests later expect to be empty again.
  CurlHttpClient curl{{.additionalTrustedCertificates = server.certificateAuthority(),
                       .downloadDirectory = temporary}};
  // Every completed data task stops the scheduler, which is what ends a check() run.
  SignallingHttpClient http{curl, scheduler, [this] { scheduler.stop(); }};
  LocalFileSystem files{temporary, runtime};
  StandInToolRunner standIns{PELLORA_OPEN_PROGRAM};
  FakeToolRunner tools{&standIns};
  PlistBundleInfoReader bundles;
  FakeCurrentApplication application;
  std::vector<UpdateState> states;
  // Declared last because members are built in declaration order and the service refers to every
  // collaborator above.
  std::unique_ptr<AppUpdateService> service = std::make_unique<AppUpdateService>(
      AppUpdateService::Platform{.scheduler = scheduler,
                                 .http = http,
                                 .files = files,
                                 .tools = tools,
                                 .bundles = bundles,
                                 .application = application,
                                 .installDestination = installed,
                                 .publisherKey = publisher.publicKey()});

 private:
  int made_ = 0;
  bool downloading_ = false;
};

TEST_F(AppUpdateServiceConcurrencyTest, ChecksTellUpToDateAndAvailableAndSilentOnesOnlyAvailable) {
  // A manifest whose version equals the current 1.0.0 is reported as up to date, and its download
  // URL is never fetched.
  testing::writeFile(root / "manifest.json",
                     R"({"version": "1.0.0", "tag": "v1.0.0", "downloadURL": "https://e/a.zip"})");
  check(server.url("/manifest.json"));
  EXPECT_EQ(states,
            (std::vector<UpdateState>{UpdateState::checking(), UpdateState::upToDate("1.0.0")}));
  const auto request = server.requests().back();
  // The service appends the current version as a query parameter to the feed path.
  EXPECT_EQ(request["path"], "/manifest.json?current=1.0.0");
  EXPECT_EQ(request["headers"]["Accept"], "application/json");
  EXPECT_EQ(request["headers"]["User-Agent"], "Pellora/1.0.0");

  // A silent check that finds nothing new reports no state at all, not even checking.
  check(server.url("/manifest.json"), /*silent=*/true);
  EXPECT_TRUE(states.empty());

  const auto release = publish(signedBundle({}));
  check(server.url("/manifest.json"));
  EXPECT_EQ(states,
            (std::vector<UpdateState>{UpdateState::checking(), UpdateState::available(release)}));
  // A silent check skips the checking state but still reports an available release.
  check(server.url("/manifest.json"), /*silent=*/true);
  EXPECT_EQ(states, std::vector<UpdateState>{UpdateState::available(release)});
}

TEST_F(AppUpdateServiceConcurrencyTest, ServerErrorsAndPlainHttpFail) {
  check(server.url("/status/404"));
  EXPECT_EQ(states,
            (std::vector<UpdateState>{UpdateState::checking(),
                                      UpdateState::failed("Update server returned HTTP 404")}));

  const auto requestsBefore = server.requests().size();
  // Plain http for the feed is refused before any request: failed alone, no checking state, and
  // the request count is unchanged.
  check("http://127.0.0.1:" + std::to_string(server.port()) + "/manifest.json");
  EXPECT_EQ(states, std::vector<UpdateState>{UpdateState::failed("Invalid update endpoint URL")});
  EXPECT_EQ(server.requests().size(), requestsBefore);

  // An https feed naming an http download URL is read and then refused.
  testing::writeFile(root / "manifest.json",
                     R"({"version": "2.0.0", "tag": "v2.0.0",
                         "downloadURL": "http://127.0.0.1/Pellora.zip"})");
  check(server.url("/manifest.json"));
  EXPECT_EQ(states,
            (std::vector<UpdateState>{UpdateState::checking(),
                                      UpdateState::failed("Invalid release download URL")}));

  // A release whose download path answers 404: the run starts at progress 0 and ends on the
  // server's status.
  const auto release = publish(signedBundle({}), std::nullopt, "/status/404");
  download(release);
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states.front(), UpdateState::downloading(release, 0));
  EXPECT_EQ(states.back(), UpdateState::failed("Update server returned HTTP 404"));
}

TEST_F(AppUpdateServiceConcurrencyTest, AManifestBeyondOneMebibyteIsNotReadAsOne) {
  const std::string manifest =
      R"({"version": "2.0.0", "tag": "v2.0.0", "downloadURL": "https://e/a.zip"})";
  // Exactly 1 MiB (1048576 bytes) is accepted and one byte more is refused, which puts the limit
  // at 1 MiB inclusive.
  for (const std::size_t size : {std::size_t{1024 * 1024}, std::size_t{1024 * 1024 + 1}}) {
    // Padding with spaces keeps the JSON valid, so only the size differs between the two rounds.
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
  // The shell tool's launch is answered here with nullopt instead of running, so the install step
  // goes no further than the termination request.
  tools.onLaunch(PlatformTools::shell, [](const auto&) { return std::nullopt; });
  // The 2 MiB random resource makes the archive large enough to produce several progress reports.
  const auto archive =
      signedBundle({.files = {{"Contents/Resources/Assets.car", randomBytes(2 * 1024 * 1024)}}});
  // The same archive is served twice, once with a length and once under /nolength without one.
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
      // Without a length only the initial 0 is reported.
      EXPECT_EQ(progress, std::vector<double>{0});
    } else {
      // With a length there are more than two reports, they never decrease, and the last is
      // exactly 1.0.
      EXPECT_GT(progress.size(), 2u);
      EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
      EXPECT_EQ(progress.back(), 1.0);
    }
  }
  // Each of the two runs ended in a termination request.
  EXPECT_EQ(application.terminationRequests, 2);
}

// Every file, folder and link under `folder` with its bytes or target and its permissions.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  // Keys are paths relative to the folder, and each value is the permission bits as an integer
  // plus the bytes, the link target or "folder"; symlink_status keeps links from being followed,
  // so any change to a file, a link or a mode changes the map.
  std::map<std::string, std::string> found;
  for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
    const auto status = it->symlink_status();
    std::string what = std::to_string(static_cast<int>(status.permissions())) + " ";
    if (fs::is_symlink(status)) {
      what += "-> " + fs::read_symlink(it->path()).string();
    } else if (fs::is_regular_file(status)) {
      what += testing::readFile(it->path());
    } else {
      what += "folder";
    }
    found[it->path().lexically_relative(folder).string()] = what;
  }
  return found;
}

TEST_F(AppUpdateServiceConcurrencyTest, ReleasesFailingTheirChecksAreRefusedAndChangeNothing) {
  struct Case {
    std::string name;
    std::vector<ArchiveEntry> archive;
    std::string message;
    bool withWrongDigest = false;
    std::optional<std::string> signature;        // "" for none; the publisher's when absent
    std::optional<std::int64_t> sizeDifference;  // the manifest's size minus the archive's
  };
  // A second key produces a well-formed signature by the wrong publisher.
  testing::UpdateSigningKey stranger;
  // The expected size and the got part are appended per case below.
  const std::string wrongSize = "Downloaded update archive has the wrong size (expected ";
  const std::vector<Case> cases = {
      {"unsigned", signedBundle({}),
       "Update signature verification failed: the release is not signed", false, ""},
      {"wrongly signed", signedBundle({}),
       "Update signature verification failed: the signature does not match this release and its "
       "publisher",
       false, stranger.sign("pellora-update-v1\ncom.quorlin.Pellora\n2.0.0\n")},
      {"longer than announced", signedBundle({}), wrongSize, false, std::nullopt, -1},
      {"shorter than announced", signedBundle({}), wrongSize, false, std::nullopt, 1},
      {"names no executable",
       signedBundle({.files = {{"Contents/Info.plist",
                                "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                "<key>CFBundleIdentifier</key><string>com.quorlin.Pellora</string>"
                                "<key>CFBundleShortVersionString</key><string>2.0.0</string>"
                                "</dict></plist>"}}}),
       "Downloaded app bundle validation failed: Bundle identifier or executable mismatch"},
      {"wrong digest", signedBundle({}), "", true},
      {"no application",
       {{"Pellora/README.txt", ArchiveEntry::Type::file, "nothing here"}},
       "Downloaded app bundle validation failed: Pellora.app not found in archive"},
      {"another application", signedBundle({.identifier = "com.example.Other"}, "Other.app/"),
       "Downloaded app bundle validation failed: Bundle identifier or executable mismatch"},
      {"tampered after sealing",
       signedBundle({}, "Pellora.app/",
                    [](const fs::path& bundle) {
                      testing::writeFile(bundle / "Contents/MacOS/Pellora",
                                         "#!/bin/sh\necho tampered\n");
                    }),
       "Downloaded app bundle validation failed: codesign: " +
           (applications / "STAGING/extracted/Pellora.app").string() +
           ": sealed file changed: Contents/MacOS/Pellora"},
  };
  // Taken once, before all cases: each refused release must leave the installed tree exactly as
  // this.
  const auto before = snapshot(applications);
  for (const auto& c : cases) {
    // "SHA256:" followed by 16 + 48 = 64 hex digits has the form of a digest that cannot match the
    // archive.
    const std::string wrongDigest = "SHA256:ABCDEF0123456789" + std::string(48, '0');
    // The archive is written first only to learn its size, which the size cases then offset.
    testing::writeZip(root / "Pellora-2.0.0.zip", c.archive);
    const auto size = static_cast<std::int64_t>(fs::file_size(root / "Pellora-2.0.0.zip"));
    const auto release =
        publish(c.archive, c.withWrongDigest ? std::optional(wrongDigest) : std::nullopt,
                "/Pellora-2.0.0.zip", c.signature,
                c.sizeDifference ? std::optional(size + *c.sizeDifference) : std::nullopt);
    download(release);
    // Progress states are dropped so the last remaining state is the refusal, whatever number of
    // progress reports came before it.
    std::erase_if(states,
                  [](const auto& state) { return state.kind == UpdateState::Kind::downloading; });
    ASSERT_FALSE(states.empty()) << c.name;
    EXPECT_EQ(states.back().kind, UpdateState::Kind::failed) << c.name;
    auto expected = c.message;
    if (c.withWrongDigest) {
      expected = "SHA-256 mismatch (expected ABCDEF012345..., got " +
                 publishedDigest().substr(0, 12) + "...)";
    } else if (c.sizeDifference) {
      // E.g. for a 5000-byte archive, -1 announces 4999 and expects "4999 bytes, got more)", while
      // +1 announces 5001 and expects "5001 bytes, got 5000)".
      expected += std::to_string(size + *c.sizeDifference) + " bytes, got " +
                  (*c.sizeDifference < 0 ? std::string("more") : std::to_string(size)) + ")";
    }
    auto message = states.back().message;
    // The staging folder's name differs on each run, so everything from ".PelloraUpdate-" up to
    // the next slash becomes "STAGING", matching the expected codesign path.
    const auto staging = message.find(".PelloraUpdate-");
    if (staging != std::string::npos) {
      message.replace(staging, message.find('/', staging) - staging, "STAGING");
    }
    EXPECT_EQ(message, expected) << c.name;
    // A transfer refused midway is stopped on the client's thread, which then removes its file.
    EXPECT_TRUE(testing::eventually(10, [&] { return fs::is_empty(temporary); })) << c.name;
    // An empty runtime folder means no relaunch script was written.
    EXPECT_TRUE(fs::is_empty(runtime)) << c.name;
    EXPECT_EQ(snapshot(applications), before) << c.name << ": the installed bundle is as it was";
  }
  // No refused release led to a termination request.
  EXPECT_EQ(application.terminationRequests, 0);
}

TEST_F(AppUpdateServiceConcurrencyTest,
       ASignedReleaseIsSwappedInOnceTheProgramHasEndedAndRelaunched) {
  // Its pid stands for the running program, and the relaunch script waits on it.
  StandInProcess running;
  application.pid = running.pid();
  const auto marker = folder / "relaunched-from";
  // The new program, as it starts, tells the script so by removing the old copy it keeps.
  const std::string newProgram = "#!/bin/sh\nprintf '%s' \"$0\" > '" + marker.string() +
                                 "'\nfolder=$(cd \"$(dirname \"$0\")/../../..\" && pwd)\nrm -rf "
                                 "\"$folder\"/Pellora.app.old-*\n";
  const auto published = publish(signedBundle(
      {.executableScript = newProgram, .links = {{"Contents/Resources/Current", "."}}}));
  const auto size = static_cast<std::int64_t>(fs::file_size(root / "Pellora-2.0.0.zip"));
  // The digest is wrapped in blanks, a "SHA256:" prefix and a newline, and the exact size is
  // given, so the service must trim and accept both.
  testing::writeFile(root / "manifest.json",
                     nlohmann::json{{"version", "2.0.0"},
                                    {"tag", "v2.0.0"},
                                    {"downloadURL", published.downloadURL},
                                    {"sha256", " SHA256:" + publishedDigest() + "\n"},
                                    {"sizeBytes", size},
                                    {"signature", *published.signature}}
                         .dump());

  check(server.url("/manifest.json"));
  ASSERT_EQ(states.back().kind, UpdateState::Kind::available);
  const auto available = *states.back().release;
  download(available);
  // The last state is printed if the run did not end in exactly one termination request.
  ASSERT_EQ(application.terminationRequests, 1) << ::testing::PrintToString(states.back());
  // Exactly one relaunch script must have been written to the runtime folder.
  const auto scripts = testing::namesIn(runtime);
  ASSERT_EQ(scripts.size(), 1u);
  const auto script = runtime / scripts[0];

  // While the old program runs, the script waits and the installed bundle stays.
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(bundleVersion(installed), "1.0.0");
  EXPECT_FALSE(fs::exists(marker));
  // Ending the process lets the waiting script go on with the swap.
  running.end();

  // Polls for up to 400 × 50 ms = 20 s until the marker exists and the script file is gone.
  for (int i = 0; i < 400 && !(fs::exists(marker) && !fs::exists(script)); ++i) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(fs::exists(marker));
  EXPECT_FALSE(fs::exists(script));
  // The new program was started from the installed path, so the swap finished before the relaunch.
  EXPECT_EQ(testing::readFile(marker), (installed / "Contents/MacOS/Pellora").string());
  EXPECT_EQ(bundleVersion(installed), "2.0.0");
  EXPECT_EQ(fs::read_symlink(installed / "Contents/Resources/Current"), ".");
  // The swapped-in bundle still passes a deep, strict signature check.
  EXPECT_EQ(std::get<ToolRunner::Result>(
                standIns.run(PlatformTools::codesign,
                             {"--verify", "--deep", "--strict", installed.string()}))
                .exitStatus,
            0);
  // The old copy went once the new program had started, and the staging folder before.
  EXPECT_EQ(testing::namesIn(applications), std::vector<std::string>{"Pellora.app"});
  EXPECT_TRUE(fs::is_empty(temporary));
}

}  // namespace
}  // namespace pellora
