/*
 * Loads the visibility service library once, resolves its six entry points into a table that is
 * shared with every assertion, and turns each activation request into a service call whose answer
 * comes back through a heap-allocated PendingActivation. The service's callback reclaims that
 * context and posts the outcome to the scheduler, where the completion receives the assertion on
 * success or null with an error. Failures the bridge finds itself reach the completion
 * synchronously through callOnce. Invalidation acts only on assertions of this bridge's own type.
 */
#include "bridge/VisibilityBridge.h"

#include <dlfcn.h>

#include <cstring>
#include <exception>
#include <utility>

#include "bridge/VisibilityServiceABI.h"

namespace pellora {

// Published to entryPoints_ only when all six names resolve, so any non-null table has every
// pointer set.
struct VisibilityBridge::EntryPoints {
  pvs_configuration_create_fn configurationCreate = nullptr;
  pvs_configuration_release_fn configurationRelease = nullptr;
  pvs_assertion_create_fn assertionCreate = nullptr;
  pvs_assertion_activate_fn assertionActivate = nullptr;
  pvs_assertion_invalidate_fn assertionInvalidate = nullptr;
  pvs_assertion_release_fn assertionRelease = nullptr;
};

namespace {

constexpr const char* kUnavailableMessage =
    "MenuBarClientCore is unavailable on this macOS version.";
constexpr const char* kInstantiationFailedMessage =
    "Failed to instantiate menu bar visibility configuration or assertion.";

using EntryPoints = VisibilityBridge::EntryPoints;

// Yields false when the library lacks `name`; the && chain in MBLoadFrameworkIfNeeded stops at the
// first missing one.
template <class Function>
bool resolve(void* library, const char* name, Function& entryPoint) {
  entryPoint = reinterpret_cast<Function>(dlsym(library, name));
  return entryPoint != nullptr;
}

// Reads at most `capacity` bytes, so a text that fills its buffer without a NUL still ends at the
// buffer's edge.
std::string boundedText(const char* text, std::size_t capacity) {
  return std::string(text, strnlen(text, capacity));
}

std::string describe(const pvs_failure& failure) {
  return boundedText(failure.name, sizeof failure.name) + ": " +
         boundedText(failure.reason, sizeof failure.reason);
}

// Keeps the entry-point table alive through its own reference, so the release function stays
// reachable even when the assertion outlives the bridge.
class BridgeAssertion final : public VisibilityAssertion {
 public:
  BridgeAssertion(std::shared_ptr<const EntryPoints> entryPoints, pvs_assertion* raw)
      : entryPoints_(std::move(entryPoints)), raw_(raw) {}
  // Non-copyable, so each raw assertion is released exactly once; per the ABI, release also ends
  // any hiding still in force.
  ~BridgeAssertion() override { entryPoints_->assertionRelease(raw_); }
  BridgeAssertion(const BridgeAssertion&) = delete;
  BridgeAssertion& operator=(const BridgeAssertion&) = delete;

  pvs_assertion* raw() const { return raw_; }
  const EntryPoints& entryPoints() const { return *entryPoints_; }

 private:
  std::shared_ptr<const EntryPoints> entryPoints_;
  pvs_assertion* raw_;
};

// Owned by the service from an accepted activation until its callback.
struct PendingActivation {
  std::shared_ptr<BridgeAssertion> assertion;
  VisibilityService::ActivationCompletion completion;
  Scheduler& scheduler;
};

// May run on any service thread, even before assertionActivate returns. The unique_ptr frees the
// context on every path, including when post throws.
extern "C" void activationFinished(void* context, const pvs_error* error) {
  std::unique_ptr<PendingActivation> pending(static_cast<PendingActivation*>(context));
  try {
    std::optional<VisibilityError> failure;
    // The error texts live only during this callback, so they are copied into the VisibilityError
    // here. A null domain becomes empty and a null message becomes "Unknown error".
    if (error) {
      failure = VisibilityError{error->domain ? error->domain : "", error->code,
                                error->message ? error->message : "Unknown error"};
    }
    pending->scheduler.post([assertion = std::move(pending->assertion),
                             completion = std::move(pending->completion),
                             failure = std::move(failure)]() mutable {
      // On failure the lambda drops its reference, so the completion receives a null assertion
      // together with the error.
      if (failure) {
        assertion.reset();
      }
      completion(std::move(assertion), std::move(failure));
    });
  } catch (...) {
    // Nothing may unwind into the service; without memory there is no one left to tell.
  }
}

// Empties `completion` before calling it with the failure, so that nothing can call it a second
// time, not even when it throws.
void callOnce(VisibilityService::ActivationCompletion& completion, VisibilityError failure) {
  // The completion is emptied before the call, so even if it throws, the catch in
  // MBVisibilityActivate sees it empty and does not call it again.
  auto once = std::exchange(completion, nullptr);
  once(nullptr, std::move(failure));
}

}  // namespace

VisibilityBridge::VisibilityBridge(Scheduler& scheduler, SystemLog& log,
                                   std::filesystem::path libraryPath)
    : scheduler_(scheduler), log_(log), libraryPath_(std::move(libraryPath)) {}

VisibilityBridge::~VisibilityBridge() = default;

VisibilityError VisibilityBridge::MBMakeError(std::int64_t code,
                                              std::optional<std::string> message) {
  return {std::string(errorDomain), code, std::move(message).value_or("Unknown error")};
}

bool VisibilityBridge::MBLoadFrameworkIfNeeded() {
  // A failed dlopen or an incomplete table leaves entryPoints_ null for good; later calls do not
  // retry.
  std::call_once(loadOnce_, [this] {
    void* library = dlopen(libraryPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      return;
    }
    auto entryPoints = std::make_shared<EntryPoints>();
    const bool complete =
        resolve(library, PVS_SYMBOL_CONFIGURATION_CREATE, entryPoints->configurationCreate) &&
        resolve(library, PVS_SYMBOL_CONFIGURATION_RELEASE, entryPoints->configurationRelease) &&
        resolve(library, PVS_SYMBOL_ASSERTION_CREATE, entryPoints->assertionCreate) &&
        resolve(library, PVS_SYMBOL_ASSERTION_ACTIVATE, entryPoints->assertionActivate) &&
        resolve(library, PVS_SYMBOL_ASSERTION_INVALIDATE, entryPoints->assertionInvalidate) &&
        resolve(library, PVS_SYMBOL_ASSERTION_RELEASE, entryPoints->assertionRelease);
    if (complete) {
      entryPoints_ = std::move(entryPoints);
    }
  });
  return entryPoints_ != nullptr;
}

bool VisibilityBridge::MBVisibilityIsAvailable() {
  return MBLoadFrameworkIfNeeded();
}

void VisibilityBridge::MBVisibilityActivate(
    const std::vector<std::int64_t>& allowedSystemItems,
    const std::vector<std::string>& allowedBundleIdentifiers, ActivationCompletion completion) {
  try {
    if (!MBVisibilityIsAvailable()) {
      callOnce(completion, MBMakeError(unavailableCode, kUnavailableMessage));
      return;
    }
    // Takes the completion by reference, so once activate has moved it into PendingActivation the
    // caller's copy is empty and the catch below skips it.
    activate(allowedSystemItems, allowedBundleIdentifiers, completion);
  } catch (const std::exception& failure) {
    // Still set only when neither the service nor an earlier call took it: a completion that
    // threw has had its call.
    if (completion) {
      callOnce(completion,
               MBMakeError(serviceFailureCode, std::string("std::exception: ") + failure.what()));
    }
  }
}

void VisibilityBridge::activate(const std::vector<std::int64_t>& allowedSystemItems,
                                const std::vector<std::string>& allowedBundleIdentifiers,
                                ActivationCompletion& completion) {
  const EntryPoints& service = *entryPoints_;
  // An empty list is still a list: the service gets a valid pointer with a count of 0.
  const std::vector<long long> items(allowedSystemItems.begin(), allowedSystemItems.end());
  std::vector<const char*> bundleIDs;
  // One extra slot for the trailing nullptr. For example, two IDs give {a, b, nullptr} with a
  // count of 2. The pointers stay valid only while allowedBundleIdentifiers does.
  bundleIDs.reserve(allowedBundleIdentifiers.size() + 1);
  for (const auto& bundleID : allowedBundleIdentifiers) {
    bundleIDs.push_back(bundleID.c_str());
  }
  // An empty vector's data() may be null, but the ABI needs a non-null pointer, so the address of
  // noItem stands in with a count of 0.
  const long long noItem = 0;
  bundleIDs.push_back(nullptr);

  // Released on every return; the service copies the configuration when activating, so releasing
  // it afterwards is allowed.
  const std::unique_ptr<pvs_configuration, pvs_configuration_release_fn> configuration(
      service.configurationCreate(items.empty() ? &noItem : items.data(), items.size(),
                                  bundleIDs.data(), allowedBundleIdentifiers.size()),
      service.configurationRelease);
  pvs_assertion* raw = service.assertionCreate();
  // If only the configuration failed, this shared_ptr still releases the assertion on return.
  auto assertion = raw ? std::make_shared<BridgeAssertion>(entryPoints_, raw) : nullptr;
  if (!configuration || !assertion) {
    callOnce(completion, MBMakeError(instantiationFailedCode, kInstantiationFailedMessage));
    return;
  }

  // The context's reference keeps the assertion alive until the callback runs, as the ABI
  // requires.
  auto* pending = new PendingActivation{assertion, std::move(completion), scheduler_};
  pvs_failure raised{};
  if (service.assertionActivate(assertion->raw(), configuration.get(), &activationFinished, pending,
                                &raised) != 0) {
    // A raised failure never reaches the callback, so the context is still ours.
    std::unique_ptr<PendingActivation> reclaimed(pending);
    callOnce(reclaimed->completion, MBMakeError(serviceFailureCode, describe(raised)));
  }
}

void VisibilityBridge::MBVisibilityInvalidate(
    const std::shared_ptr<VisibilityAssertion>& assertion) {
  // Assertions of any other VisibilityAssertion type are ignored without a message.
  const auto* ours = dynamic_cast<const BridgeAssertion*>(assertion.get());
  if (!ours) {
    return;
  }
  pvs_failure raised{};
  // The failure is only logged; the caller gets no result from invalidation.
  if (ours->entryPoints().assertionInvalidate(ours->raw(), &raised) != 0) {
    log_.log("[Vantrel] MBVisibilityInvalidate caught exception " + describe(raised));
  }
}

}  // namespace pellora
