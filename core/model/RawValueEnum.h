#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace pellora {

// Enumerations stored in files or shown by key carry a text raw value per case. Each such
// enumeration specialises EnumCases with its cases in declaration order; the functions below
// then give the raw value, the exact (case-sensitive) reverse lookup and the list of cases.
template <class Enum>
struct EnumCases;

template <class Enum>
constexpr std::string_view rawValue(Enum value) {
  for (const auto& [candidate, text] : EnumCases<Enum>::table) {
    if (candidate == value) {
      return text;
    }
  }
  return {};
}

template <class Enum>
constexpr std::optional<Enum> fromRawValue(std::string_view text) {
  for (const auto& [candidate, candidateText] : EnumCases<Enum>::table) {
    if (candidateText == text) {
      return candidate;
    }
  }
  return std::nullopt;
}

template <class Enum>
constexpr auto allCases() {
  constexpr auto& table = EnumCases<Enum>::table;
  std::array<Enum, table.size()> cases{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    cases[i] = table[i].first;
  }
  return cases;
}

}  // namespace pellora
