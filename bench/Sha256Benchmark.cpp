// SHA-256 of a downloaded release as the update service computes it (1 MiB pieces through
// OpenSSL), timed side by side with the system's sha256sum on the same 256 MiB file in the same
// run. Counters: MiB/s of each and the ratio (sha256sum time / our time; above 1 means faster).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <variant>

#include "core/update/AppUpdateService.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileSize = std::size_t{256} << 20;

// 256 MiB of random bytes in the temporary folder, removed when the program ends.
class BenchmarkFile {
 public:
  BenchmarkFile()
      : path_(fs::temp_directory_path() /
              ("pellora-sha256-" + std::to_string(::getpid()) + ".bin")) {
    std::ofstream out(path_, std::ios::binary);
    std::mt19937_64 generator(42);
    std::string block(1 << 20, '\0');
    for (std::size_t written = 0; written < kFileSize; written += block.size()) {
      for (std::size_t i = 0; i < block.size(); i += 8) {
        const auto value = generator();
        std::memcpy(block.data() + i, &value, 8);
      }
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  ~BenchmarkFile() {
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& benchmarkFile() {
  static const BenchmarkFile file;
  return file.path();
}

std::string sha256sum(const fs::path& file) {
  std::FILE* pipe = ::popen(("sha256sum '" + file.string() + "'").c_str(), "r");
  char digest[65] = {};
  const auto got = pipe ? std::fread(digest, 1, 64, pipe) : 0;
  if (pipe) {
    ::pclose(pipe);
  }
  return std::string(digest, got);
}

template <class Work>
double secondsOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Sha256OfFileVersusSha256sum(benchmark::State& state) {
  const auto& file = benchmarkFile();
  sha256sum(file);  // both read from the page cache from here on
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    std::variant<std::string, pellora::PlatformError> digest;
    const double oursNow =
        secondsOf([&] { digest = pellora::AppUpdateService::computeSHA256(file); });
    std::string reference;
    theirs += secondsOf([&] { reference = sha256sum(file); });
    ours += oursNow;
    state.SetIterationTime(oursNow);
    if (!std::holds_alternative<std::string>(digest) ||
        std::get<std::string>(digest) != reference) {
      state.SkipWithError("the digests differ");
      return;
    }
  }
  const double mebibytes =
      static_cast<double>(kFileSize >> 20) * static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(kFileSize) * state.iterations());
  state.counters["pellora_MiB_per_s"] = mebibytes / ours;
  state.counters["sha256sum_MiB_per_s"] = mebibytes / theirs;
  state.counters["ratio_sha256sum_time_over_ours"] = theirs / ours;
}
BENCHMARK(BM_Sha256OfFileVersusSha256sum)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
