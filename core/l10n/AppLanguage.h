#pragma once

#include <string>
#include <vector>

#include "core/l10n/ResolvedLanguage.h"

namespace pellora {

// The user's language choice; `system` follows the first preferred language of the system.
enum class AppLanguage { system, zhHans, zhHant, en, ko, fr, de };

template <>
struct EnumCases<AppLanguage> {
  static constexpr std::array<std::pair<AppLanguage, std::string_view>, 7> table{{
      {AppLanguage::system, "system"},
      {AppLanguage::zhHans, "zhHans"},
      {AppLanguage::zhHant, "zhHant"},
      {AppLanguage::en, "en"},
      {AppLanguage::ko, "ko"},
      {AppLanguage::fr, "fr"},
      {AppLanguage::de, "de"},
  }};
};

// Only the first tag counts; later tags are never consulted.
ResolvedLanguage resolveSystemLanguage(const std::vector<std::string>& preferredLanguages);
ResolvedLanguage resolveSystemLanguage();

// `system` resolves through the list; every other choice is its own language.
ResolvedLanguage resolve(AppLanguage language, const std::vector<std::string>& preferredLanguages);
ResolvedLanguage resolve(AppLanguage language);

// The name the language list shows: each language in its own script; `system` in the language of
// L10n::current().
std::string nativeDisplayName(AppLanguage language);

}  // namespace pellora
