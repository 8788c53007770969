#pragma once

#include <string>
#include <vector>

namespace pellora {

// The system's preferred languages as language tags ("zh-TW"), most preferred first.
class PreferredLanguages {
 public:
  // From LANGUAGE (a colon-separated list), else the first of LC_ALL, LC_MESSAGES and LANG.
  // "zh_TW.UTF-8" becomes "zh-TW"; the C and POSIX locales give no tag.
  static std::vector<std::string> fromEnvironment();
  static std::string tagFromLocaleName(std::string localeName);
};

}  // namespace pellora
