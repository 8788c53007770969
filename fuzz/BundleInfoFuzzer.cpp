// A bundle's "Contents/Info.plist", read from disk as the workspace and the update check read
// it, and the icon file it names, which must stay inside the bundle's resources.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/icons/BundleIconLocator.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "platform/workspace/PlistBundleInfoReader.h"

namespace fs = std::filesystem;

namespace {

struct Bundle {
  pellora::fuzz::ScratchFolder scratch;
  fs::path folder = scratch.path() / "Fuzz.app";
  fs::path resources = folder / "Contents" / "Resources";

  Bundle() {
    fs::create_directories(resources);
    // Names an input may give, so that the locator finds a file now and then.
    for (const char* name : {"AppIcon.icns", "Fuzz.png", "icon"}) {
      pellora::fuzz::writeBytes(resources / name, "icon");
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Bundle bundle;
  pellora::fuzz::writeBytes(bundle.folder / "Contents" / "Info.plist",
                            std::string(reinterpret_cast<const char*>(data), size));
  const pellora::PlistBundleInfoReader reader;
  const auto info = reader.infoDictionary(bundle.folder);
  if (!info) {
    return 0;
  }
  for (const char* key : {"CFBundleIdentifier", "CFBundleDisplayName", "CFBundleName",
                          "CFBundleExecutable", "CFBundleShortVersionString"}) {
    const auto text = info->text(key);
    PELLORA_FUZZ_CHECK(!text || info->value(key) != nullptr);
  }
  if (const auto icon = pellora::BundleIconLocator(reader).iconFile(bundle.folder)) {
    PELLORA_FUZZ_CHECK(icon->parent_path() == bundle.resources);
    PELLORA_FUZZ_CHECK(fs::is_regular_file(*icon));
  }
  return 0;
}
