#include "app/views/kit/ViewFonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <optional>

#include "core/l10n/L10n.h"
#include "platform/qt/MaterialSymbols.h"

namespace pellora {
namespace {

// Qt converts point sizes at 96 dots per inch; a view point is one logical pixel.
constexpr qreal kQtPointsPerViewPoint = 72.0 / 96.0;

// Qt caches the fallback faces of a family per script under the first family alone, so after a
// change of language Chinese would keep the previous language's face. Adding and removing a
// font clears that cache.
void refreshFallbacksOnLanguageChange(ResolvedLanguage language) {
  static std::optional<ResolvedLanguage> previous;
  if (!qGuiApp || previous == language) {
    return;
  }
  if (previous) {
    const int handle = QFontDatabase::addApplicationFont(MaterialSymbols::kFontFile);
    QFontDatabase::removeApplicationFont(handle);
  }
  previous = language;
}

}  // namespace

QFont ViewFonts::system(qreal points, QFont::Weight weight, Design design) {
  return system(points, weight, design, L10n::current().lang);
}

QFont ViewFonts::system(qreal points, QFont::Weight weight, Design design,
                        ResolvedLanguage language) {
  refreshFallbacksOnLanguageChange(language);
  QFont font;
  font.setFamilies(families(language, design));
  font.setPointSizeF(points * kQtPointsPerViewPoint);
  font.setWeight(weight);
  return font;
}

QStringList ViewFonts::families(ResolvedLanguage language, Design design) {
  return {design == Design::rounded ? kRoundedFamily : kLatinFamily, cjkFamily(language)};
}

QString ViewFonts::cjkFamily(ResolvedLanguage language) {
  switch (language) {
    case ResolvedLanguage::zhHant:
      return QStringLiteral("Noto Sans CJK TC");
    case ResolvedLanguage::ko:
      return QStringLiteral("Noto Sans CJK KR");
    case ResolvedLanguage::zhHans:
    case ResolvedLanguage::en:
    case ResolvedLanguage::fr:
    case ResolvedLanguage::de:
      // Names of Chinese applications in a Latin interface keep Chinese shapes.
      return QStringLiteral("Noto Sans CJK SC");
  }
  return QStringLiteral("Noto Sans CJK SC");
}

}  // namespace pellora
