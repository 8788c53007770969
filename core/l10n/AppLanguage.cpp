#include "core/l10n/AppLanguage.h"

#include <algorithm>
#include <cctype>

#include "core/l10n/L10n.h"
#include "core/l10n/PreferredLanguages.h"

namespace pellora {
namespace {

bool startsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

ResolvedLanguage resolveSystemLanguage(const std::vector<std::string>& preferredLanguages) {
  if (preferredLanguages.empty()) {
    return ResolvedLanguage::en;
  }
  std::string tag = preferredLanguages.front();
  std::transform(tag.begin(), tag.end(), tag.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::string_view traditional : {"zh-hant", "zh-tw", "zh-hk", "zh-mo"}) {
    if (startsWith(tag, traditional)) {
      return ResolvedLanguage::zhHant;
    }
  }
  if (startsWith(tag, "zh")) {
    return ResolvedLanguage::zhHans;
  }
  if (startsWith(tag, "ko")) {
    return ResolvedLanguage::ko;
  }
  if (startsWith(tag, "fr")) {
    return ResolvedLanguage::fr;
  }
  if (startsWith(tag, "de")) {
    return ResolvedLanguage::de;
  }
  return ResolvedLanguage::en;
}

ResolvedLanguage resolveSystemLanguage() {
  return resolveSystemLanguage(PreferredLanguages::fromEnvironment());
}

ResolvedLanguage resolve(AppLanguage language, const std::vector<std::string>& preferredLanguages) {
  if (language == AppLanguage::system) {
    return resolveSystemLanguage(preferredLanguages);
  }
  return *fromRawValue<ResolvedLanguage>(rawValue(language));
}

ResolvedLanguage resolve(AppLanguage language) {
  if (language == AppLanguage::system) {
    return resolveSystemLanguage();
  }
  return resolve(language, {});
}

std::string nativeDisplayName(AppLanguage language) {
  switch (language) {
    case AppLanguage::system:
      return L10n::current().followSystem();
    case AppLanguage::zhHans:
      return "简体中文";
    case AppLanguage::zhHant:
      return "繁體中文";
    case AppLanguage::en:
      return "English";
    case AppLanguage::ko:
      return "한국어";
    case AppLanguage::fr:
      return "Français";
    case AppLanguage::de:
      return "Deutsch";
  }
  return {};
}

}  // namespace pellora
