#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ports/ToolRunner.h"

namespace pellora::testing {

// An application bundle made on disk for a test: Info.plist, an executable shell script and any
// further files and links.
struct TestAppBundle {
  std::string identifier = "com.quorlin.Pellora";
  std::string version = "2.0.0";
  std::string executableName = "Pellora";
  std::string executableScript = "#!/bin/sh\nexit 0\n";
  std::vector<std::pair<std::string, std::string>> files;  // relative path, content
  std::vector<std::pair<std::string, std::string>> links;  // relative path, target

  void writeTo(const std::filesystem::path& bundle) const;
  // Writes the bundle and signs it ad hoc with the `codesign` that `tools` runs; the tool's
  // complaint when it refuses.
  std::optional<std::string> writeSignedTo(const std::filesystem::path& bundle,
                                           ToolRunner& tools) const;
};

// One entry of a zip archive written by `writeZip`.
struct ArchiveEntry {
  enum class Type { file, folder, link };
  std::string name;
  Type type = Type::file;
  std::string content;  // a file's bytes or a link's target
  int mode = 0644;
};

// Writes the entries, names as given, into a new zip archive.
void writeZip(const std::filesystem::path& zip, const std::vector<ArchiveEntry>& entries);
// The files, folders and links under `folder` as archive entries named `prefix` + their path
// relative to `folder`, with their permissions.
std::vector<ArchiveEntry> entriesOf(const std::filesystem::path& folder, const std::string& prefix);

}  // namespace pellora::testing
