/*
 * Seals a bundle by walking it and recording, for every entry that is not a folder, its
 * bundle-relative path with either "sha256:" and the file's digest or "link:" and the link's
 * target. That map is written as an XML property list under the key "files" in the seal file.
 * verify reads the file back, recomputes the map the same way and compares the two in both
 * directions, reporting the first difference. Both calls return a one-line reason naming the
 * bundle, or nothing when all went well.
 */
#include "platform/tools/AdHocCodeSigner.h"

#include <plist/plist.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <variant>

#include "core/base/Sha256.h"
#include "core/discovery/PropertyListReader.h"
#include "core/runtime/FileContents.h"
#include "platform/files/LocalFileSystem.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;

using PlistHandle = std::unique_ptr<void, decltype(&plist_free)>;
// Relative path in the bundle -> "sha256:<digest>" for a file, "link:<target>" for a link.
using Seal = std::map<std::string, std::string>;

constexpr const char* kSealPath = "Contents/_CodeSignature/CodeResources";
constexpr const char* kFilesKey = "files";
// A line of about a hundred bytes per file: room for the largest bundle an update may unpack.
constexpr std::size_t kMaximumSealBytes = PropertyListReader::maximumBytes;

std::string describe(const fs::path& bundle, const std::string& problem) {
  return bundle.string() + ": " + problem;
}

// Returns the map on success or a reason on failure; a folder without Contents fails before any
// walking. Paths use forward slashes and are relative to the bundle, for example
// "Contents/MacOS/app".
std::variant<Seal, std::string> currentSeal(const fs::path& bundle) {
  std::error_code error;
  if (!fs::is_directory(bundle / "Contents", error)) {
    return describe(bundle, "not an application bundle");
  }
  Seal seal;
  for (fs::recursive_directory_iterator it(bundle, error), end; !error && it != end;
       it.increment(error)) {
    const std::string relative = it->path().lexically_relative(bundle).generic_string();
    const auto status = it->symlink_status(error);
    // The seal file itself is left out, so an earlier seal neither changes the new one nor shows
    // up as an added file. Folders get no entry, so an empty folder is not sealed.
    if (error || relative == kSealPath || fs::is_directory(status)) {
      continue;
    }
    if (fs::is_symlink(status)) {
      // A link is recorded by its target text and is not followed, so a change of target shows
      // without hashing what the link points to.
      seal[relative] = "link:" + fs::read_symlink(it->path(), error).string();
    } else if (fs::is_regular_file(status)) {
      auto digest = Sha256::ofFile(it->path());
      if (const auto* failure = std::get_if<PlatformError>(&digest)) {
        return describe(bundle, failure->localizedDescription);
      }
      seal[relative] = "sha256:" + std::get<std::string>(digest);
    } else {
      // Sockets, pipes and device files stop the whole seal instead of being skipped.
      return describe(bundle, "cannot seal " + relative + ": not a file, folder or link");
    }
  }
  // An error from the walk itself fails the seal instead of yielding a partial list.
  if (error) {
    return describe(bundle, error.message());
  }
  return seal;
}

std::string sealText(const Seal& seal) {
  PlistHandle root(plist_new_dict(), &plist_free);
  plist_t files = plist_new_dict();
  for (const auto& [path, value] : seal) {
    plist_dict_set_item(files, path.c_str(), plist_new_string(value.c_str()));
  }
  // files is handed to root, so freeing root through the handle frees both.
  plist_dict_set_item(root.get(), kFilesKey, files);
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(root.get(), &xml, &length);
  // If the conversion produced nothing, the text is empty.
  std::string text(xml ? xml : "", xml ? length : 0);
  free(xml);
  return text;
}

// Paths whose value is no text get an empty one, which matches no file.
std::optional<Seal> readSeal(const std::string& text) {
  // A missing or unreadable "files" dictionary yields nullopt, which verify reports as a damaged
  // signature.
  const auto files = PropertyListReader::dictionary(text, kFilesKey);
  if (!files) {
    return std::nullopt;
  }
  Seal seal;
  for (const auto& [path, value] : *files) {
    const auto* digest = std::get_if<std::string>(&value);
    seal[path] = digest ? *digest : std::string();
  }
  return seal;
}

}  // namespace

std::optional<std::string> AdHocCodeSigner::sign(const fs::path& bundle) {
  auto seal = currentSeal(bundle);
  if (const auto* failure = std::get_if<std::string>(&seal)) {
    return *failure;
  }
  LocalFileSystem files;
  const auto sealFile = bundle / kSealPath;
  // The signature folder is created first; the write then replaces any earlier seal atomically.
  auto error = files.createDirectories(sealFile.parent_path());
  if (!error) {
    error = files.writeAtomically(sealFile, sealText(std::get<Seal>(seal)));
  }
  if (error) {
    return describe(bundle, error->localizedDescription);
  }
  return std::nullopt;
}

std::optional<std::string> AdHocCodeSigner::verify(const fs::path& bundle) {
  // Reading stops at kMaximumSealBytes; when nothing is read, the bundle counts as unsigned.
  const auto text = FileContents::read(bundle / kSealPath, kMaximumSealBytes);
  if (!text) {
    return describe(bundle, "not signed");
  }
  const auto sealed = readSeal(*text);
  if (!sealed) {
    return describe(bundle, "the signature is damaged");
  }
  auto current = currentSeal(bundle);
  if (const auto* failure = std::get_if<std::string>(&current)) {
    return *failure;
  }
  const auto& found = std::get<Seal>(current);
  // Sealed entries are checked first, and one that is missing now or has a different value fails.
  // For example, a file that became a link now reads "link:…" instead of "sha256:…".
  for (const auto& [path, value] : *sealed) {
    const auto now = found.find(path);
    if (now == found.end()) {
      return describe(bundle, "sealed file missing: " + path);
    }
    if (now->second != value) {
      return describe(bundle, "sealed file changed: " + path);
    }
  }
  // Anything present now but absent from the seal then fails, so an added file is caught even when
  // every sealed one is unchanged.
  for (const auto& [path, value] : found) {
    if (!sealed->contains(path)) {
      return describe(bundle, "file added after signing: " + path);
    }
  }
  return std::nullopt;
}

}  // namespace pellora
