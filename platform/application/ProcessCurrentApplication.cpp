/*
 * Describes the running process. bundlePath decides from the executable's location whether a
 * ".app" bundle surrounds it. The version and package-manager queries read that bundle's Info
 * dictionary only when there is one; otherwise they fall back to the built-in version or to false.
 */
#include "platform/application/ProcessCurrentApplication.h"

#include <unistd.h>

#include "pellora/BuildConfig.h"
#include "platform/workspace/PlistBundleInfoReader.h"

namespace pellora {
namespace {

std::optional<std::string> infoString(const std::filesystem::path& bundle, const char* key) {
  const auto info = PlistBundleInfoReader().infoDictionary(bundle);
  return info ? info->text(key) : std::nullopt;
}

}  // namespace

ProcessCurrentApplication::ProcessCurrentApplication(std::function<void()> terminate,
                                                     std::filesystem::path executable)
    : terminate_(std::move(terminate)), executable_(std::move(executable)) {}

std::filesystem::path ProcessCurrentApplication::runningExecutable() {
  std::error_code error;
  // With the error_code overload, a failed readlink yields an empty path instead of throwing.
  return std::filesystem::read_symlink("/proc/self/exe", error);
}

std::filesystem::path ProcessCurrentApplication::bundlePath() const {
  const auto macOS = executable_.parent_path();
  const auto contents = macOS.parent_path();
  // Example: /Apps/Tool.app/Contents/MacOS/tool gives /Apps/Tool.app, while /usr/bin/tool fails
  // the check and is returned unchanged.
  if (macOS.filename() == "MacOS" && contents.filename() == "Contents" &&
      contents.parent_path().extension() == ".app") {
    return contents.parent_path();
  }
  return executable_;
}

std::optional<std::string> ProcessCurrentApplication::shortVersionString() const {
  const auto bundle = bundlePath();
  if (bundle.extension() == ".app") {
    // A bundle without the key, or with an unreadable Info dictionary, gives nullopt here rather
    // than the built-in version.
    return infoString(bundle, "CFBundleShortVersionString");
  }
  return build::kVersion;
}

bool ProcessCurrentApplication::isInstalledByPackageManager() const {
  const auto bundle = bundlePath();
  if (bundle.extension() != ".app") {
    return false;
  }
  const auto info = PlistBundleInfoReader().infoDictionary(bundle);
  const PlistValue* value = info ? info->value("PelloraInstalledByPackageManager") : nullptr;
  // Only a real boolean true counts: a missing dictionary, a missing key or a string value all
  // mean not installed.
  return value && std::holds_alternative<bool>(*value) && std::get<bool>(*value);
}

int ProcessCurrentApplication::processIdentifier() const {
  return static_cast<int>(::getpid());
}

void ProcessCurrentApplication::requestTermination() {
  terminate_();
}

}  // namespace pellora
