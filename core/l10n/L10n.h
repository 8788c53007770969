#pragma once

#include <string>

#include "core/l10n/ResolvedLanguage.h"

namespace pellora {

// The texts of one entry of the string table. zhHans and en are required; a missing zhHant
// falls back to zhHans, and a missing ko, fr or de to en.
struct LocalizedTexts {
  const char* zhHans = "";
  const char* zhHant = nullptr;
  const char* en = "";
  const char* ko = nullptr;
  const char* fr = nullptr;
  const char* de = nullptr;
};

// Access to the string table in one language. Copied freely; the entries are members declared
// with the table.
class L10n {
 public:
  explicit L10n(ResolvedLanguage language) : lang(language) {}

  // The language for code with no view model at hand. Starts from the system's preferred
  // languages on first use; the view model sets it when the user changes the language.
  static L10n current();
  static void setCurrent(L10n value);

  std::string t(const LocalizedTexts& texts) const;

  ResolvedLanguage lang;
};

}  // namespace pellora
