// The layout file: whatever decodes must write and read back to the same configuration.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/layout/UserLayoutConfig.h"
#include "fuzz/support/FuzzCheck.h"

using pellora::UserLayoutConfig;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string failure;
  const auto config = UserLayoutConfig::decode(bytes, &failure);
  if (!config) {
    PELLORA_FUZZ_CHECK(!failure.empty());
    return 0;
  }
  const auto again = UserLayoutConfig::decode(config->encoded());
  PELLORA_FUZZ_CHECK(again.has_value());
  PELLORA_FUZZ_CHECK(*again == *config);
  return 0;
}
