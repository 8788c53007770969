/*
 * Resolves the user's home, data and configuration folders from the environment, falling back to
 * the user database, then to paths under home.
 */
#include "core/runtime/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace pellora {

std::filesystem::path UserFolders::home() {
  // An empty HOME counts as unset, so the user database is consulted next.
  if (const char* home = std::getenv("HOME"); home && *home) {
    return home;
  }
  if (const passwd* account = getpwuid(getuid()); account && account->pw_dir) {
    return account->pw_dir;
  }
  return "/";
}

std::filesystem::path UserFolders::dataHome() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
    return data;
  }
  return home() / ".local" / "share";
}

std::filesystem::path UserFolders::configHome() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
    return config;
  }
  return home() / ".config";
}

}  // namespace pellora
