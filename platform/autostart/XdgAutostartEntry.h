#pragma once

#include <filesystem>
#include <string>

#include "core/ports/StartAtLogin.h"

namespace pellora {

// Start at login as the desktops here keep it: a desktop entry named after the program in the
// user's autostart folder ("<config home>/autostart/com.quorlin.Pellora.desktop"). The entry is
// on while the file is there, unless it says it is hidden or disabled, which is how some
// desktops turn an entry off without removing it.
class XdgAutostartEntry final : public StartAtLogin {
 public:
  static constexpr const char* kFileName = "com.quorlin.Pellora.desktop";

  // `configHome`: the user's configuration folder ($XDG_CONFIG_HOME). `program`: what the
  // desktop runs, a path or a name it finds on the PATH.
  XdgAutostartEntry(std::filesystem::path configHome, std::filesystem::path program);

  std::filesystem::path file() const { return configHome_ / "autostart" / kFileName; }

  bool isEnabled() const override;
  // Writes the entry atomically, creating the autostart folder when it is missing.
  std::optional<StartAtLoginError> setEnabled(bool enabled) override;

  // The entry's text for `program`.
  static std::string entryText(const std::filesystem::path& program);
  // `program` as the one argument of an "Exec" value: quoted when it holds a character the
  // desktop would read otherwise, with the escapes a quoted argument and a value need.
  static std::string execValue(const std::filesystem::path& program);

 private:
  std::filesystem::path configHome_;
  std::filesystem::path program_;
};

}  // namespace pellora
