// A stand-in of the menu bar visibility service for tests: it hides nothing, but keeps the
// assertions' state, answers activations on a thread of its own like the real service, and keeps
// a journal of what came into and went out of force (also appended to the file named by
// PELLORA_VISIBILITY_STANDIN_JOURNAL, so that a parent process can follow a child).
//
// Built in variants by compile definitions:
//   PVS_STANDIN_WITHOUT_INVALIDATE  the invalidation entry point is missing
//   PVS_STANDIN_RETURNS_NOTHING     configurations cannot be made
//   PVS_STANDIN_FAILS_ACTIVATION    every activation raises a failure
// The pvs_standin_* entry points let tests inspect and steer it.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/VisibilityServiceABI.h"

#define PVS_EXPORT extern "C" __attribute__((visibility("default")))

struct pvs_configuration {
  std::vector<long long> systemItems;
  std::vector<std::string> bundleIDs;
};

struct pvs_assertion {
  std::uint64_t id = 0;
  bool active = false;
  pvs_configuration configuration;
};

namespace {

struct RaisedFailure {
  std::string name;
  std::string reason;
};

struct ReportedError {
  std::string domain;
  long long code = 0;
  std::string message;
};

struct State {
  std::mutex mutex;
  std::uint64_t nextID = 1;
  std::vector<pvs_assertion*> active;  // in the order they came into force
  std::vector<std::string> journal;
  std::optional<RaisedFailure> raiseOnNextActivation;
  std::optional<ReportedError> failNextActivation;
  std::optional<RaisedFailure> raiseOnNextInvalidation;
};

// Never destroyed: activation threads may still run while the process exits.
State& state() {
  static State* shared = new State;
  return *shared;
}

std::string joined(const std::vector<std::string>& texts) {
  std::string result;
  for (const auto& text : texts) {
    result += (result.empty() ? "" : ",") + text;
  }
  return result;
}

// Called with the state locked.
void record(State& shared, std::string line) {
  if (const char* file = std::getenv("PELLORA_VISIBILITY_STANDIN_JOURNAL")) {
    if (FILE* out = std::fopen(file, "a")) {
      std::fprintf(out, "%s\n", line.c_str());
      std::fclose(out);
    }
  }
  shared.journal.push_back(std::move(line));
}

void endHiding(State& shared, pvs_assertion* assertion) {
  if (!assertion->active) {
    return;
  }
  assertion->active = false;
  std::erase(shared.active, assertion);
  record(shared, "invalidate " + std::to_string(assertion->id));
}

void write(const RaisedFailure& failure, pvs_failure* raised) {
  std::snprintf(raised->name, sizeof raised->name, "%s", failure.name.c_str());
  std::snprintf(raised->reason, sizeof raised->reason, "%s", failure.reason.c_str());
}

std::size_t copyOut(const std::string& text, char* buffer, std::size_t capacity) {
  if (buffer && capacity > 0) {
    std::snprintf(buffer, capacity, "%s", text.c_str());
  }
  return text.size() + 1;
}

}  // namespace

PVS_EXPORT pvs_configuration* pvs_configuration_create(const long long* allowedSystemItems,
                                                       size_t allowedSystemItemCount,
                                                       const char* const* allowedBundleIDs,
                                                       size_t allowedBundleIDCount) {
#ifdef PVS_STANDIN_RETURNS_NOTHING
  (void)allowedSystemItems, (void)allowedSystemItemCount, (void)allowedBundleIDs,
      (void)allowedBundleIDCount;
  return nullptr;
#else
  if (!allowedSystemItems || !allowedBundleIDs) {
    return nullptr;
  }
  auto* configuration = new pvs_configuration;
  configuration->systemItems.assign(allowedSystemItems,
                                    allowedSystemItems + allowedSystemItemCount);
  for (std::size_t i = 0; i < allowedBundleIDCount; ++i) {
    configuration->bundleIDs.emplace_back(allowedBundleIDs[i] ? allowedBundleIDs[i] : "");
  }
  return configuration;
#endif
}

PVS_EXPORT void pvs_configuration_release(pvs_configuration* configuration) {
  delete configuration;
}

PVS_EXPORT pvs_assertion* pvs_assertion_create(void) {
  State& shared = state();
  std::lock_guard lock(shared.mutex);
  auto* assertion = new pvs_assertion;
  assertion->id = shared.nextID++;
  return assertion;
}

PVS_EXPORT int pvs_assertion_activate(pvs_assertion* assertion,
                                      const pvs_configuration* configuration,
                                      pvs_activation_callback callback, void* context,
                                      pvs_failure* raised) {
  State& shared = state();
  std::optional<ReportedError> reported;
  {
    std::lock_guard lock(shared.mutex);
#ifdef PVS_STANDIN_FAILS_ACTIVATION
    shared.raiseOnNextActivation = RaisedFailure{"PVSActivationRefused", "activation refused"};
#endif
    if (shared.raiseOnNextActivation) {
      write(*shared.raiseOnNextActivation, raised);
      shared.raiseOnNextActivation.reset();
      return 1;
    }
    reported = std::exchange(shared.failNextActivation, std::nullopt);
  }
  std::thread([assertion, copied = *configuration, callback, context, reported] {
    State& answering = state();
    if (reported) {
      const pvs_error error{reported->domain.c_str(), reported->code, reported->message.c_str()};
      callback(context, &error);
      return;
    }
    {
      std::lock_guard lock(answering.mutex);
      assertion->configuration = copied;
      assertion->active = true;
      answering.active.push_back(assertion);
      record(answering, "activate " + std::to_string(assertion->id) +
                            " items=" + std::to_string(copied.systemItems.size()) +
                            " allowed=" + joined(copied.bundleIDs));
    }
    callback(context, nullptr);
  }).detach();
  return 0;
}

#ifndef PVS_STANDIN_WITHOUT_INVALIDATE
PVS_EXPORT int pvs_assertion_invalidate(pvs_assertion* assertion, pvs_failure* raised) {
  State& shared = state();
  std::lock_guard lock(shared.mutex);
  if (shared.raiseOnNextInvalidation) {
    write(*shared.raiseOnNextInvalidation, raised);
    shared.raiseOnNextInvalidation.reset();
    return 1;
  }
  endHiding(shared, assertion);
  return 0;
}
#endif

PVS_EXPORT void pvs_assertion_release(pvs_assertion* assertion) {
  State& shared = state();
  {
    std::lock_guard lock(shared.mutex);
    endHiding(shared, assertion);
  }
  delete assertion;
}

// --- Inspection and steering, for tests only ---

// The journal, one event per line; returns the size needed including the final NUL.
PVS_EXPORT size_t pvs_standin_journal(char* buffer, size_t capacity) {
  State& shared = state();
  std::lock_guard lock(shared.mutex);
  std::string text;
  for (const auto& line : shared.journal) {
    text += line + "\n";
  }
  return copyOut(text, buffer, capacity);
}

// The allow-list of the assertion that came into force last, comma-separated; empty when none.
PVS_EXPORT size_t pvs_standin_allowed_in_force(char* buffer, size_t capacity) {
  State& shared = state();
  std::lock_guard lock(shared.mutex);
  const std::string text =
      shared.active.empty() ? "" : joined(shared.active.back()->configuration.bundleIDs);
  return copyOut(text, buffer, capacity);
}

PVS_EXPORT int pvs_standin_active_count(void) {
  State& shared = state();
  std::lock_guard lock(shared.mutex);
  return static_cast<int>(shared.active.size());
}

// Forgets the journal and every pending instruction.
PVS_EXPORT void pvs_standin_reset(void) {
  State& shared = state();
  std::lock_guard lock(shared.mutex);
  shared.journal.clear();
  shared.raiseOnNextActivation.reset();
  shared.failNextActivation.reset();
  shared.raiseOnNextInvalidation.reset();
}

// The next activation raises this failure (a NULL reason gives none).
PVS_EXPORT void pvs_standin_raise_on_next_activation(const char* name, const char* reason) {
  State& shared = state();
  std::lock_guard lock(shared.mutex);
  shared.raiseOnNextActivation = RaisedFailure{name, reason ? reason : ""};
}

// The next activation is accepted and then reports this error through its callback.
PVS_EXPORT void pvs_standin_fail_next_activation(const char* domain, long long code,
                                                 const char* message) {
  State& shared = state();
  std::lock_guard lock(shared.mutex);
  shared.failNextActivation = ReportedError{domain, code, message};
}

PVS_EXPORT void pvs_standin_raise_on_next_invalidation(const char* name, const char* reason) {
  State& shared = state();
  std::lock_guard lock(shared.mutex);
  shared.raiseOnNextInvalidation = RaisedFailure{name, reason ? reason : ""};
}
