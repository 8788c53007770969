// The update archive, unpacked by the same code the update service runs, into a fresh folder
// two levels below the scratch folder; afterwards nothing may exist in the scratch folder but
// the archive and what is inside the destination, and no link there may lead out of it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "platform/tools/ZipExtractor.h"

namespace fs = std::filesystem;

namespace {

// Small enough that each input unpacks in milliseconds.
constexpr pellora::ZipExtractor::Limits kLimits{
    .maximumEntries = 1000, .maximumTotalBytes = 8u << 20, .maximumExpansion = 100};

bool isInside(const fs::path& path, const fs::path& folder) {
  const auto relative = path.lexically_normal().lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

struct Layout {
  pellora::fuzz::ScratchFolder scratch;
  fs::path archive = scratch.path() / "input.zip";
  fs::path outer = scratch.path() / "outer";
  fs::path inner = outer / "inner";
  fs::path destination = inner / "unpacked";
};

void checkNothingOutside(const Layout& layout) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(layout.scratch.path(), error), end; it != end;
       it.increment(error)) {
    PELLORA_FUZZ_CHECK(!error);
    const fs::path& path = it->path();
    if (path == layout.archive || path == layout.outer || path == layout.inner ||
        path == layout.destination) {
      continue;
    }
    if (!isInside(path, layout.destination)) {
      std::fprintf(stderr, "unpacked outside its folder: %s\n", path.c_str());
      std::abort();
    }
    if (fs::is_symlink(fs::symlink_status(path, error))) {
      const fs::path target = fs::weakly_canonical(path, error);
      // A loop of links stays where it is; anything that resolves must stay inside.
      PELLORA_FUZZ_CHECK(error || isInside(target, fs::canonical(layout.destination)));
      error.clear();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Layout layout;
  pellora::fuzz::writeBytes(layout.archive, std::string(reinterpret_cast<const char*>(data), size));
  fs::create_directories(layout.destination);
  pellora::ZipExtractor::extract(layout.archive, layout.destination, kLimits);
  checkNothingOutside(layout);
  pellora::fuzz::removeEverything(layout.destination);
  return 0;
}
