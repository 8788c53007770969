/*
 * Builds test application bundles and zip archives on disk. writeTo lays out Contents/Info.plist,
 * an executable script under Contents/MacOS and any extra files and symbolic links, and
 * writeSignedTo then signs the result ad hoc through the ToolRunner. writeZip streams ArchiveEntry
 * values into a zip with libarchive, and entriesOf turns a folder tree into such entries, so a
 * bundle written with writeTo can be zipped as it stands.
 */
#include "support/TestAppBundle.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "core/ports/PlatformTools.h"
#include "support/TemporaryDirectory.h"

namespace pellora::testing {
namespace {

namespace fs = std::filesystem;

// The CFBundleExecutable value is the same executableName that writeTo uses for the script's file
// name, so the plist and the file agree.
std::string infoPlist(const TestAppBundle& bundle) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<plist version=\"1.0\">\n<dict>\n"
         "  <key>CFBundleIdentifier</key><string>" +
         bundle.identifier +
         "</string>\n"
         "  <key>CFBundleShortVersionString</key><string>" +
         bundle.version +
         "</string>\n"
         "  <key>CFBundleExecutable</key><string>" +
         bundle.executableName +
         "</string>\n"
         "</dict>\n</plist>\n";
}

}  // namespace

void TestAppBundle::writeTo(const fs::path& bundle) const {
  writeFile(bundle / "Contents/Info.plist", infoPlist(*this));
  const auto executable = bundle / "Contents/MacOS" / executableName;
  writeFile(executable, executableScript);
  // writeFile leaves default permissions, so the script is made readable and runnable by everyone
  // and writable by its owner.
  fs::permissions(executable, fs::perms(0755));
  for (const auto& [path, content] : files) {
    writeFile(bundle / path, content);
  }
  // Links come after the files, so a link may point at one of them; create_symlink throws if
  // something already exists at that path.
  for (const auto& [path, target] : links) {
    fs::create_directories((bundle / path).parent_path());
    fs::create_symlink(target, bundle / path);
  }
}

std::optional<std::string> TestAppBundle::writeSignedTo(const fs::path& bundle,
                                                        ToolRunner& tools) const {
  writeTo(bundle);
  // --force replaces any existing signature, --deep signs nested code too, and "-" as the identity
  // means an ad hoc signature.
  const auto result =
      tools.run(PlatformTools::codesign, {"--force", "--deep", "--sign", "-", bundle.string()});
  if (const auto* error = std::get_if<PlatformError>(&result)) {
    return error->localizedDescription;
  }
  const auto& outcome = std::get<ToolRunner::Result>(result);
  // A non-zero exit returns codesign's standard error text; a zero exit returns nothing.
  return outcome.exitStatus == 0 ? std::nullopt : std::optional(outcome.standardError);
}

void writeZip(const fs::path& zip, const std::vector<ArchiveEntry>& entries) {
  std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(),
                                                                 &archive_write_free);
  archive_write_set_format_zip(writer.get());
  if (archive_write_open_filename(writer.get(), zip.c_str()) != ARCHIVE_OK) {
    throw std::runtime_error("cannot write " + zip.string());
  }
  for (const auto& item : entries) {
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                        &archive_entry_free);
    archive_entry_set_pathname(entry.get(), item.name.c_str());
    archive_entry_set_perm(entry.get(), static_cast<mode_t>(item.mode));
    switch (item.type) {
      case ArchiveEntry::Type::file:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        // The size goes into the header, so it is set before archive_write_header; folders and
        // links get no data written after their header.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.content.size()));
        break;
      case ArchiveEntry::Type::folder:
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        break;
      case ArchiveEntry::Type::link:
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_symlink(entry.get(), item.content.c_str());
        break;
    }
    if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK) {
      throw std::runtime_error(std::string("cannot add ") + item.name + ": " +
                               archive_error_string(writer.get()));
    }
    if (item.type == ArchiveEntry::Type::file) {
      archive_write_data(writer.get(), item.content.data(), item.content.size());
    }
  }
  archive_write_close(writer.get());
}

std::vector<ArchiveEntry> entriesOf(const fs::path& folder, const std::string& prefix) {
  std::vector<ArchiveEntry> entries;
  for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
    const auto name = prefix + it->path().lexically_relative(folder).generic_string();
    const auto mode = static_cast<int>(it->symlink_status().permissions());
    if (it->is_symlink()) {
      // Links get their target text as content and a fixed 0755, whatever mode symlink_status
      // reported.
      entries.push_back({name, ArchiveEntry::Type::link, fs::read_symlink(it->path()), 0755});
    } else if (it->is_directory()) {
      entries.push_back({name, ArchiveEntry::Type::folder, "", mode});
    } else {
      entries.push_back({name, ArchiveEntry::Type::file, readFile(it->path()), mode});
    }
  }
  // The recursive iterator's order is unspecified; sorting by name also puts each folder before
  // its contents, since a folder's name is a prefix of theirs.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  return entries;
}

}  // namespace pellora::testing
