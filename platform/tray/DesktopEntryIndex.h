#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/tray/DesktopEntry.h"

namespace pellora {

// The desktop entries of the installed applications, read from the "applications" folders of
// the data folders, the user's first; an id found twice is the first one's. Read on first use.
//
// Threading: any thread; reading happens once, under a lock.
class DesktopEntryIndex {
 public:
  // `dataFolders` as in XDG_DATA_HOME followed by XDG_DATA_DIRS.
  DesktopEntryIndex(std::vector<std::filesystem::path> dataFolders,
                    std::vector<std::string> languages);

  // $XDG_DATA_HOME (or ~/.local/share), then $XDG_DATA_DIRS (or /usr/local/share:/usr/share).
  static std::vector<std::filesystem::path> defaultDataFolders();
  // The user's language from LC_ALL, LC_MESSAGES or LANG: "de_DE@euro" gives "de_DE@euro",
  // "de_DE", "de@euro", "de" as desktop entries want them.
  static std::vector<std::string> defaultLanguages();

  // The entry of the process running `executable` (a path or file name) with `arguments` (its
  // command line after the program), serving an item whose window class or id is `itemId`. Only
  // entries that start that program count, so that no program takes another's identity: the one
  // such entry, else the one of them whose `StartupWMClass`, then whose id, equals `itemId`
  // (ignoring case). When the program is an interpreter running a script, the entries must run
  // that script; the interpreter's own entries never count.
  std::optional<DesktopEntry> match(const std::string& executable,
                                    const std::vector<std::string>& arguments,
                                    const std::string& itemId);
  // Whether `executable` (a file name or path) is a program that runs scripts.
  static bool isInterpreter(const std::string& executable);
  const std::vector<DesktopEntry>& entries();

 private:
  void load();

  std::vector<std::filesystem::path> dataFolders_;
  std::vector<std::string> languages_;
  std::once_flag loaded_;
  std::vector<DesktopEntry> entries_;
};

}  // namespace pellora
