/*
 * Holds the process-wide current language and picks an entry's text for a language, with its
 * fallbacks. The current language is an atomic created on the first call to current() or
 * setCurrent(), so readers and the writer may be on different threads.
 */
#include "core/l10n/L10n.h"

#include <atomic>

#include "core/l10n/AppLanguage.h"

namespace pellora {
namespace {

std::atomic<ResolvedLanguage>& currentLanguage() {
  // A function-local static, so the system language is resolved on first use rather than during
  // static initialisation.
  static std::atomic<ResolvedLanguage> language{resolveSystemLanguage()};
  return language;
}

}  // namespace

L10n L10n::current() {
  return L10n(currentLanguage().load());
}

void L10n::setCurrent(L10n value) {
  currentLanguage().store(value.lang);
}

std::string L10n::t(const LocalizedTexts& texts) const {
  switch (lang) {
    case ResolvedLanguage::zhHans:
      return texts.zhHans;
    case ResolvedLanguage::zhHant:
      return texts.zhHant ? texts.zhHant : texts.zhHans;
    case ResolvedLanguage::en:
      return texts.en;
    case ResolvedLanguage::ko:
      return texts.ko ? texts.ko : texts.en;
    case ResolvedLanguage::fr:
      return texts.fr ? texts.fr : texts.en;
    case ResolvedLanguage::de:
      return texts.de ? texts.de : texts.en;
  }
  return texts.en;
}

std::string L10n::t(const LocalizedTexts& onMacOS, const LocalizedTexts& onFreedesktop) const {
  // The macOS set is used when `platform` is macOS; every other platform gets the freedesktop set.
  return t(platform == TextPlatform::macOS ? onMacOS : onFreedesktop);
}

std::string L10n::t(const LocalizedTexts& before, std::string_view argument,
                    const LocalizedTexts& after) const {
  // Each half falls back on its own. For example, before "Switch to ", argument "Work" and an
  // empty after give "Switch to Work".
  std::string text = t(before);
  text += argument;
  text += t(after);
  return text;
}

}  // namespace pellora
