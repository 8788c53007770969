#pragma once

#include <QFont>
#include <QStringList>

#include "core/l10n/ResolvedLanguage.h"

namespace pellora {

// The fonts the views draw text with. Latin text is Inter; CJK text is the Noto Sans CJK face of
// the interface language, named explicitly because the desktop's fallback draws Chinese with
// Japanese glyph shapes. Sizes are in points of the views, where one point is one logical pixel.
// GUI thread only: asking for a font in another language than the previous one refreshes Qt's
// font fallbacks, and text laid out before keeps its old faces until it is laid out again.
class ViewFonts {
 public:
  enum class Design { standard, rounded };

  static constexpr const char* kLatinFamily = "Inter";
  // No rounded face ships with the desktop; rounded text uses the standard Latin face.
  static constexpr const char* kRoundedFamily = "Inter";

  // The system font at `points` and `weight` for `language` (the current language by default).
  static QFont system(qreal points, QFont::Weight weight = QFont::Normal,
                      Design design = Design::standard);
  static QFont system(qreal points, QFont::Weight weight, Design design, ResolvedLanguage language);

  // Latin face first, then the CJK face of the language.
  static QStringList families(ResolvedLanguage language, Design design = Design::standard);
  static QString cjkFamily(ResolvedLanguage language);
};

}  // namespace pellora
