/*
 * Polls a process folder to tell when the set of bundled processes changes. `observe` does one
 * look first and then repeats `look` on a timer, calling `onChange` only when a look reports a
 * change. Destroying the returned subscription cancels the timer. Each pid's executable link is
 * checked on at most `kClassifyingLooks` looks, after which its answer is kept.
 */
#include "platform/workspace/ProcessListMonitor.h"

#include <dirent.h>
#include <unistd.h>

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace pellora {
namespace {

constexpr std::string_view kBundleMarker = ".app/Contents/MacOS/";

class RepeatingLook final : public Subscription {
 public:
  explicit RepeatingLook(std::shared_ptr<TaskHandle> timer) : timer_(std::move(timer)) {}
  // Destroying the subscription stops the polling.
  ~RepeatingLook() override { timer_->cancel(); }

 private:
  std::shared_ptr<TaskHandle> timer_;
};

// "123" gives 123. Entries such as ".", "self", "0", "12a" or numbers that overflow give nothing.
std::optional<std::int32_t> processIdentifier(const char* name) {
  std::int32_t pid = 0;
  const std::string_view text(name);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
  if (error != std::errc() || end != text.data() + text.size() || pid <= 0) {
    return std::nullopt;
  }
  return pid;
}

}  // namespace

ProcessListMonitor::ProcessListMonitor(Scheduler& scheduler, std::filesystem::path root)
    : scheduler_(scheduler), root_(std::move(root)), rootText_(root_.string()) {}

std::unique_ptr<Subscription> ProcessListMonitor::observe(std::function<void()> onChange) {
  // The first look fills the table before the timer starts, and its result is ignored.
  look();
  auto timer = scheduler_.repeatEvery(kLookInterval, [this, onChange = std::move(onChange)] {
    if (look()) {
      onChange();
    }
  });
  return std::make_unique<RepeatingLook>(std::move(timer));
}

bool ProcessListMonitor::isBundled(std::int32_t pid) const {
  char target[4096];
  const std::string path = rootText_ + "/" + std::to_string(pid) + "/exe";
  // `readlink` does not add a terminating zero, so only `length` bytes are used. A link that
  // cannot be read, such as another user's process, counts as not bundled.
  const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
  if (length <= 0) {
    return false;
  }
  return std::string_view(target, static_cast<std::size_t>(length)).find(kBundleMarker) !=
         std::string_view::npos;
}

bool ProcessListMonitor::look() {
  DIR* folder = ::opendir(rootText_.c_str());
  // If the folder cannot be opened, no change is reported and the table is kept.
  if (!folder) {
    return false;
  }
  std::vector<std::int32_t> pids;
  pids.reserve(known_.size() + 16);
  while (const dirent* entry = ::readdir(folder)) {
    if (auto pid = processIdentifier(entry->d_name)) {
      pids.push_back(*pid);
    }
  }
  ::closedir(folder);

  bool changed = false;
  std::unordered_map<std::int32_t, Known> seen;
  seen.reserve(pids.size());
  for (const auto pid : pids) {
    const auto found = known_.find(pid);
    // A new process starts as not bundled, so it is a change exactly when it is bundled.
    Known known = found != known_.end() ? found->second : Known{false, kClassifyingLooks};
    if (known.looksLeft > 0) {
      const bool bundled = isBundled(pid);
      changed |= bundled != known.bundled;
      known.bundled = bundled;
      --known.looksLeft;
    }
    seen.emplace(pid, known);
  }
  // A bundled process that vanished is a change; a vanished unbundled one is not.
  for (const auto& [pid, known] : known_) {
    if (known.bundled && !seen.contains(pid)) {
      changed = true;
    }
  }
  known_ = std::move(seen);
  // Only looks that come after the first completed one can report a change.
  const bool report = primed_ && changed;
  primed_ = true;
  return report;
}

}  // namespace pellora
