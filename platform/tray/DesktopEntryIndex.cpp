#include "platform/tray/DesktopEntryIndex.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <system_error>

#include "core/base/UnicodeText.h"
#include "core/runtime/FileContents.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;

// Entries with every translation stay within tens of kilobytes; beyond this one is no entry.
constexpr std::size_t kMaximumEntryBytes = 1024 * 1024;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string desktopFileId(const fs::path& relative) {
  std::string id = relative.string();
  id.resize(id.size() - std::string_view(".desktop").size());
  for (char& c : id) {
    if (c == '/') {
      c = '-';
    }
  }
  return id;
}

bool equalsIgnoringCase(const std::string& left, const std::string& right) {
  return !left.empty() && UnicodeText::equalsIgnoringCase(left, right);
}

}  // namespace

DesktopEntryIndex::DesktopEntryIndex(std::vector<fs::path> dataFolders,
                                     std::vector<std::string> languages)
    : dataFolders_(std::move(dataFolders)), languages_(std::move(languages)) {}

std::vector<fs::path> DesktopEntryIndex::defaultDataFolders() {
  std::vector<fs::path> folders;
  const std::string home = environment("XDG_DATA_HOME");
  if (!home.empty()) {
    folders.emplace_back(home);
  } else if (const std::string user = environment("HOME"); !user.empty()) {
    folders.push_back(fs::path(user) / ".local/share");
  }
  std::string dirs = environment("XDG_DATA_DIRS");
  if (dirs.empty()) {
    dirs = "/usr/local/share:/usr/share";
  }
  std::istringstream parts(dirs);
  std::string part;
  while (std::getline(parts, part, ':')) {
    if (!part.empty()) {
      folders.emplace_back(part);
    }
  }
  return folders;
}

std::vector<std::string> DesktopEntryIndex::defaultLanguages() {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (locale = environment(name); !locale.empty()) {
      break;
    }
  }
  locale = locale.substr(0, locale.find('.'));  // the encoding plays no part
  const auto at = locale.find('@');
  const std::string modifier = at == std::string::npos ? "" : locale.substr(at);
  const std::string base = locale.substr(0, at);
  const std::string language = base.substr(0, base.find('_'));
  std::vector<std::string> languages;
  for (const std::string& candidate : {base + modifier, base, language + modifier, language}) {
    if (!candidate.empty() && candidate != "C" && candidate != "POSIX" &&
        std::find(languages.begin(), languages.end(), candidate) == languages.end()) {
      languages.push_back(candidate);
    }
  }
  return languages;
}

void DesktopEntryIndex::load() {
  std::set<std::string> seen;
  for (const auto& folder : dataFolders_) {
    const fs::path applications = folder / "applications";
    std::error_code error;
    for (fs::recursive_directory_iterator it(applications, error), end; !error && it != end;
         it.increment(error)) {
      if (!it->is_regular_file(error) || it->path().extension() != ".desktop") {
        continue;
      }
      const std::string id = desktopFileId(it->path().lexically_relative(applications));
      if (seen.contains(id)) {
        continue;
      }
      const auto text = FileContents::read(it->path(), kMaximumEntryBytes);
      if (!text) {
        continue;
      }
      seen.insert(id);
      if (auto entry = DesktopEntry::parse(*text, languages_)) {
        entry->id = id;
        entry->file = it->path();
        entries_.push_back(std::move(*entry));
      }
    }
  }
}

const std::vector<DesktopEntry>& DesktopEntryIndex::entries() {
  std::call_once(loaded_, [this] { load(); });
  return entries_;
}

std::optional<DesktopEntry> DesktopEntryIndex::match(const std::string& executable,
                                                     const std::string& itemId) {
  const auto& all = entries();
  const std::string program = fs::path(executable).filename().string();
  const DesktopEntry* byProgram = nullptr;
  int programMatches = 0;
  for (const auto& entry : all) {
    if (!program.empty() && entry.executableName == program) {
      byProgram = &entry;
      ++programMatches;
    }
  }
  // A program several entries start (an interpreter, a launcher) tells nothing.
  if (programMatches == 1) {
    return *byProgram;
  }
  for (const auto& entry : all) {
    if (equalsIgnoringCase(entry.startupWMClass, itemId)) {
      return entry;
    }
  }
  for (const auto& entry : all) {
    if (equalsIgnoringCase(entry.id, itemId)) {
      return entry;
    }
  }
  return std::nullopt;
}

}  // namespace pellora
