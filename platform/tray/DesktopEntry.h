#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pellora {

// The parts of a freedesktop desktop entry (an application's ".desktop" file) that identify a
// running application.
struct DesktopEntry {
  // The desktop file id: the path below the "applications" folder with "/" as "-", without
  // ".desktop" (e.g. "org.example.Notes").
  std::string id;
  std::filesystem::path file;
  // `Name` in the first language that has one, else the plain `Name`.
  std::string name;
  std::string icon;
  // The file name of the program `Exec` (or `TryExec`) starts.
  std::string executableName;
  std::string startupWMClass;
  // The words of `Exec`, unquoted, without its field codes ("%U"): what the entry runs.
  std::vector<std::string> command;

  // The entry in `text`, read for `languages` (e.g. "de_DE", "de"); nothing when it is no
  // application entry or is hidden.
  static std::optional<DesktopEntry> parse(const std::string& text,
                                           const std::vector<std::string>& languages);

  bool operator==(const DesktopEntry&) const = default;
};

}  // namespace pellora
