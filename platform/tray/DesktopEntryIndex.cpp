/*
 * Lists the installed application entries and matches a running process to one of them. load walks
 * the data folders in order, once, on the first call of entries. match keeps the entries that
 * start the process's executable, by file name or by both resolving to the same canonical file.
 * For an interpreter, match keeps the entries that mention the script it runs. When several
 * qualify, the item's window class and then the file id choose among them.
 */
#include "platform/tray/DesktopEntryIndex.h"

#include <algorithm>
#include <cstdlib>
#include <regex>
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
  // Only called for files with the ".desktop" extension, so the suffix is there to cut;
  // "kde/notes.desktop" gives "kde-notes".
  id.resize(id.size() - std::string_view(".desktop").size());
  for (char& c : id) {
    if (c == '/') {
      c = '-';
    }
  }
  return id;
}

bool equalsIgnoringCase(const std::string& left, const std::string& right) {
  // An empty field never matches, not even an empty itemId.
  return !left.empty() && UnicodeText::equalsIgnoringCase(left, right);
}

std::string fileName(const std::string& path) {
  return fs::path(path).filename().string();
}

// The file a command's program word runs: itself when it is a path, else the first match in PATH.
std::optional<fs::path> resolvedProgram(const std::string& word) {
  std::error_code error;
  // A word with a slash that is not absolute is taken relative to the current folder; canonical
  // follows links, so two names of one file compare equal.
  if (word.find('/') != std::string::npos) {
    auto resolved = fs::canonical(word, error);
    return error ? std::nullopt : std::optional(resolved);
  }
  std::istringstream folders(environment("PATH"));
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // Empty PATH elements are skipped rather than read as the current folder.
    if (folder.empty()) {
      continue;
    }
    // The first folder holding the name wins, as a shell would pick it; a failed lookup just moves
    // on to the next folder.
    if (auto resolved = fs::canonical(fs::path(folder) / word, error); !error) {
      return resolved;
    }
  }
  return std::nullopt;
}

// The words of the entry's command that name the program it runs: "env" and its settings are
// skipped.
std::vector<std::string> programWords(const DesktopEntry& entry) {
  std::vector<std::string> words;
  // From "env A=1 /opt/notes/run %U" this adds executableName and then "/opt/notes/run", the first
  // command word that is neither env nor an assignment.
  if (!entry.executableName.empty()) {
    words.push_back(entry.executableName);
  }
  for (const auto& word : entry.command) {
    if (fileName(word) == "env" || word.find('=') != std::string::npos) {
      continue;
    }
    words.push_back(word);
    break;
  }
  return words;
}

// Whether the entry starts `executable`: by file name, or through a link or a name in PATH that
// leads to it.
bool startsProgram(const DesktopEntry& entry, const std::string& executable) {
  if (executable.empty()) {
    return false;
  }
  const std::string name = fileName(executable);
  std::error_code error;
  // When the running file cannot be resolved, only file names are compared.
  const auto running = fs::canonical(executable, error);
  for (const auto& word : programWords(entry)) {
    // Comparing file names alone lets "/usr/bin/notes" match an entry whose Exec is just "notes".
    if (fileName(word) == name) {
      return true;
    }
    if (!error && resolvedProgram(word) == running) {
      return true;
    }
  }
  return false;
}

// The script an interpreter runs: its first argument that is no option. Nothing when it runs a
// module or inline code.
std::optional<std::string> scriptOf(const std::vector<std::string>& arguments) {
  for (const auto& argument : arguments) {
    // For "python3 -u tool.py", "-u" is skipped and "tool.py" returned; a "-m", "-c" or "-e"
    // before any script means there is none.
    if (argument == "-m" || argument == "-c" || argument == "-e") {
      return std::nullopt;
    }
    if (!argument.starts_with('-')) {
      return argument;
    }
  }
  return std::nullopt;
}

// Whether the entry runs `script`: as its program (a script with an interpreter line) or as a
// word of its command.
bool runsScript(const DesktopEntry& entry, const std::string& script) {
  const std::string name = fileName(script);
  return std::any_of(entry.command.begin(), entry.command.end(),
                     [&](const std::string& word) { return fileName(word) == name; }) ||
         fileName(entry.executableName) == name;
}

}  // namespace

DesktopEntryIndex::DesktopEntryIndex(std::vector<fs::path> dataFolders,
                                     std::vector<std::string> languages)
    : dataFolders_(std::move(dataFolders)), languages_(std::move(languages)) {}

std::vector<fs::path> DesktopEntryIndex::defaultDataFolders() {
  std::vector<fs::path> folders;
  const std::string home = environment("XDG_DATA_HOME");
  // The user's folder comes first, so in load its entries hide the system's of the same id.
  if (!home.empty()) {
    folders.emplace_back(home);
  } else if (const std::string user = environment("HOME"); !user.empty()) {
    folders.push_back(fs::path(user) / ".local/share");
  }
  std::string dirs = environment("XDG_DATA_DIRS");
  if (dirs.empty()) {
    // Used when XDG_DATA_DIRS is unset or empty.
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
    // The first variable that is set and non-empty decides; "C" and "POSIX" then give no
    // languages.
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
    // Candidates repeat when the locale has no region or modifier: "pt" yields "pt" four times,
    // kept once.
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
    // A missing or unreadable folder sets error and ends only that folder's walk.
    for (fs::recursive_directory_iterator it(applications, error), end; !error && it != end;
         it.increment(error)) {
      if (!it->is_regular_file(error) || it->path().extension() != ".desktop") {
        continue;
      }
      // The id is taken relative to the applications folder, so subfolders become part of it.
      const std::string id = desktopFileId(it->path().lexically_relative(applications));
      // An id already taken by an earlier file, in this folder or an earlier one, is skipped.
      if (seen.contains(id)) {
        continue;
      }
      const auto text = FileContents::read(it->path(), kMaximumEntryBytes);
      if (!text) {
        continue;
      }
      // An id counts as seen only once its file is read, so an unreadable file leaves the id to a
      // later folder. A file that reads but parses to nothing, being hidden or no application,
      // still hides lower files with its id.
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
  // call_once makes concurrent first callers wait for one load; later calls return the list as it
  // stands.
  std::call_once(loaded_, [this] { load(); });
  return entries_;
}

bool DesktopEntryIndex::isInterpreter(const std::string& executable) {
  static const std::regex interpreters(
      "(python|pypy|perl|ruby|node|nodejs|gjs|cjs|bash|sh|dash|zsh|ksh|fish|lua|luajit|php|tclsh|"
      "wish|guile|java|mono|Rscript)[0-9.]*");
  // The whole file name must match, so "python3.11" and "sh" count but "shotwell" does not.
  return std::regex_match(fs::path(executable).filename().string(), interpreters);
}

std::optional<DesktopEntry> DesktopEntryIndex::match(const std::string& executable,
                                                     const std::vector<std::string>& arguments,
                                                     const std::string& itemId) {
  std::vector<const DesktopEntry*> candidates;
  // An interpreter with no script, as in "python3 -m pkg", leaves script empty, and entries are
  // then matched by the executable.
  const auto script = isInterpreter(executable) ? scriptOf(arguments) : std::nullopt;
  for (const auto& entry : entries()) {
    if (script ? runsScript(entry, *script) : startsProgram(entry, executable)) {
      candidates.push_back(&entry);
    }
  }
  // A single candidate needs no item id. Several are told apart by StartupWMClass before the file
  // id, and when none equals itemId nothing is returned.
  if (candidates.size() == 1) {
    return *candidates.front();
  }
  for (const auto* entry : candidates) {
    if (equalsIgnoringCase(entry->startupWMClass, itemId)) {
      return *entry;
    }
  }
  for (const auto* entry : candidates) {
    if (equalsIgnoringCase(entry->id, itemId)) {
      return *entry;
    }
  }
  return std::nullopt;
}

}  // namespace pellora
