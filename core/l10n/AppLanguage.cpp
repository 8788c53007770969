/*
 * Maps the user's language choice, and the system's preferred language tags, to one of the six
 * resolved languages, and gives each choice a display name. Tags are matched by prefix after
 * lowercasing. The traditional Chinese regions are tested before plain "zh", so the order of the
 * checks decides the result.
 */
#include "core/l10n/AppLanguage.h"

#include "core/base/UnicodeText.h"
#include "core/l10n/L10n.h"
#include "core/l10n/PreferredLanguages.h"

namespace pellora {

ResolvedLanguage resolveSystemLanguage(const std::vector<std::string>& preferredLanguages) {
  if (preferredLanguages.empty()) {
    return ResolvedLanguage::en;
  }
  // Lowercasing lets differently cased tags match. For example, "zh-Hant-TW" becomes "zh-hant-tw",
  // which starts with "zh-hant" and resolves to zhHant.
  const std::string tag = UnicodeText::lowercased(preferredLanguages.front());
  // This loop must run before the "zh" test, or "zh-TW" would resolve to zhHans.
  for (std::string_view traditional : {"zh-hant", "zh-tw", "zh-hk", "zh-mo"}) {
    if (tag.starts_with(traditional)) {
      return ResolvedLanguage::zhHant;
    }
  }
  if (tag.starts_with("zh")) {
    return ResolvedLanguage::zhHans;
  }
  if (tag.starts_with("ko")) {
    return ResolvedLanguage::ko;
  }
  if (tag.starts_with("fr")) {
    return ResolvedLanguage::fr;
  }
  if (tag.starts_with("de")) {
    return ResolvedLanguage::de;
  }
  // Any other first tag, such as "ja-JP", falls back to English.
  return ResolvedLanguage::en;
}

ResolvedLanguage resolveSystemLanguage() {
  return resolveSystemLanguage(PreferredLanguages::fromEnvironment());
}

ResolvedLanguage resolve(AppLanguage language, const std::vector<std::string>& preferredLanguages) {
  if (language == AppLanguage::system) {
    return resolveSystemLanguage(preferredLanguages);
  }
  // Assumes every non-system AppLanguage has a raw value that names a ResolvedLanguage case, since
  // the optional is dereferenced without a check.
  return *fromRawValue<ResolvedLanguage>(rawValue(language));
}

ResolvedLanguage resolve(AppLanguage language) {
  if (language == AppLanguage::system) {
    return resolveSystemLanguage();
  }
  // The empty list is never read here, because only `system` consults it.
  return resolve(language, {});
}

std::string nativeDisplayName(AppLanguage language) {
  switch (language) {
    case AppLanguage::system:
      // Unlike the other entries, this one is in the current language, not in its own script.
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
  // Reached only for a value outside the enum's cases.
  return {};
}

}  // namespace pellora
