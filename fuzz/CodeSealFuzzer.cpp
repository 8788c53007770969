// The seal of an application bundle ("Contents/_CodeSignature/CodeResources"), which arrives
// inside the update archive and is checked by the stand-in of the code signing tool.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/support/ScratchFolder.h"
#include "platform/tools/AdHocCodeSigner.h"

namespace fs = std::filesystem;

namespace {

// The same bundle as the seeds' seals describe (fuzz/make-seeds.py).
struct Bundle {
  pellora::fuzz::ScratchFolder scratch;
  fs::path folder = scratch.path() / "Pellora.app";
  fs::path seal = folder / "Contents" / "_CodeSignature" / "CodeResources";

  Bundle() {
    fs::create_directories(folder / "Contents" / "MacOS");
    fs::create_directories(seal.parent_path());
    pellora::fuzz::writeBytes(folder / "Contents" / "Info.plist", "<plist/>");
    pellora::fuzz::writeBytes(folder / "Contents" / "MacOS" / "Pellora", "#!/bin/sh\n");
    fs::create_symlink("MacOS", folder / "Contents" / "Current");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Bundle bundle;
  pellora::fuzz::writeBytes(bundle.seal, std::string(reinterpret_cast<const char*>(data), size));
  pellora::AdHocCodeSigner::verify(bundle.folder);
  return 0;
}
