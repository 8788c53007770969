// The cleaning of the item hint that follows an application's identifier in the menu bar agent
// preferences.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/base/UnicodeText.h"
#include "core/discovery/MenuBarAgentPlistReader.h"
#include "fuzz/support/FuzzCheck.h"

using pellora::MenuBarAgentPlistReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto hint = MenuBarAgentPlistReader::sanitizeHint(text);
  if (hint) {
    PELLORA_FUZZ_CHECK(!hint->empty());
    PELLORA_FUZZ_CHECK(pellora::UnicodeText::trimmed(*hint) == *hint);
    PELLORA_FUZZ_CHECK(MenuBarAgentPlistReader::sanitizeHint(hint) == hint);
  }
  return 0;
}
