/*
 * Builds a dictionary mapping each key to its position, nests it under
 * "TrailingItemPreferredPositions" in a root dictionary, and writes it as a binary property list.
 */
#include "support/MenuBarAgentPlistWriter.h"

#include <plist/plist.h>

#include <cstdlib>

#include "support/TemporaryDirectory.h"

namespace pellora::testing {

void writeMenuBarAgentPlist(const std::filesystem::path& file,
                            const std::vector<std::pair<std::string, std::int64_t>>& positions) {
  plist_t table = plist_new_dict();
  for (const auto& [key, position] : positions) {
    // Positions go through plist_new_uint with the bits of the signed value.
    plist_dict_set_item(table, key.c_str(), plist_new_uint(static_cast<uint64_t>(position)));
  }
  plist_t root = plist_new_dict();
  // The table now belongs to the root, so the single plist_free at the end frees both.
  plist_dict_set_item(root, "TrailingItemPreferredPositions", table);
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(root, &bytes, &length);
  writeFile(file, std::string(bytes, length));
  free(bytes);
  plist_free(root);
}

}  // namespace pellora::testing
