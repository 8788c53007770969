/*
 * Checks font choice. Latin text is drawn by Inter in every language. Han characters go to the CJK
 * face chosen for the language, which is the SC face for languages with no Han face of their own.
 * Design, weight and size are carried through unchanged.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include "app/views/kit/ViewFonts.h"

namespace pellora {
namespace {

// The family that actually draws `text` in `font`, after the font's fallbacks.
QString drawingFamily(const QFont& font, const QString& text) {
  // Laying out one line makes Qt resolve fallback fonts. If the text is split across faces there
  // is more than one run, and the answer "several" then fails the comparison.
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  return runs.size() == 1 ? runs.front().rawFont().familyName() : QStringLiteral("several");
}

TEST(ViewFontsTest, LatinIsInterAndHanUsesTheLanguagesFace) {
  struct Case {
    ResolvedLanguage language;
    QString han;
  };
  const Case cases[] = {
      {ResolvedLanguage::zhHans, "Noto Sans CJK SC"},
      {ResolvedLanguage::zhHant, "Noto Sans CJK TC"},
      {ResolvedLanguage::ko, "Noto Sans CJK KR"},
      {ResolvedLanguage::en, "Noto Sans CJK SC"},
      {ResolvedLanguage::fr, "Noto Sans CJK SC"},
      {ResolvedLanguage::de, "Noto Sans CJK SC"},
      {ResolvedLanguage::zhHant, "Noto Sans CJK TC"},
  };
  for (const Case& c : cases) {
    const QFont font =
        ViewFonts::system(13, QFont::DemiBold, ViewFonts::Design::standard, c.language);
    // QFontInfo reports the family actually matched, not the family requested.
    EXPECT_EQ(QFontInfo(font).family(), "Inter");
    EXPECT_EQ(drawingFamily(font, "Settings"), "Inter");
    // Every CJK face has these characters; only the named family keeps the language's shapes.
    EXPECT_EQ(drawingFamily(font, QString::fromUtf8("图标看板")), c.han);
    EXPECT_EQ(ViewFonts::cjkFamily(c.language), c.han);
  }
}

TEST(ViewFontsTest, SizeWeightAndRoundedDesign) {
  const QFont font =
      ViewFonts::system(12, QFont::Bold, ViewFonts::Design::rounded, ResolvedLanguage::en);
  EXPECT_EQ(QFontInfo(font).family(), ViewFonts::kRoundedFamily);
  EXPECT_EQ(QFontInfo(font).weight(), QFont::Bold);
  // A size of 12 gives a pixel size of 12.
  EXPECT_EQ(QFontInfo(font).pixelSize(), 12) << "one point is one logical pixel";
  // Inter comes first, then the language's CJK face.
  EXPECT_EQ(ViewFonts::families(ResolvedLanguage::ko), QStringList({"Inter", "Noto Sans CJK KR"}));
}

}  // namespace
}  // namespace pellora
