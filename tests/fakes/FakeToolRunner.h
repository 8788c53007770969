/*
 * Stands in for the tool runner in tests. Each run or detached launch is first appended to one
 * call log under a single mutex. It is then answered by the newest handler registered for that
 * exact path, else by the optional passthrough runner, else by an empty result. Handlers are
 * copied out while the lock is held and called after it is released. Tests read the log back with
 * calls() or argumentsOf().
 */
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "core/ports/ToolRunner.h"

namespace pellora {

// Records every tool started and answers from the handlers the test installs; a tool without a
// handler goes to `passthrough` (often the real stand-ins) or, without one, succeeds silently.
// Thread-safe, as the update checks run on the background pool.
class FakeToolRunner final : public ToolRunner {
 public:
  struct Call {
    Path tool;
    std::vector<std::string> arguments;
    bool detached = false;
  };
  using RunHandler =
      std::function<std::variant<Result, PlatformError>(const std::vector<std::string>& arguments)>;
  using LaunchHandler =
      std::function<std::optional<PlatformError>(const std::vector<std::string>& arguments)>;

  explicit FakeToolRunner(ToolRunner* passthrough = nullptr) : passthrough_(passthrough) {}

  void onRun(const Path& tool, RunHandler handler) {
    std::lock_guard lock(mutex_);
    runHandlers_.emplace_back(tool, std::move(handler));
  }
  void onLaunch(const Path& tool, LaunchHandler handler) {
    std::lock_guard lock(mutex_);
    launchHandlers_.emplace_back(tool, std::move(handler));
  }

  std::variant<Result, PlatformError> run(const Path& tool,
                                          const std::vector<std::string>& arguments) override {
    // The handler is copied out inside the lock and invoked outside it. Calling it while holding
    // the non-recursive mutex_ would deadlock if it started another tool or registered a handler.
    RunHandler handler;
    {
      std::lock_guard lock(mutex_);
      calls_.push_back({tool, arguments, false});
      handler = find(runHandlers_, tool);
    }
    if (handler) {
      return handler(arguments);
    }
    // With no handler and no passthrough, the variant holds a default-constructed Result and never
    // a PlatformError.
    return passthrough_ ? passthrough_->run(tool, arguments) : Result{};
  }

  std::optional<PlatformError> launchDetached(const Path& tool,
                                              const std::vector<std::string>& arguments) override {
    LaunchHandler handler;
    {
      std::lock_guard lock(mutex_);
      calls_.push_back({tool, arguments, true});
      handler = find(launchHandlers_, tool);
    }
    if (handler) {
      return handler(arguments);
    }
    return passthrough_ ? passthrough_->launchDetached(tool, arguments) : std::nullopt;
  }

  Path commandForScripts(const Path& tool) const override {
    // Records nothing and takes no lock, since passthrough_ is only set by the constructor.
    return passthrough_ ? passthrough_->commandForScripts(tool) : tool;
  }

  std::vector<Call> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  // The arguments of every start of `tool`, in order.
  std::vector<std::vector<std::string>> argumentsOf(const Path& tool) const {
    std::lock_guard lock(mutex_);
    std::vector<std::vector<std::string>> found;
    for (const auto& call : calls_) {
      if (call.tool == tool) {
        found.push_back(call.arguments);
      }
    }
    return found;
  }

 private:
  template <class Handler>
  static Handler find(const std::vector<std::pair<Path, Handler>>& handlers, const Path& tool) {
    // Searches from the back, so a later onRun or onLaunch for the same path overrides an earlier
    // one without removing it. When nothing matches, the returned handler is empty, which run and
    // launchDetached test for.
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
      if (it->first == tool) {
        return it->second;
      }
    }
    return {};
  }

  // May be null; this fake never deletes it.
  ToolRunner* passthrough_;
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  std::vector<std::pair<Path, RunHandler>> runHandlers_;
  std::vector<std::pair<Path, LaunchHandler>> launchHandlers_;
};

}  // namespace pellora
