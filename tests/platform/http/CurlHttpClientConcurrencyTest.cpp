/*
 * Tests CurlHttpClient against a local HTTPS server serving a temporary folder. It covers data
 * tasks and downloads over verified TLS and the refusal of unverified servers, plain HTTP and
 * HTTPS-to-HTTP redirects. It also covers split headers, timeouts, body limits, cancellation and
 * destroying the client. fetch makes startDataTask's callback blocking through a promise, and
 * RecordingDelegate does the same for downloads while recording progress, status and location. The
 * fixture writes a manifest and a random payload once the server is up. Downloads go to their own
 * folder, which tests expect to be empty afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/http/CurlHttpClient.h"
#include "support/LocalHttpsServer.h"
#include "support/TemporaryDirectory.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Upper bound on every wait, so a stuck request fails the test instead of hanging it.
constexpr auto kPatience = 30s;

// Keeps what a download reports, from the client's thread.
class RecordingDelegate final : public HttpClient::DownloadDelegate {
 public:
  // keep is where a finished download is moved. onFirstData runs once, on the first progress
  // report.
  explicit RecordingDelegate(fs::path keep, std::function<void()> onFirstData = {})
      : keep_(std::move(keep)), onFirstData_(std::move(onFirstData)) {}

  // The first-data callback is copied out under the lock but called after it is released, so it
  // runs without the mutex held.
  void didWriteData(std::int64_t written, std::int64_t expected) override {
    std::function<void()> first;
    {
      std::lock_guard lock(mutex_);
      progress.emplace_back(written, expected);
      if (progress.size() == 1) {
        first = onFirstData_;
      }
    }
    if (first) {
      first();
    }
  }
  // Renames the file out of the download folder inside the callback, while the client still hands
  // it over at location.
  void didFinishDownloading(const HttpClient::Response& response,
                            const fs::path& location) override {
    std::lock_guard lock(mutex_);
    finishedStatus = response.statusCode;
    temporaryLocation = location;
    fs::rename(location, keep_);
  }
  // set_value sits outside the lock. A second completion would throw std::future_error, since the
  // promise can be satisfied only once; completions lets tests check for exactly one.
  void didComplete(const std::optional<PlatformError>& error) override {
    {
      std::lock_guard lock(mutex_);
      completion = error;
      ++completions;
    }
    done_.set_value();
  }

  // Call at most once: a promise's future can be retrieved only once.
  bool waitForCompletion() {
    return done_.get_future().wait_for(kPatience) == std::future_status::ready;
  }

  // Read by the test thread after waitForCompletion. set_value follows every write, which makes
  // the writes visible to the thread that saw the future ready.
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  std::optional<int> finishedStatus;
  fs::path temporaryLocation;
  std::optional<PlatformError> completion;
  int completions = 0;

 private:
  fs::path keep_;
  std::function<void()> onFirstData_;
  std::mutex mutex_;
  std::promise<void> done_;
};

// Fixed seed, so every run serves the same bytes; each 32-bit draw is cut to one char.
std::string randomBytes(std::size_t count) {
  std::mt19937 generator(11);
  std::string bytes(count, '\0');
  for (auto& byte : bytes) {
    byte = static_cast<char>(generator());
  }
  return bytes;
}

class CurlHttpClientConcurrencyTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, so the server is already serving root when these
  // files are written.
  CurlHttpClientConcurrencyTest() {
    testing::writeFile(root / "manifest.json", R"({"version": "1.0.0"})");
    testing::writeFile(root / "release.zip", payload);
    fs::create_directories(downloads);
  }

  // Trusts the local server's certificate authority and puts temporary download files in
  // downloads.
  CurlHttpClient::Options trusting() const {
    return {.additionalTrustedCertificates = server.certificateAuthority(),
            .downloadDirectory = downloads};
  }

  // Blocks until the callback delivers the result. The promise lives in this frame and the
  // callback captures it by reference.
  HttpClient::DataResult fetch(HttpClient& http, HttpClient::Request request) {
    std::promise<HttpClient::DataResult> result;
    auto answer = result.get_future();
    http.startDataTask(std::move(request),
                       [&result](HttpClient::DataResult value) { result.set_value(value); });
    EXPECT_EQ(answer.wait_for(kPatience), std::future_status::ready);
    return answer.get();
  }

  testing::TemporaryDirectory folder;
  fs::path root = folder / "www";
  fs::path downloads = folder / "downloads";
  // 3 * 1024 * 1024 + 17 = 3,145,745 bytes.
  std::string payload = randomBytes(3 * 1024 * 1024 + 17);
  // The comma expression writes root/.keep first, and only then passes root to the server.
  testing::LocalHttpsServer server{(testing::writeFile(root / ".keep", ""), root)};
};

// The server records each request it gets. Only the two given headers may appear, with no cookie
// or authorization, and a 404 is a response, not an error.
TEST_F(CurlHttpClientConcurrencyTest, FetchesOverVerifiedTlsWithExactlyTheGivenHeaders) {
  CurlHttpClient http(trusting());
  const auto result =
      fetch(http, {.url = server.url("/manifest.json?current=1.0.0"),
                   .headers = {{"Accept", "application/json"}, {"User-Agent", "Pellora/1.0.0"}},
                   .timeoutSeconds = 15});
  ASSERT_FALSE(result.error) << result.error->localizedDescription;
  EXPECT_EQ(result.response->statusCode, 200);
  EXPECT_EQ(result.body, R"({"version": "1.0.0"})");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["path"], "/manifest.json?current=1.0.0");
  const auto& headers = requests[0]["headers"];
  EXPECT_EQ(headers["Accept"], "application/json");
  EXPECT_EQ(headers["User-Agent"], "Pellora/1.0.0");
  EXPECT_FALSE(headers.contains("Cookie"));
  EXPECT_FALSE(headers.contains("Authorization"));

  const auto missing = fetch(http, {.url = server.url("/status/404")});
  ASSERT_FALSE(missing.error);
  EXPECT_EQ(missing.response->statusCode, 404);
}

// A client without the extra authority fails verification before any request is sent. The trusting
// client fails too when the URL names localhost, because the certificate is checked against the
// name in the URL. The server's empty request log confirms neither got past TLS.
TEST_F(CurlHttpClientConcurrencyTest, RefusesServersItCannotVerify) {
  CurlHttpClient withoutAuthority;
  const auto unknown = fetch(withoutAuthority, {.url = server.url("/manifest.json")});
  ASSERT_TRUE(unknown.error);
  EXPECT_NE(unknown.error->localizedDescription.find("certificate"), std::string::npos)
      << unknown.error->localizedDescription;
  EXPECT_FALSE(unknown.response);

  CurlHttpClient http(trusting());
  const auto otherName =
      fetch(http, {.url = "https://localhost:" + std::to_string(server.port()) + "/manifest.json"});
  ASSERT_TRUE(otherName.error);
  EXPECT_NE(otherName.error->localizedDescription.find("localhost"), std::string::npos)
      << otherName.error->localizedDescription;
  EXPECT_TRUE(server.requests().empty());
}

// Plain HTTP to the server's port fails, and so does a redirect from HTTPS to HTTP. A redirect
// that stays on HTTPS is followed to the manifest.
TEST_F(CurlHttpClientConcurrencyTest, SpeaksOnlyHttpsAndFollowsOnlyHttpsRedirects) {
  CurlHttpClient http(trusting());
  const auto plain =
      fetch(http, {.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/manifest.json"});
  EXPECT_TRUE(plain.error);
  const auto downgrade = fetch(
      http, {.url = server.url("/redirect?to=http://127.0.0.1:" + std::to_string(server.port()) +
                               "/manifest.json")});
  EXPECT_TRUE(downgrade.error);
  const auto followed =
      fetch(http, {.url = server.url("/redirect?to=" + server.url("/manifest.json"))});
  ASSERT_FALSE(followed.error) << followed.error->localizedDescription;
  EXPECT_EQ(followed.body, R"({"version": "1.0.0"})");
}

// A value with CR LF would inject a second header line. The client refuses it by field name, and
// the server sees no request.
TEST_F(CurlHttpClientConcurrencyTest, RefusesHeadersThatWouldSplitTheRequest) {
  CurlHttpClient http(trusting());
  const auto result = fetch(http, {.url = server.url("/manifest.json"),
                                   .headers = {{"User-Agent", "Pellora/1\r\nX-Injected: 1"}}});
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->localizedDescription, "Invalid HTTP header field User-Agent");
  EXPECT_TRUE(server.requests().empty());
}

// Runs once with a Content-Length and once without, where expected is -1. Progress must rise
// strictly and end at 3,145,745 bytes. The temporary file must have been in downloads, and nothing
// may be left there.
TEST_F(CurlHttpClientConcurrencyTest, DownloadsIntoAFileWithProgressAgainstTheLength) {
  CurlHttpClient http(trusting());
  for (const bool withLength : {true, false}) {
    const auto kept = folder / ("kept-" + std::to_string(withLength));
    auto delegate = std::make_shared<RecordingDelegate>(kept);
    http.startDownload({.url = server.url(withLength ? "/release.zip" : "/nolength/release.zip")},
                       {}, delegate);
    ASSERT_TRUE(delegate->waitForCompletion());
    EXPECT_FALSE(delegate->completion);
    EXPECT_EQ(delegate->finishedStatus, 200);
    EXPECT_EQ(testing::readFile(kept), payload);
    EXPECT_EQ(delegate->temporaryLocation.parent_path(), downloads);
    ASSERT_GT(delegate->progress.size(), 1u);
    EXPECT_EQ(delegate->progress.back().first, static_cast<std::int64_t>(payload.size()));
    for (std::size_t i = 1; i < delegate->progress.size(); ++i) {
      EXPECT_GT(delegate->progress[i].first, delegate->progress[i - 1].first);
    }
    for (const auto& [written, expected] : delegate->progress) {
      EXPECT_EQ(expected, withLength ? static_cast<std::int64_t>(payload.size()) : -1);
    }
  }
  EXPECT_TRUE(fs::is_empty(downloads));
}

// A 404 body is still written and handed to the delegate with its status; it is not reported as an
// error.
TEST_F(CurlHttpClientConcurrencyTest, ErrorPagesAreDownloadedToo) {
  CurlHttpClient http(trusting());
  auto delegate = std::make_shared<RecordingDelegate>(folder / "page");
  http.startDownload({.url = server.url("/status/404")}, {}, delegate);
  ASSERT_TRUE(delegate->waitForCompletion());
  EXPECT_EQ(delegate->finishedStatus, 404);
  EXPECT_FALSE(delegate->completion);
  EXPECT_EQ(testing::readFile(folder / "page"), "status page\n");
}

// The slow path trickles data, so the first progress report arrives well before the end.
// Cancelling then gives exactly one "cancelled" completion, no finished download and no leftover
// file.
TEST_F(CurlHttpClientConcurrencyTest, CancellingStopsADownloadWithoutAResult) {
  CurlHttpClient http(trusting());
  std::shared_ptr<HttpClient::Task> task;
  std::promise<void> started;
  auto delegate =
      std::make_shared<RecordingDelegate>(folder / "never", [&] { started.set_value(); });
  task = http.startDownload({.url = server.url("/slow/release.zip")}, {}, delegate);
  ASSERT_EQ(started.get_future().wait_for(kPatience), std::future_status::ready);
  task->cancel();
  ASSERT_TRUE(delegate->waitForCompletion());
  EXPECT_EQ(delegate->completion, PlatformError{"cancelled"});
  EXPECT_FALSE(delegate->finishedStatus);
  EXPECT_EQ(delegate->completions, 1);
  EXPECT_TRUE(fs::is_empty(downloads));
}

// No wait is needed after the block: by the time the destructor returns, both requests have been
// completed as "cancelled". That is why wait_for(0s) must already be ready.
TEST_F(CurlHttpClientConcurrencyTest, DestroyingTheClientCancelsAndWaitsForItsRequests) {
  auto delegate = std::make_shared<RecordingDelegate>(folder / "never");
  std::promise<HttpClient::DataResult> answer;
  {
    CurlHttpClient http(trusting());
    http.startDownload({.url = server.url("/slow/release.zip")}, {}, delegate);
    http.startDataTask({.url = server.url("/stall/manifest.json")},
                       [&answer](HttpClient::DataResult result) { answer.set_value(result); });
  }
  EXPECT_EQ(delegate->completion, PlatformError{"cancelled"});
  auto result = answer.get_future();
  ASSERT_EQ(result.wait_for(0s), std::future_status::ready);
  EXPECT_EQ(result.get().error, PlatformError{"cancelled"});
}

// timeoutSeconds limits a stall without data, which the stall path triggers. totalTimeoutSeconds
// limits the whole transfer, which the trickling path exceeds even though data keeps coming.
// Downloads take the same pair as requestTimeoutSeconds and resourceTimeoutSeconds.
TEST_F(CurlHttpClientConcurrencyTest, StopsWaitingAfterTheIdleAndWholeTransferLimits) {
  CurlHttpClient http(trusting());
  const auto stalled =
      fetch(http, {.url = server.url("/stall/manifest.json"), .timeoutSeconds = 1});
  ASSERT_TRUE(stalled.error);
  EXPECT_TRUE(stalled.error->localizedDescription.starts_with("Timeout was reached"))
      << stalled.error->localizedDescription;

  const auto trickling =
      fetch(http, {.url = server.url("/slow/release.zip"), .totalTimeoutSeconds = 1});
  ASSERT_TRUE(trickling.error);
  EXPECT_TRUE(trickling.error->localizedDescription.starts_with("Timeout was reached"))
      << trickling.error->localizedDescription;

  auto delegate = std::make_shared<RecordingDelegate>(folder / "never");
  http.startDownload({.url = server.url("/slow/release.zip")},
                     {.requestTimeoutSeconds = 30, .resourceTimeoutSeconds = 1}, delegate);
  ASSERT_TRUE(delegate->waitForCompletion());
  ASSERT_TRUE(delegate->completion);
  EXPECT_TRUE(delegate->completion->localizedDescription.starts_with("Timeout was reached"))
      << delegate->completion->localizedDescription;
}

// With a 1 MiB limit, a body of exactly 1,048,576 bytes passes, while 1,048,577 is too large. Both
// the payload with and without a length are too large as well. A limit of 0 lets the 3 MiB payload
// through, so 0 means no limit.
TEST_F(CurlHttpClientConcurrencyTest, DataTasksStopReadingBeyondTheirBodyLimit) {
  CurlHttpClient http(trusting());
  constexpr std::size_t kLimit = 1024 * 1024;
  testing::writeFile(root / "exact.json", std::string(kLimit, 'x'));
  testing::writeFile(root / "over.json", std::string(kLimit + 1, 'x'));
  struct Case {
    std::string path;
    std::size_t limit;
    bool tooLarge;
  };
  for (const auto& c : std::vector<Case>{{"/exact.json", kLimit, false},
                                         {"/over.json", kLimit, true},
                                         {"/release.zip", kLimit, true},
                                         {"/nolength/release.zip", kLimit, true},
                                         {"/release.zip", 0, false}}) {
    const auto result = fetch(http, {.url = server.url(c.path), .maximumBodyBytes = c.limit});
    // A body over the limit is not an error: the status is still 200, bodyTooLarge is set and the
    // body is empty.
    EXPECT_EQ(result.error, std::nullopt) << c.path;
    ASSERT_TRUE(result.response) << c.path;
    EXPECT_EQ(result.response->statusCode, 200) << c.path;
    EXPECT_EQ(result.bodyTooLarge, c.tooLarge) << c.path;
    // substr(1) drops the leading slash to find the served file under root.
    const auto expected = c.tooLarge ? std::string() : testing::readFile(root / c.path.substr(1));
    EXPECT_EQ(result.body.size(), expected.size()) << c.path;
    EXPECT_TRUE(result.body == expected) << c.path;
  }
}

// A limit equal to the payload size passes. A limit of 1000 stops with the last progress report at
// exactly 1000 bytes, and without a length the stop comes one byte short of the payload. A limit
// of 0 again means no limit.
TEST_F(CurlHttpClientConcurrencyTest, DownloadsStopAtTheirBodyLimitAfterWritingUpToIt) {
  CurlHttpClient http(trusting());
  const auto size = static_cast<std::int64_t>(payload.size());
  struct Case {
    std::string path;
    std::size_t limit;
    bool stopped;
  };
  for (const auto& c : std::vector<Case>{{"/release.zip", payload.size(), false},
                                         {"/release.zip", 1000, true},
                                         {"/nolength/release.zip", payload.size() - 1, true},
                                         {"/release.zip", 0, false}}) {
    const auto kept = folder / "kept";
    // Clears the previous case's file, so a stale copy cannot satisfy the comparison.
    fs::remove(kept);
    auto delegate = std::make_shared<RecordingDelegate>(kept);
    http.startDownload({.url = server.url(c.path), .maximumBodyBytes = c.limit}, {}, delegate);
    ASSERT_TRUE(delegate->waitForCompletion()) << c.path;
    ASSERT_FALSE(delegate->progress.empty()) << c.path;
    if (c.stopped) {
      ASSERT_TRUE(delegate->completion) << c.path << " " << c.limit;
      EXPECT_EQ(delegate->completion->localizedDescription,
                "The download is larger than " + std::to_string(c.limit) + " bytes");
      EXPECT_FALSE(delegate->finishedStatus) << "no body is handed over";
      EXPECT_EQ(delegate->progress.back().first, static_cast<std::int64_t>(c.limit))
          << "written up to the limit, no further";
    } else {
      EXPECT_FALSE(delegate->completion) << c.path;
      EXPECT_EQ(delegate->progress.back().first, size);
      EXPECT_EQ(testing::readFile(kept), payload);
    }
  }
  // Stopped downloads must also leave nothing behind in the download folder.
  EXPECT_TRUE(fs::is_empty(downloads));
}

}  // namespace
}  // namespace pellora
