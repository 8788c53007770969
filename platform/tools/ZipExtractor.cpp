/*
 * Unpacks a zip archive in three passes. The first walks every header without writing: it refuses
 * unsafe names, links and entry types, and charges a copy of the budget with each entry and its
 * declared size. The second reopens the archive and writes from a thread whose working folder is
 * the destination, charging a fresh copy of the budget with the bytes actually read, so an entry
 * that holds more than it declared is still stopped. The third walks the unpacked tree and refuses
 * any link that resolves outside the destination once the other links exist.
 */
#include "platform/tools/ZipExtractor.h"

#include <archive.h>
#include <archive_entry.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace pellora {
namespace {

namespace fs = std::filesystem;

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;
using Writer = std::unique_ptr<archive, decltype(&archive_write_free)>;

// Keeps modification times, and has libarchive itself refuse writing through links, names with
// "..", and absolute names, behind the checks made here.
constexpr int kExtractFlags = ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                              ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                              ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS;

// Splits on every slash and keeps empty parts, so "a//b" gives "a", "", "b", "a/" ends with an
// empty part, and "" gives one empty part; callers skip empty parts where they count depth.
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) {
      return parts;
    }
    path.remove_prefix(slash + 1);
  }
}

// Whether a link at `name` pointing to `target` stays inside the archive's folder as written
// (links it passes through are checked on disk after unpacking).
bool staysInside(std::string_view name, std::string_view target) {
  // An empty or absolute target is refused outright, since only a relative target can be measured
  // against the link's folder.
  if (target.empty() || target.front() == '/') {
    return false;
  }
  auto folder = components(name);
  folder.pop_back();
  // The depth is the number of real folders above the link, and each ".." must find one left.
  // Example: "a/b/link" pointing to "../../c" starts at 2, falls to 0, rises to 1 and stays
  // inside; "../../../c" meets a third ".." at depth 0 and is refused.
  std::size_t depth = 0;
  for (const auto part : folder) {
    depth += part.empty() || part == "." ? 0 : 1;
  }
  for (const auto part : components(target)) {
    if (part == "..") {
      if (depth == 0) {
        return false;
      }
      --depth;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
  }
  return true;
}

// libarchive leaves the message unset after some failures of damaged archives.
std::string errorText(archive* handle) {
  const char* text = archive_error_string(handle);
  return text ? text : "unknown error";
}

// Why the entry may not be unpacked, or nothing.
std::optional<std::string> refusal(archive_entry* entry) {
  const char* pathname = archive_entry_pathname(entry);
  if (!pathname || *pathname == '\0') {
    return "refusing an entry without a usable name";
  }
  const std::string_view name = pathname;
  if (name.front() == '/') {
    return "refusing an absolute path: " + std::string(name);
  }
  for (const auto part : components(name)) {
    if (part == "..") {
      return "refusing a path with '..': " + std::string(name);
    }
  }
  // Checked before the type switch, so a hard link is refused whatever type the entry reports.
  if (archive_entry_hardlink(entry)) {
    return "refusing a hard link: " + std::string(name);
  }
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR:
      return std::nullopt;
    case AE_IFLNK: {
      const char* target = archive_entry_symlink(entry);
      if (!target || !staysInside(name, target)) {
        return "refusing a link that leads outside: " + std::string(name);
      }
      return std::nullopt;
    }
    default:
      return "refusing an entry that is no file, folder or link: " + std::string(name);
  }
}

// The smaller of the total limit and the archive's size times the expansion, without overflow.
std::uint64_t maximumBytesFor(const ZipExtractor::Limits& limits, std::uint64_t archiveBytes) {
  // A zero expansion allows no bytes at all.
  if (limits.maximumExpansion == 0) {
    return 0;
  }
  // Dividing instead of multiplying avoids overflow. With the defaults, a 10 MiB archive may
  // unpack to 1000 MiB, while one larger than 2 GiB / 100 (about 21 MiB) gets the 2 GiB total
  // instead.
  if (archiveBytes > limits.maximumTotalBytes / limits.maximumExpansion) {
    return limits.maximumTotalBytes;
  }
  return archiveBytes * limits.maximumExpansion;
}

// What may still be unpacked; the check of the declared sizes and the writing each use a copy.
class Budget {
 public:
  Budget(const ZipExtractor::Limits& limits, std::uint64_t archiveBytes)
      : maximumEntries_(limits.maximumEntries),
        maximumBytes_(maximumBytesFor(limits, archiveBytes)) {}

  std::optional<std::string> takeEntry() {
    // Counts before comparing, so exactly maximumEntries entries pass and the next one is refused.
    if (++entries_ > maximumEntries_) {
      return "refusing an archive of more than " + std::to_string(maximumEntries_) + " entries";
    }
    return std::nullopt;
  }
  std::optional<std::string> takeBytes(std::uint64_t count) {
    // bytes_ never exceeds maximumBytes_, so the subtraction cannot wrap, and comparing against
    // what remains avoids overflowing bytes_ + count; nothing is added on refusal.
    if (count > maximumBytes_ - bytes_) {
      return "refusing an archive that unpacks to more than " + std::to_string(maximumBytes_) +
             " bytes";
    }
    bytes_ += count;
    return std::nullopt;
  }

 private:
  std::size_t maximumEntries_;
  std::uint64_t maximumBytes_;
  std::size_t entries_ = 0;
  std::uint64_t bytes_ = 0;
};

// Counts the entry and the bytes it declares.
std::optional<std::string> charge(Budget& budget, archive_entry* entry) {
  if (auto exceeded = budget.takeEntry()) {
    return exceeded;
  }
  // An entry with no declared size, or a size of zero or less, costs only its entry here; its
  // bytes are charged while writing.
  if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0) {
    return budget.takeBytes(static_cast<std::uint64_t>(archive_entry_size(entry)));
  }
  return std::nullopt;
}

std::optional<std::string> openArchive(archive* reader, const fs::path& file) {
  archive_read_support_format_zip(reader);
  // Only the zip format is enabled, so any other kind of archive fails to open.
  if (archive_read_open_filename(reader, file.c_str(), 1 << 16) != ARCHIVE_OK) {
    return "cannot read " + file.string() + ": " + errorText(reader);
  }
  return std::nullopt;
}

// Walks every entry with `visit`, which may stop the walk by giving a reason.
template <class Visit>
std::optional<std::string> forEachEntry(const fs::path& file, Visit visit) {
  Reader reader(archive_read_new(), &archive_read_free);
  if (auto error = openArchive(reader.get(), file)) {
    return error;
  }
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) {
      return std::nullopt;
    }
    // Warnings let the walk go on; only failures and fatal errors stop it.
    if (status < ARCHIVE_WARN) {
      return "damaged archive: " + errorText(reader.get());
    }
    if (auto error = visit(reader.get(), entry)) {
      return error;
    }
  }
}

std::optional<std::string> copyData(archive* reader, archive* writer, Budget& budget) {
  for (;;) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const int status = archive_read_data_block(reader, &block, &size, &offset);
    if (status == ARCHIVE_EOF) {
      return std::nullopt;
    }
    if (status < ARCHIVE_WARN) {
      return "damaged archive: " + errorText(reader);
    }
    // Each block is charged before it is written, so the write that would cross the limit never
    // happens; earlier blocks stay on disk for the caller to remove.
    if (auto exceeded = budget.takeBytes(size)) {
      return exceeded;
    }
    if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_WARN) {
      return "cannot write: " + errorText(writer);
    }
  }
}

// Writes every entry relative to the working folder, which must be the destination.
std::optional<std::string> writeEntries(const fs::path& file, Budget budget) {
  Writer writer(archive_write_disk_new(), &archive_write_free);
  archive_write_disk_set_options(writer.get(), kExtractFlags);
  auto error = forEachEntry(file, [&](archive* reader, archive_entry* entry) {
    // Each entry is judged again on the headers of this second opening, not those of the first
    // pass.
    if (auto refused = refusal(entry)) {
      return refused;
    }
    if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN) {
      return std::optional<std::string>("cannot write " +
                                        std::string(archive_entry_pathname(entry)) + ": " +
                                        errorText(writer.get()));
    }
    // Charged on this pass's own copy of the budget, which counted nothing during the first pass.
    if (auto exceeded = budget.takeEntry()) {
      return exceeded;
    }
    if (auto failed = copyData(reader, writer.get(), budget)) {
      return failed;
    }
    if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN) {
      return std::optional<std::string>("cannot write " +
                                        std::string(archive_entry_pathname(entry)) + ": " +
                                        errorText(writer.get()));
    }
    return std::optional<std::string>();
  });
  // The writer is closed only when every entry was written; otherwise the first reason is returned
  // as it stands.
  if (!error && archive_write_close(writer.get()) < ARCHIVE_WARN) {
    error = "cannot write: " + errorText(writer.get());
  }
  return error;
}

// libarchive's guards judge the names it is given; they hold for relative names only, so the
// entries are written from a thread whose working folder (its own, not the process's) is the
// destination.
std::optional<std::string> writeEntriesInto(const fs::path& file, const fs::path& destination,
                                            const Budget& budget) {
  std::optional<std::string> error;
  // The lambda fills `error` by reference; the join below keeps it alive and makes the result
  // visible before it is returned.
  std::thread writer([&] {
    // unshare(CLONE_FS) gives this thread its own working folder, so the chdir does not move the
    // rest of the process.
    if (::unshare(CLONE_FS) != 0 || ::chdir(destination.c_str()) != 0) {
      error = "cannot enter " + destination.string() + ": " + std::strerror(errno);
      return;
    }
    error = writeEntries(file, budget);
  });
  writer.join();
  return error;
}

// Lexical only, so both paths must already be canonical. "/d/x" against "/d" gives "x" and is
// inside, "/e" gives "../e" and is not, and an empty result (no relative path exists) counts as
// outside.
bool isInside(const fs::path& path, const fs::path& folder) {
  const auto relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

// Links whose targets pass through other links are judged on disk, once all are in place.
std::optional<std::string> linkLeadingOutside(const fs::path& destination) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(destination, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_symlink(error)) {
      continue;
    }
    const auto target = fs::read_symlink(it->path(), error);
    // A relative target is resolved from the link's own folder, while an absolute target replaces
    // the whole path under operator/. weakly_canonical follows links already on disk, so a chain
    // of links is judged where it ends.
    const auto resolved = fs::weakly_canonical(it->path().parent_path() / target, error);
    // A target that cannot be read or resolved is refused like one that leads out.
    if (error || !isInside(resolved, destination)) {
      return "refusing a link that leads outside: " +
             it->path().lexically_relative(destination).string();
    }
  }
  if (error) {
    return "cannot check " + destination.string() + ": " + error.message();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ZipExtractor::extract(const fs::path& zipFile,
                                                 const fs::path& destination,
                                                 const Limits& limits) {
  std::error_code error;
  // The canonical folder is used both to enter the destination and to compare resolved link
  // targets, so a destination given through a link or with ".." still matches.
  const auto folder = fs::canonical(destination, error);
  if (error || !fs::is_directory(folder, error)) {
    return "cannot unpack into " + destination.string() + ": not a folder";
  }
  const auto archiveBytes = fs::file_size(zipFile, error);
  // A size that cannot be read counts as 0, which leaves no bytes to unpack.
  const Budget budget(limits, error ? 0 : archiveBytes);
  Budget declared = budget;
  // The whole archive is checked before anything is written, so a refused archive leaves the
  // destination untouched.
  if (auto refused = forEachEntry(zipFile, [&declared](archive*, archive_entry* entry) {
        if (auto reason = refusal(entry)) {
          return reason;
        }
        return charge(declared, entry);
      })) {
    return refused;
  }
  if (auto failed = writeEntriesInto(zipFile, folder, budget)) {
    return failed;
  }
  return linkLeadingOutside(folder);
}

std::optional<std::string> ZipExtractor::extract(const fs::path& zipFile,
                                                 const fs::path& destination) {
  return extract(zipFile, destination, Limits{});
}

}  // namespace pellora
