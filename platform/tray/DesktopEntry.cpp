/*
 * Reads the fields of a desktop entry that identify an application. mainGroup collects the trimmed
 * keys of the "[Desktop Entry]" group, and parse picks the name, icon, window class and command
 * out of them. words splits Exec on spaces, treating only double quotes specially. programName
 * keeps the file name of the first word, and DesktopEntryIndex compares that with running
 * processes.
 */
#include "platform/tray/DesktopEntry.h"

#include <map>
#include <sstream>

#include "core/base/UnicodeText.h"
#include "core/runtime/FilePaths.h"

namespace pellora {
namespace {

using Keys = std::map<std::string, std::string>;

// The key-value pairs of the "[Desktop Entry]" group; other groups (actions) are skipped.
Keys mainGroup(const std::string& text) {
  Keys keys;
  std::istringstream lines(text);
  std::string line;
  bool inMain = false;
  while (std::getline(lines, line)) {
    line = UnicodeText::trimmed(line);
    if (line.empty() || line.front() == '#') {
      continue;
    }
    if (line.front() == '[') {
      // Any other header ends the main group, so the keys of the actions after it are ignored;
      // keys before any header are ignored too.
      inMain = line == "[Desktop Entry]";
      continue;
    }
    const auto equals = line.find('=');
    if (inMain && equals != std::string::npos) {
      // try_emplace keeps the first value of a key that appears twice.
      keys.try_emplace(UnicodeText::trimmed(line.substr(0, equals)),
                       UnicodeText::trimmed(line.substr(equals + 1)));
    }
  }
  return keys;
}

std::string value(const Keys& keys, const std::string& key) {
  const auto found = keys.find(key);
  return found == keys.end() ? std::string() : found->second;
}

// The words of a command line; double quotes group words and are dropped.
std::vector<std::string> words(const std::string& command) {
  std::vector<std::string> result;
  std::string word;
  bool quoted = false;
  bool inWord = false;
  for (const char c : command) {
    if (c == '"') {
      quoted = !quoted;
      // A quote starts a word even with nothing inside, so "" yields an empty word; `a "b c" d`
      // yields "a", "b c" and "d".
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) {
        result.push_back(std::move(word));
        word.clear();
      }
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) {
    result.push_back(std::move(word));
  }
  return result;
}

// The program of a command line: its first word, without folders.
std::string programName(const std::string& command) {
  const auto all = words(command);
  return all.empty() ? std::string() : std::filesystem::path(all.front()).filename().string();
}

}  // namespace

std::optional<DesktopEntry> DesktopEntry::parse(const std::string& text,
                                                const std::vector<std::string>& languages) {
  const Keys keys = mainGroup(text);
  // A missing Type, or any Type other than Application, gives nothing.
  if (value(keys, "Type") != "Application" || value(keys, "Hidden") == "true") {
    return std::nullopt;
  }
  DesktopEntry entry;
  entry.name = value(keys, "Name");
  for (const auto& language : languages) {
    // Languages are tried in the given order, and an empty translation counts as none.
    if (auto localized = value(keys, "Name[" + language + "]"); !localized.empty()) {
      entry.name = localized;
      break;
    }
  }
  entry.icon = value(keys, "Icon");
  const std::string tryExec = value(keys, "TryExec");
  // Without TryExec, Exec "env A=1 /opt/notes/run %U" gives "env"; DesktopEntryIndex looks past
  // such words in command.
  entry.executableName = programName(tryExec.empty() ? value(keys, "Exec") : tryExec);
  entry.startupWMClass = value(keys, "StartupWMClass");
  entry.command = words(value(keys, "Exec"));
  // Any two-character word starting with "%" is dropped, such as "%U" or "%f".
  std::erase_if(entry.command,
                [](const std::string& word) { return word.size() == 2 && word.front() == '%'; });
  return entry;
}

}  // namespace pellora
