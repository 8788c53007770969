// The release manifest as the update service checks it, compared with a running version, and
// its signature checked against a key whose private half nobody has. The first line of the input
// is the running version, the rest the manifest.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "core/base/SemanticVersion.h"
#include "core/update/AppUpdateService.h"
#include "core/update/UpdateSignature.h"
#include "fuzz/support/FuzzCheck.h"

using pellora::SemanticVersion;
using pellora::UpdateReleaseInfo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view manifest(reinterpret_cast<const char*>(data), size);
  const auto newline = manifest.find('\n');
  const std::string_view current = manifest.substr(0, newline);
  manifest = newline == std::string_view::npos ? std::string_view() : manifest.substr(newline + 1);

  const auto checked = pellora::AppUpdateService::parseManifest(manifest);
  const auto* release = std::get_if<UpdateReleaseInfo>(&checked);
  if (!release) {
    return 0;
  }
  const auto releaseVersion = SemanticVersion::parse(release->version);
  PELLORA_FUZZ_CHECK(releaseVersion.has_value());
  if (const auto running = SemanticVersion::parse(current)) {
    PELLORA_FUZZ_CHECK(!(*running < *releaseVersion && *releaseVersion < *running));
  }
  // What the service shows and keeps of a release must be writable and readable again.
  PELLORA_FUZZ_CHECK(UpdateReleaseInfo::decode(release->encoded()).has_value());
  // A digest the manifest gives is a whole one.
  const auto digest = release->expectedDigest();
  PELLORA_FUZZ_CHECK(digest.has_value() == release->sha256.has_value());
  PELLORA_FUZZ_CHECK(!digest || digest->size() == 64);
  // A key whose private half was thrown away when it was made: no input carries its signature.
  const auto message = pellora::UpdateSignature::signedMessage(
      pellora::AppUpdateService::expectedBundleIdentifier, release->version,
      digest.value_or(std::string(64, '0')));
  PELLORA_FUZZ_CHECK(pellora::UpdateSignature::check("HOU3eGxLPhbYDs89F7WK9yG1TJQztX/3oU+uR3oYthQ=",
                                                     release->signature, message)
                         .has_value());
  return 0;
}
