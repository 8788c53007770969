/*
 * Runs each HTTPS request on a thread of its own with one curl easy handle. startDataTask and
 * startDownload wrap their work in a lambda that startWorker runs on a new thread. The lambda gets
 * the atomic of the CancelFlag that startWorker returns as the task; cancel sets it, and curl's
 * progress callback then aborts the transfer. Easy applies the settings every request shares:
 * https only, verification, headers, timeouts and cancellation. The body goes to a string through
 * appendToBody or to a temporary file through writeToFile. Ended workers are joined when the next
 * request starts or when the client is destroyed.
 */
#include "platform/http/CurlHttpClient.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pellora {
namespace {

constexpr long kMaximumRedirects = 10;
// Set only for downloads, so one writeToFile call can carry up to 262144 bytes.
constexpr long kDownloadBufferSize = 256 * 1024;

// The task handed to callers: cancel may come from any thread, while the worker's Easy and curl's
// progress callback read the atomic on the worker thread.
class CancelFlag final : public HttpClient::Task {
 public:
  void cancel() override { cancelled_ = true; }
  const std::atomic<bool>& cancelled() const { return cancelled_; }

 private:
  std::atomic<bool> cancelled_{false};
};

// curl_global_init is not thread-safe, so std::call_once runs it once per process however many
// clients are built.
void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isTokenCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// A header that would end the line early or smuggle another header is never sent.
bool isSafeHeader(const std::string& name, const std::string& value) {
  // The explicit length 3 keeps NUL in the set, where a plain literal would stop before it.
  // Example: the name "X Y" and the value "a\r\nX: b" are both refused.
  return !name.empty() && std::all_of(name.begin(), name.end(), isTokenCharacter) &&
         value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

// A nonzero return makes curl abort with CURLE_ABORTED_BY_CALLBACK, so a cancel takes effect at
// curl's next progress call.
int abortWhenCancelled(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

// Adds the authorities of a PEM file to the ones curl has already loaded into the context.
CURLcode trustAdditionalCertificates(CURL*, void* sslContext, void* pemFile) {
  BIO* input = BIO_new_file(static_cast<const std::string*>(pemFile)->c_str(), "r");
  if (!input) {
    return CURLE_SSL_CACERT_BADFILE;
  }
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  int added = 0;
  // The store keeps its own reference, so each certificate is freed here whether or not it was
  // added.
  while (X509* certificate = PEM_read_bio_X509(input, nullptr, nullptr, nullptr)) {
    added += X509_STORE_add_cert(store, certificate) == 1 ? 1 : 0;
    X509_free(certificate);
  }
  BIO_free(input);
  ERR_clear_error();  // the end of the file reads as an error
  // A file that yields no certificate fails the TLS setup rather than quietly trusting only the
  // system's authorities.
  return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// One curl easy handle with what every request of this client shares.
class Easy {
 public:
  // extraAuthorities_ is filled before configure, which installs the callback only when it is set
  // and passes a pointer into it.
  Easy(const CurlHttpClient::Options& options, const HttpClient::Request& request,
       const std::atomic<bool>& cancelled)
      : curl_(curl_easy_init()), cancelled_(cancelled) {
    if (options.additionalTrustedCertificates) {
      extraAuthorities_ = options.additionalTrustedCertificates->string();
    }
    configure(request);
  }
  // The header list is freed only here because curl reads it during perform, not when it is set.
  ~Easy() {
    curl_slist_free_all(headers_);
    curl_easy_cleanup(curl_);
  }
  Easy(const Easy&) = delete;
  Easy& operator=(const Easy&) = delete;

  CURL* get() const { return curl_; }

  // Limits in seconds: the longest wait for the connection or the next bytes, and the longest
  // whole transfer (none when 0).
  void setTimeouts(double idleSeconds, double totalSeconds) {
    // Example: idle 2.5 and total 60 give a 2500 ms connect limit, a 3 s window below 1 byte per
    // second, and a 60000 ms overall limit.
    const auto milliseconds = [](double seconds) { return static_cast<long>(seconds * 1000); };
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(idleSeconds));
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME,
                     std::max(1L, static_cast<long>(std::ceil(idleSeconds))));
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, milliseconds(totalSeconds));
  }

  // Runs the request; the error when it failed.
  std::optional<PlatformError> perform() {
    // A failed setup, with no handle or a rejected header, is reported without any network
    // traffic.
    if (setupError_) {
      return setupError_;
    }
    // Checking the flag first skips the transfer when cancel came before the thread began.
    const CURLcode code = cancelled_ ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(curl_);
    if (code == CURLE_OK) {
      return std::nullopt;
    }
    // A sink that returned 0 yields CURLE_WRITE_ERROR instead; callers tell that case apart
    // through their sinks.
    if (code == CURLE_ABORTED_BY_CALLBACK && cancelled_) {
      return PlatformError{"cancelled"};
    }
    std::string text = curl_easy_strerror(code);
    if (errorBuffer_[0] != '\0') {
      text += std::string(": ") + errorBuffer_;
    }
    return PlatformError{text};
  }

  int statusCode() const {
    long status = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    return static_cast<int>(status);
  }

 private:
  void configure(const HttpClient::Request& request) {
    // Every later call would use a null handle, so setup stops here and perform returns this
    // error.
    if (!curl_) {
      setupError_ = PlatformError{"Cannot create a network request"};
      return;
    }
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
    // Keeps curl from using signals for its timeouts, which several threads running transfers at
    // once need.
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_URL, request.url.c_str());
    // This line and the next restrict the first URL and every redirect target to https.
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl_, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl_, CURLOPT_MAXREDIRS, kMaximumRedirects);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
    if (extraAuthorities_) {
      curl_easy_setopt(curl_, CURLOPT_SSL_CTX_FUNCTION, trustAdditionalCertificates);
      curl_easy_setopt(curl_, CURLOPT_SSL_CTX_DATA, &*extraAuthorities_);
    }
    // Without this, curl never calls the progress function and a cancel would wait for the
    // transfer to end.
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, abortWhenCancelled);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, &cancelled_);
    for (const auto& [name, value] : request.headers) {
      if (!isSafeHeader(name, value)) {
        setupError_ = PlatformError{"Invalid HTTP header field " + name};
        return;
      }
      headers_ = curl_slist_append(headers_, (name + ": " + value).c_str());
    }
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
    // Runs last; runDownload calls setTimeouts again to narrow the limits.
    setTimeouts(request.timeoutSeconds, request.totalTimeoutSeconds);
  }

  CURL* curl_;
  const std::atomic<bool>& cancelled_;
  std::optional<std::string> extraAuthorities_;
  curl_slist* headers_ = nullptr;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  std::optional<PlatformError> setupError_;
};

// Receives a data task's body, up to its limit.
struct BodySink {
  std::string body;
  std::size_t limit = 0;  // 0: none
  bool tooLarge = false;
};

size_t appendToBody(char* data, size_t size, size_t count, void* sinkPointer) {
  auto& sink = *static_cast<BodySink*>(sinkPointer);
  const size_t length = size * count;
  // The body never exceeds the limit, so the subtraction cannot wrap. Example: limit 100, 90 held,
  // 20 arriving: 20 > 10, nothing is appended and the transfer stops.
  if (sink.limit != 0 && length > sink.limit - sink.body.size()) {
    sink.tooLarge = true;
    return 0;  // stops the transfer
  }
  sink.body.append(data, length);
  return length;
}

// Receives a download's body into a file and reports each piece to the delegate.
struct DownloadSink {
  CURL* curl = nullptr;
  std::FILE* file = nullptr;
  HttpClient::DownloadDelegate* delegate = nullptr;
  std::size_t limit = 0;  // 0: none
  std::int64_t written = 0;
  int writeError = 0;
  bool tooLarge = false;
};

size_t writeToFile(char* data, size_t size, size_t count, void* sinkPointer) {
  auto& sink = *static_cast<DownloadSink*>(sinkPointer);
  const size_t length = size * count;
  // A body beyond the limit is written up to it, so that the delegate sees where it ended.
  const auto room = sink.limit - static_cast<std::size_t>(sink.written);
  // Example: limit 100, 90 written, 20 arriving: room is 10, so 10 bytes are written, the delegate
  // sees 100 and the transfer stops. With limit 0, room is not consulted.
  const size_t taken = sink.limit != 0 && length > room ? room : length;
  if (std::fwrite(data, 1, taken, sink.file) != taken) {
    sink.writeError = errno ? errno : EIO;
    return 0;
  }
  sink.written += static_cast<std::int64_t>(taken);
  curl_off_t expected = -1;
  // curl gives -1 when the server sent no length; the delegate receives it as the expected total.
  curl_easy_getinfo(sink.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
  sink.delegate->didWriteData(sink.written, expected);
  if (taken != length) {
    sink.tooLarge = true;
    return 0;  // stops the transfer
  }
  return length;
}

// Every path ends with one didComplete; didFinishDownloading comes before it only on success.
void runDownload(const CurlHttpClient::Options& options, const HttpClient::Request& request,
                 const HttpClient::DownloadConfiguration& configuration,
                 HttpClient::DownloadDelegate& delegate, const std::atomic<bool>& cancelled) {
  std::error_code ignored;
  const auto folder = options.downloadDirectory ? *options.downloadDirectory
                                                : std::filesystem::temp_directory_path(ignored);
  std::string location = (folder / "pellora-download-XXXXXX").string();
  // mkstemp replaces the six X's in place and creates the file exclusively, so concurrent
  // downloads get distinct files.
  const int descriptor = ::mkstemp(location.data());
  if (descriptor < 0) {
    delegate.didComplete(PlatformError{"Cannot create a file for the download in " +
                                       folder.string() + ": " + std::strerror(errno)});
    return;
  }
  DownloadSink sink{
      .file = ::fdopen(descriptor, "wb"), .delegate = &delegate, .limit = request.maximumBodyBytes};
  // No stream owns the descriptor then, so it is closed here; perform is later skipped and an
  // error reported.
  if (!sink.file) {
    ::close(descriptor);
  }
  Easy easy(options, request, cancelled);
  sink.curl = easy.get();
  // Each limit is the smaller of the two: a request limit of 30 seconds and a configuration limit
  // of 60 give 30.
  easy.setTimeouts(std::min(request.timeoutSeconds, configuration.requestTimeoutSeconds),
                   std::min(request.totalTimeoutSeconds, configuration.resourceTimeoutSeconds));
  curl_easy_setopt(easy.get(), CURLOPT_BUFFERSIZE, kDownloadBufferSize);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, writeToFile);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &sink);
  auto error =
      sink.file ? easy.perform()
                : PlatformError{"Cannot write the download: " + std::string(std::strerror(errno))};
  // The limit is reported in place of the write error caused by the sink's 0 return.
  if (sink.tooLarge) {
    error = PlatformError{"The download is larger than " +
                          std::to_string(request.maximumBodyBytes) + " bytes"};
  } else if (sink.writeError) {
    error =
        PlatformError{"Cannot write the download: " + std::string(std::strerror(sink.writeError))};
  }
  // fclose flushes buffered bytes and can fail too; that failure is reported only when nothing
  // else went wrong.
  if (sink.file && std::fclose(sink.file) != 0 && !error) {
    error = PlatformError{"Cannot write the download: " + std::string(std::strerror(errno))};
  }
  if (!error) {
    // The file is unlinked right after this call, so the delegate has to move or open it during
    // the call.
    delegate.didFinishDownloading({.statusCode = easy.statusCode()}, location);
  }
  ::unlink(location.c_str());
  delegate.didComplete(error);
}

}  // namespace

// The thread sets finished as its last step, which lets startWorker reap it; flag is shared with
// the caller's task.
struct CurlHttpClient::Worker {
  std::shared_ptr<CancelFlag> flag = std::make_shared<CancelFlag>();
  std::atomic<bool> finished{false};
  std::thread thread;
};

CurlHttpClient::CurlHttpClient(Options options) : options_(std::move(options)) {
  initialiseCurlOnce();
}

CurlHttpClient::~CurlHttpClient() {
  // Workers are taken out under the lock and joined outside it; all are cancelled first, so their
  // transfers stop together rather than one by one.
  std::vector<std::unique_ptr<Worker>> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& worker : workers) {
    worker->flag->cancel();
  }
  for (auto& worker : workers) {
    worker->thread.join();
  }
}

std::shared_ptr<HttpClient::Task> CurlHttpClient::startWorker(
    std::function<void(const std::atomic<bool>&)> work) {
  auto worker = std::make_unique<Worker>();
  auto flag = worker->flag;
  std::vector<std::unique_ptr<Worker>> ended;
  {
    std::lock_guard lock(mutex_);
    // Running workers stay in front in their order. Ended ones move to `ended` and are joined
    // after the lock is released, which returns promptly because their work is over.
    const auto firstEnded = std::stable_partition(
        workers_.begin(), workers_.end(), [](const auto& w) { return !w->finished.load(); });
    std::move(firstEnded, workers_.end(), std::back_inserter(ended));
    workers_.erase(firstEnded, workers_.end());
    Worker* raw = worker.get();
    // The raw pointer stays valid because workers_ owns the Worker until its thread has been
    // joined.
    worker->thread = std::thread([raw, work = std::move(work)] {
      work(raw->flag->cancelled());
      raw->finished = true;
    });
    workers_.push_back(std::move(worker));
  }
  for (auto& done : ended) {
    done->thread.join();
  }
  return flag;
}

std::shared_ptr<HttpClient::Task> CurlHttpClient::startDataTask(
    Request request, std::function<void(DataResult)> completion) {
  // The lambda copies options_ and owns request and completion, so the thread uses none of the
  // client's members.
  return startWorker([options = options_, request = std::move(request),
                      completion = std::move(completion)](const std::atomic<bool>& cancelled) {
    DataResult result;
    BodySink sink{.limit = request.maximumBodyBytes};
    Easy easy(options, request, cancelled);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, appendToBody);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &sink);
    result.error = easy.perform();
    // An exceeded limit is no error: the result carries bodyTooLarge and the status code, with no
    // body.
    if (sink.tooLarge) {
      result.error.reset();
      result.bodyTooLarge = true;
      result.response = Response{.statusCode = easy.statusCode()};
    } else if (!result.error) {
      result.body = std::move(sink.body);
      result.response = Response{.statusCode = easy.statusCode()};
    }
    // completion runs on the worker thread.
    completion(std::move(result));
  });
}

std::shared_ptr<HttpClient::Task> CurlHttpClient::startDownload(
    Request request, DownloadConfiguration configuration,
    std::shared_ptr<DownloadDelegate> delegate) {
  // Shared ownership keeps the delegate alive until runDownload has called didComplete.
  return startWorker([options = options_, request = std::move(request), configuration,
                      delegate = std::move(delegate)](const std::atomic<bool>& cancelled) {
    runDownload(options, request, configuration, *delegate, cancelled);
  });
}

}  // namespace pellora
