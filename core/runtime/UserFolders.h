#pragma once

#include <filesystem>

namespace pellora {

// The current user's folders, as the environment gives them.
class UserFolders {
 public:
  // $HOME, else the account's home folder from the user database.
  static std::filesystem::path home();
  // The per-user data folder (the platform's Application Support): $XDG_DATA_HOME when it is an
  // absolute path, else ~/.local/share.
  static std::filesystem::path dataHome();
  // The per-user configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else
  // ~/.config.
  static std::filesystem::path configHome();
};

}  // namespace pellora
