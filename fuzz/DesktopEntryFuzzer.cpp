// Desktop entries from the application folders: a few languages, then the file's text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/FuzzBytes.h"
#include "platform/tray/DesktopEntry.h"

namespace {

constexpr std::size_t kMaximumLanguages = 3;
constexpr std::size_t kMaximumLanguageLength = 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pellora::fuzz::FuzzBytes input(data, size);
  std::vector<std::string> languages(input.below(kMaximumLanguages + 1));
  for (auto& language : languages) {
    language = input.bytes(kMaximumLanguageLength);
  }
  pellora::DesktopEntry::parse(input.rest(), languages);
  return 0;
}
