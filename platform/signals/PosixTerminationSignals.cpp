#include "platform/signals/PosixTerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

namespace pellora {
namespace {

// Written only before the watcher starts; read by the signal handler, which may not lock.
int gSignalPipeWrite = -1;

extern "C" void forwardSignal(int number) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t written = write(gSignalPipeWrite, &byte, 1);
  errno = savedErrno;
}

int signalNumber(TerminationSignal signal) {
  switch (signal) {
    case TerminationSignal::terminate:
      return SIGTERM;
    case TerminationSignal::interrupt:
      return SIGINT;
    case TerminationSignal::hangUp:
      return SIGHUP;
  }
  return SIGTERM;
}

// The slot of a signal in the per-signal tables below.
std::size_t slotOf(int number) {
  switch (number) {
    case SIGTERM:
      return 0;
    case SIGINT:
      return 1;
    default:
      return 2;  // SIGHUP
  }
}

// Process-wide: the pipe, the watcher thread and every registered handler. Never destroyed, so
// that a signal arriving while the process exits finds everything in place.
class SignalRelay {
 public:
  static SignalRelay& shared() {
    static SignalRelay* relay = new SignalRelay;
    return *relay;
  }

  std::uint64_t add(int number, Scheduler& scheduler, std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    const std::uint64_t id = nextID_++;
    watches_.emplace(id, Watch{number, &scheduler, std::move(handler)});
    if (installedCount(number)++ == 0) {
      struct sigaction action {};
      action.sa_handler = forwardSignal;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESTART;
      sigaction(number, &action, &previous(number));
    }
    return id;
  }

  void remove(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    const auto found = watches_.find(id);
    if (found == watches_.end()) {
      return;
    }
    const int number = found->second.number;
    watches_.erase(found);
    if (--installedCount(number) == 0) {
      sigaction(number, &previous(number), nullptr);
    }
  }

 private:
  struct Watch {
    int number;
    Scheduler* scheduler;
    std::function<void()> handler;
  };

  SignalRelay() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
      return;  // without a pipe the handler's writes fail harmlessly and nothing is relayed
    }
    // A full pipe must drop a signal rather than block the thread the signal interrupted.
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    gSignalPipeWrite = ends[1];
    std::thread([this, readEnd = ends[0]] { relay(readEnd); }).detach();
  }

  void relay(int readEnd) {
    for (;;) {
      unsigned char number = 0;
      const ssize_t got = read(readEnd, &number, 1);
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (got != 1) {
        return;
      }
      std::lock_guard lock(mutex_);
      // The lock is held while posting, so a subscription's scheduler is alive here.
      for (const auto& [id, watch] : watches_) {
        if (watch.number == number) {
          watch.scheduler->post([this, id = id] { invoke(id); });
        }
      }
    }
  }

  // On the main queue: the handler runs only if its subscription still exists.
  void invoke(std::uint64_t id) {
    std::function<void()> handler;
    {
      std::lock_guard lock(mutex_);
      const auto found = watches_.find(id);
      if (found == watches_.end()) {
        return;
      }
      handler = found->second.handler;
    }
    handler();
  }

  int& installedCount(int number) { return installed_[slotOf(number)]; }
  struct sigaction& previous(int number) {
    return previous_[slotOf(number)];
  }

  std::mutex mutex_;
  std::uint64_t nextID_ = 0;
  std::map<std::uint64_t, Watch> watches_;
  std::array<int, 3> installed_{};
  std::array<struct sigaction, 3> previous_{};
};

class SignalSubscription final : public Subscription {
 public:
  explicit SignalSubscription(std::uint64_t id) : id_(id) {}
  ~SignalSubscription() override { SignalRelay::shared().remove(id_); }

 private:
  std::uint64_t id_;
};

}  // namespace

std::unique_ptr<Subscription> PosixTerminationSignals::watch(TerminationSignal signal,
                                                             std::function<void()> handler) {
  const std::uint64_t id =
      SignalRelay::shared().add(signalNumber(signal), scheduler_, std::move(handler));
  return std::make_unique<SignalSubscription>(id);
}

void PosixTerminationSignals::exitProcess(int status) {
  // Pool and scan threads may still be at work: the destructors of statics that std::exit would
  // run could pull their objects away under them, so only the buffered output is written.
  std::cout.flush();
  std::cerr.flush();
  std::clog.flush();
  std::fflush(nullptr);
  ::_exit(status);
}

}  // namespace pellora
