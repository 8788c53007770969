/*
 * Turns the locale environment variables into an ordered list of language tags. Each entry of
 * LANGUAGE comes first; when none of them gives a tag, the first set variable among LC_ALL,
 * LC_MESSAGES and LANG is used. Every value is converted by tagFromLocaleName.
 */
#include "core/l10n/PreferredLanguages.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace pellora {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and an empty one both give "", so callers treat them alike.
  return value ? value : "";
}

}  // namespace

std::string PreferredLanguages::tagFromLocaleName(std::string localeName) {
  // Cuts the codeset and modifier at the first '.' or '@', so "de_DE.UTF-8@euro" becomes "de_DE".
  // With neither character, find_first_of returns npos and the whole string is kept.
  localeName = localeName.substr(0, localeName.find_first_of(".@"));
  if (localeName == "C" || localeName == "POSIX") {
    return "";
  }
  std::replace(localeName.begin(), localeName.end(), '_', '-');
  return localeName;
}

std::vector<std::string> PreferredLanguages::fromEnvironment() {
  std::vector<std::string> tags;
  std::istringstream languages(environment("LANGUAGE"));
  for (std::string entry; std::getline(languages, entry, ':');) {
    if (std::string tag = tagFromLocaleName(entry); !tag.empty()) {
      tags.push_back(tag);
    }
  }
  if (!tags.empty()) {
    return tags;
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (std::string value = environment(name); !value.empty()) {
      if (std::string tag = tagFromLocaleName(value); !tag.empty()) {
        tags.push_back(tag);
      }
      // Only the first non-empty variable counts, even when it gives no tag: LC_ALL=C stops the
      // search with an empty result.
      break;
    }
  }
  return tags;
}

}  // namespace pellora
