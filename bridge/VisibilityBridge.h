#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/ports/SystemLog.h"
#include "core/ports/VisibilityService.h"
#include "core/runtime/Scheduler.h"
#include "pellora/BuildConfig.h"

namespace pellora {

// The only code that talks to the menu bar visibility service. The service library is loaded
// once, at run time, from a path fixed when the program is built; a missing library or entry
// point makes everything report unavailability, so the rest of the program keeps working.
// Every service failure becomes an error value of the domain "com.feldspire.Vantrel.Visibility":
// 100 unavailable, 101 nothing could be made, 102 a failure the service raised.
//
// Threading: call from the main queue. Failures the bridge sees itself are delivered
// synchronously; the service's answers, which come on its own threads, are posted to the main
// queue.
class VisibilityBridge final : public VisibilityService {
 public:
  static constexpr std::string_view errorDomain = "com.feldspire.Vantrel.Visibility";
  static constexpr std::int64_t unavailableCode = 100;
  static constexpr std::int64_t instantiationFailedCode = 101;
  static constexpr std::int64_t serviceFailureCode = 102;

  // `libraryPath` is replaced only by tests.
  VisibilityBridge(Scheduler& scheduler, SystemLog& log,
                   std::filesystem::path libraryPath = build::kVisibilityLibraryPath);
  ~VisibilityBridge() override;
  VisibilityBridge(const VisibilityBridge&) = delete;
  VisibilityBridge& operator=(const VisibilityBridge&) = delete;

  bool MBVisibilityIsAvailable() override;
  void MBVisibilityActivate(const std::vector<std::int64_t>& allowedSystemItems,
                            const std::vector<std::string>& allowedBundleIdentifiers,
                            ActivationCompletion completion) override;
  void MBVisibilityInvalidate(const std::shared_ptr<VisibilityAssertion>& assertion) override;

  // An error of the bridge's domain; "Unknown error" when no message is given.
  static VisibilityError MBMakeError(std::int64_t code, std::optional<std::string> message);

  struct EntryPoints;

 private:
  // Opens the library and resolves its entry points, once; a failed load is not retried.
  bool MBLoadFrameworkIfNeeded();
  void activate(const std::vector<std::int64_t>& allowedSystemItems,
                const std::vector<std::string>& allowedBundleIdentifiers,
                ActivationCompletion& completion);

  Scheduler& scheduler_;
  SystemLog& log_;
  const std::filesystem::path libraryPath_;
  std::once_flag loadOnce_;
  // Shared with the assertions, which may outlive the bridge; the library is never closed.
  std::shared_ptr<const EntryPoints> entryPoints_;
};

}  // namespace pellora
