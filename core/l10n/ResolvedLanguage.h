/*
 * Lists the languages texts can resolve to, and pairs each with the raw string used to store or
 * read it.
 */
#pragma once

#include "core/model/RawValueEnum.h"

namespace pellora {

// The language texts are actually given in.
enum class ResolvedLanguage { zhHans, zhHant, en, ko, fr, de };

template <>
struct EnumCases<ResolvedLanguage> {
  // The declared size must equal the six entries; a smaller list would leave value-initialized
  // pairs in the table.
  static constexpr std::array<std::pair<ResolvedLanguage, std::string_view>, 6> table{{
      {ResolvedLanguage::zhHans, "zhHans"},
      {ResolvedLanguage::zhHant, "zhHant"},
      {ResolvedLanguage::en, "en"},
      {ResolvedLanguage::ko, "ko"},
      {ResolvedLanguage::fr, "fr"},
      {ResolvedLanguage::de, "de"},
  }};
};

}  // namespace pellora
