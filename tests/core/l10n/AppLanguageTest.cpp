/*
 * Tests language resolution and text lookup. resolveSystemLanguage maps the first preferred tag to
 * a supported language, and resolve puts an explicit AppLanguage choice ahead of the system tags.
 * L10n picks a text with fallbacks, and PreferredLanguages turns locale names into tags.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/l10n/AppLanguage.h"
#include "core/l10n/L10n.h"
#include "core/l10n/PreferredLanguages.h"

namespace pellora {
namespace {

TEST(AppLanguageTest, SystemResolutionLooksAtTheFirstTagOnly) {
  struct Case {
    std::vector<std::string> tags;
    ResolvedLanguage expected;
  };
  // Only the first tag counts, so ja followed by de gives English. A Hant script or the region HK,
  // MO or TW gives Traditional Chinese unless a Hans script is named, other Chinese gives
  // Simplified, and case is ignored.
  const std::vector<Case> cases = {
      {{}, ResolvedLanguage::en},
      {{"zh-HK"}, ResolvedLanguage::zhHant},
      {{"zh-MO"}, ResolvedLanguage::zhHant},
      {{"zh-Hant-TW"}, ResolvedLanguage::zhHant},
      {{"ZH-TW"}, ResolvedLanguage::zhHant},
      {{"zh-SG"}, ResolvedLanguage::zhHans},
      {{"zh-Hans-HK"}, ResolvedLanguage::zhHans},
      {{"zh"}, ResolvedLanguage::zhHans},
      {{"ko-KR"}, ResolvedLanguage::ko},
      {{"fr-CA"}, ResolvedLanguage::fr},
      {{"de"}, ResolvedLanguage::de},
      {{"ja", "de"}, ResolvedLanguage::en},
      {{"ja-JP"}, ResolvedLanguage::en},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolveSystemLanguage(c.tags), c.expected)
        << (c.tags.empty() ? "(empty)" : c.tags.front());
  }
}

TEST(AppLanguageTest, AnExplicitChoiceIgnoresThePreferredLanguages) {
  EXPECT_EQ(resolve(AppLanguage::fr, {"de", "ko"}), ResolvedLanguage::fr);
  EXPECT_EQ(resolve(AppLanguage::system, {"ko"}), ResolvedLanguage::ko);
  EXPECT_EQ(fromRawValue<AppLanguage>("zhHant"), AppLanguage::zhHant);
  // Raw values must match in case exactly.
  EXPECT_EQ(fromRawValue<AppLanguage>("ZH"), std::nullopt);
  EXPECT_EQ(allCases<AppLanguage>().front(), AppLanguage::system);
}

TEST(L10nTest, MissingTextsFallBackToSimplifiedChineseOrEnglish) {
  // zhHant falls back to the zhHans text, while ko and de, which have no text here, fall back to
  // English.
  const LocalizedTexts partial{.zhHans = "设置", .en = "Settings", .fr = "Réglages"};
  EXPECT_EQ(L10n(ResolvedLanguage::zhHant).t(partial), "设置");
  EXPECT_EQ(L10n(ResolvedLanguage::ko).t(partial), "Settings");
  EXPECT_EQ(L10n(ResolvedLanguage::de).t(partial), "Settings");
  EXPECT_EQ(L10n(ResolvedLanguage::fr).t(partial), "Réglages");
  EXPECT_EQ(L10n(ResolvedLanguage::zhHans).t(partial), "设置");
}

TEST(L10nTest, CurrentCanBeReplaced) {
  // current is process-wide, so the test restores the previous value afterwards.
  const L10n before = L10n::current();
  L10n::setCurrent(L10n(ResolvedLanguage::de));
  EXPECT_EQ(L10n::current().lang, ResolvedLanguage::de);
  L10n::setCurrent(before);
}

TEST(PreferredLanguagesTest, LocaleNamesBecomeTags) {
  // The encoding after the dot and the modifier after @ are dropped and _ becomes -, while C and
  // POSIX give an empty tag.
  EXPECT_EQ(PreferredLanguages::tagFromLocaleName("zh_TW.UTF-8"), "zh-TW");
  EXPECT_EQ(PreferredLanguages::tagFromLocaleName("de_DE@euro"), "de-DE");
  EXPECT_EQ(PreferredLanguages::tagFromLocaleName("C.UTF-8"), "");
  EXPECT_EQ(PreferredLanguages::tagFromLocaleName("POSIX"), "");
}

}  // namespace
}  // namespace pellora
