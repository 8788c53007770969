/*
 * Keeps the login autostart entry as a desktop file. setEnabled writes it through AtomicFile or
 * removes it. isEnabled reports on while the file exists, unless its [Desktop Entry] group carries
 * a turn-off key. entryText and execValue build the file's text, escaping the program path twice:
 * first as a quoted Exec argument, then as a value.
 */
#include "platform/autostart/XdgAutostartEntry.h"

#include <fstream>
#include <string_view>
#include <system_error>

#include "core/runtime/AtomicFile.h"

namespace pellora {
namespace {

// An entry of ours is a few hundred bytes; a bigger file is read only this far.
constexpr std::streamsize kReadLimit = 64 * 1024;
// Any one of these characters in the path puts the whole Exec argument in double quotes.
constexpr std::string_view kReservedCharacters = " \t\n\"'\\><~|&;$*?#()`";

std::string fileError(const std::filesystem::path& path, const std::error_code& error) {
  return path.string() + ": " + error.message();
}

// A key of the main group that turns the entry off: "Hidden=true" or a desktop's own
// "…-enabled=false".
bool turnsOff(std::string_view line) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) {
    return false;
  }
  auto trim = [](std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    const auto last = text.find_last_not_of(" \t\r");
    return first == std::string_view::npos ? std::string_view{}
                                           : text.substr(first, last - first + 1);
  };
  const std::string_view key = trim(line.substr(0, equals));
  const std::string_view value = trim(line.substr(equals + 1));
  // Only these exact pairs, after trimming, count: "Hidden = true" matches, "Hidden=True" does
  // not.
  return (key == "Hidden" && value == "true") ||
         (key == "X-GNOME-Autostart-enabled" && value == "false");
}

}  // namespace

XdgAutostartEntry::XdgAutostartEntry(std::filesystem::path configHome,
                                     std::filesystem::path program)
    : configHome_(std::move(configHome)), program_(std::move(program)) {}

bool XdgAutostartEntry::isEnabled() const {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file(), error)) {
    return false;
  }
  std::ifstream stream(file());
  std::string text(static_cast<size_t>(kReadLimit), '\0');
  stream.read(text.data(), kReadLimit);
  // gcount shrinks the zero-filled buffer to the bytes that actually arrived.
  text.resize(static_cast<size_t>(stream.gcount()));
  bool inMainGroup = false;
  for (size_t start = 0; start < text.size();) {
    // A last line without a newline gets npos from find, which min clamps to the end of the text.
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line(text.data() + start, end - start);
    if (line.starts_with('[')) {
      // Any other group header ends the main group, so turn-off keys in later groups are ignored.
      inMainGroup = line.starts_with("[Desktop Entry]");
    } else if (inMainGroup && turnsOff(line)) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

std::optional<StartAtLoginError> XdgAutostartEntry::setEnabled(bool enabled) {
  std::error_code error;
  if (!enabled) {
    // Removing a missing file returns false with no error code, so turning off an absent entry
    // succeeds.
    if (!std::filesystem::remove(file(), error) && error) {
      return StartAtLoginError{StartAtLoginError::Kind::removeFailed, fileError(file(), error)};
    }
    return std::nullopt;
  }
  const auto folder = file().parent_path();
  // create_directories also returns false when the folder already exists; only a set error code is
  // a failure.
  if (!std::filesystem::create_directories(folder, error) && error) {
    return StartAtLoginError{StartAtLoginError::Kind::writeFailed, fileError(folder, error)};
  }
  if (const auto failure = AtomicFile::write(file(), entryText(program_))) {
    return StartAtLoginError{StartAtLoginError::Kind::writeFailed,
                             file().string() + ": " + *failure};
  }
  return std::nullopt;
}

std::string XdgAutostartEntry::entryText(const std::filesystem::path& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Pellora\n"
         "Exec=" +
         execValue(program) +
         "\n"
         "Icon=com.quorlin.Pellora\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

std::string XdgAutostartEntry::execValue(const std::filesystem::path& program) {
  const std::string& text = program.native();
  const bool quoted = text.find_first_of(kReservedCharacters) != std::string::npos;
  std::string argument;
  for (const char c : text) {
    // Inside double quotes these four characters must carry a backslash.
    if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) {
      argument += '\\';
    }
    // A field code starts with "%"; a literal one is doubled.
    argument += c == '%' ? std::string("%%") : std::string(1, c);
  }
  if (quoted) {
    argument = '"' + argument + '"';
  }
  // The value itself takes a backslash as the start of an escape.
  std::string value;
  // Example: one backslash in the path becomes two in the quoted argument and four in the final
  // value, and a "%" becomes "%%".
  for (const char c : argument) {
    value += c == '\\' ? std::string("\\\\") : std::string(1, c);
  }
  return value;
}

}  // namespace pellora
