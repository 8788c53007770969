// Version texts: two of them, one per line, parsed, printed and compared.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/base/SemanticVersion.h"
#include "fuzz/support/FuzzCheck.h"

using pellora::SemanticVersion;

namespace {

void checkRoundTrip(const SemanticVersion& version) {
  // Printing with description and parsing that text again must give an equal version, so printing
  // loses or changes nothing.
  const auto printed = SemanticVersion::parse(version.description());
  PELLORA_FUZZ_CHECK(printed.has_value());
  PELLORA_FUZZ_CHECK(*printed == version);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto newline = text.find('\n');
  const auto first = SemanticVersion::parse(text.substr(0, newline));
  // Without a newline there is no second line, and only the first version is checked.
  const auto second = newline == std::string_view::npos
                          ? std::nullopt
                          : SemanticVersion::parse(text.substr(newline + 1));
  if (first) {
    checkRoundTrip(*first);
    // The order is strict: no version is less than itself.
    PELLORA_FUZZ_CHECK(!(*first < *first));
  }
  if (first && second) {
    checkRoundTrip(*second);
    // Two versions can never each be less than the other.
    PELLORA_FUZZ_CHECK(!(*first < *second && *second < *first));
  }
  return 0;
}
