// The menu bar agent preferences, binary or XML, as the discovery reads them from disk.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "core/base/UnicodeText.h"
#include "core/discovery/MenuBarAgentPlistReader.h"
#include "core/discovery/PropertyListReader.h"
#include "fuzz/support/FuzzCheck.h"

using pellora::MenuBarAgentPlistReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Only the TrailingItemPreferredPositions dictionary is handed to the agent parser; input that
  // lacks it, or is no property list at all, ends the run with nothing checked.
  const auto positions =
      pellora::PropertyListReader::dictionary(bytes, "TrailingItemPreferredPositions");
  if (!positions) {
    return 0;
  }
  const auto entries = MenuBarAgentPlistReader::parse(*positions);
  // Holds views into entries, which outlives the set; an insert that finds the identifier already
  // there fails the check.
  std::set<std::string_view> identifiers;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& entry = entries[i];
    PELLORA_FUZZ_CHECK(!entry.bundleIdentifier.empty());
    PELLORA_FUZZ_CHECK(pellora::UnicodeText::trimmed(entry.bundleIdentifier) ==
                       entry.bundleIdentifier);
    PELLORA_FUZZ_CHECK(identifiers.insert(entry.bundleIdentifier).second);
    PELLORA_FUZZ_CHECK(MenuBarAgentPlistReader::sanitizeHint(entry.itemHint) == entry.itemHint);
    // Entries must be sorted by trailing position with ties allowed: positions 2, 2, 5 pass, but 5
    // followed by 2 aborts.
    PELLORA_FUZZ_CHECK(i == 0 || entries[i - 1].trailingPosition <= entry.trailingPosition);
  }
  return 0;
}
