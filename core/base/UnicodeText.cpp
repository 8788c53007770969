/*
 * Text helpers built on ICU: trimming, locale-aware ordering, case folding and mapping, and
 * counting user-perceived characters. Strings cross into ICU as UTF-16 through toUnicode and come
 * back through toUtf8. Ordering and counting reach their thread-local ICU objects through
 * standardCollator and characterIterator. When either object is missing, they fall back to byte
 * order and to code point counts.
 */
#include "core/base/UnicodeText.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace pellora {
namespace {

icu::UnicodeString toUnicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string result;
  text.toUTF8String(result);
  return result;
}

bool isWhitespaceOrNewline(UChar32 c) {
  return u_isUWhiteSpace(c);
}

icu::Locale collationLocale() {
  const icu::Locale& preferred = icu::Locale::getDefault();
  const std::string_view language = preferred.getLanguage();
  // The POSIX and C locales carry no collation rules of their own.
  if (language.empty() || language == "c" || language == "en_US_POSIX" ||
      std::string_view(preferred.getVariant()) == "POSIX") {
    // An empty language also lands here, so the collator is built for en_US.
    return icu::Locale("en", "US");
  }
  return preferred;
}

std::unique_ptr<icu::Collator> makeStandardCollator() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(collationLocale(), status));
  if (U_FAILURE(status)) {
    status = U_ZERO_ERROR;
    // When the chosen locale yields no collator, the root collator is tried. A null result sends
    // every comparison to byte order.
    made.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  }
  if (made) {
    // Numeric collation reads runs of digits as numbers, so "beta.2" sorts before "beta.10".
    // Tertiary strength still tells case and accents apart.
    made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    made->setStrength(icu::Collator::TERTIARY);
  }
  return made;
}

std::unique_ptr<icu::BreakIterator> makeCharacterIterator() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> made(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  return U_SUCCESS(status) ? std::move(made) : nullptr;
}

// ICU objects must not be used by two threads at once, and making one loads shared data behind
// locks of ICU's own. So one prototype of each is made once, and every thread works on a clone.
icu::Collator* standardCollator() {
  static const std::unique_ptr<icu::Collator> prototype = makeStandardCollator();
  // Each thread makes its clone on its first call. A missing prototype leaves every thread with
  // null.
  thread_local std::unique_ptr<icu::Collator> collator(prototype ? prototype->clone() : nullptr);
  return collator.get();
}

icu::BreakIterator* characterIterator() {
  static const std::unique_ptr<icu::BreakIterator> prototype = makeCharacterIterator();
  thread_local std::unique_ptr<icu::BreakIterator> iterator(prototype ? prototype->clone()
                                                                      : nullptr);
  return iterator.get();
}

}  // namespace

std::string UnicodeText::trimmed(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t start = 0;
  // Trimming stops at the first code point that is either not Unicode white space or ill-formed,
  // so invalid bytes are never removed. The backward scan cannot pass `start`, so all-blank text
  // yields "".
  while (start < length) {
    int32_t next = start;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    if (c < 0 || !isWhitespaceOrNewline(c)) {
      break;
    }
    start = next;
  }
  int32_t end = length;
  while (end > start) {
    int32_t previous = end;
    UChar32 c;
    U8_PREV(bytes, start, previous, c);
    if (c < 0 || !isWhitespaceOrNewline(c)) {
      break;
    }
    end = previous;
  }
  return std::string(
      text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

std::optional<std::string> UnicodeText::trimmedNonEmpty(std::string_view text) {
  std::string result = trimmed(text);
  if (result.empty()) {
    return std::nullopt;
  }
  return result;
}

std::optional<std::string> UnicodeText::trimmedNonEmpty(const std::optional<std::string>& text) {
  if (!text) {
    return std::nullopt;
  }
  return trimmedNonEmpty(std::string_view(*text));
}

int UnicodeText::localizedStandardCompare(std::string_view left, std::string_view right) {
  // Identical bytes give 0 without touching the collator.
  if (left == right) {
    return 0;
  }
  if (icu::Collator* collator = standardCollator()) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = collator->compareUTF8(
        icu::StringPiece(left.data(), static_cast<int32_t>(left.size())),
        icu::StringPiece(right.data(), static_cast<int32_t>(right.size())), status);
    if (U_SUCCESS(status) && result != UCOL_EQUAL) {
      return result == UCOL_LESS ? -1 : 1;
    }
  }
  // Texts the collator finds equal, and any collator failure, fall back to byte order, so two
  // different texts never compare as 0.
  return left < right ? -1 : 1;
}

bool UnicodeText::localizedCaseInsensitiveContains(std::string_view text, std::string_view part) {
  // Both sides go through full case folding, so "Straße" contains "SS".
  icu::UnicodeString folded = toUnicode(text).foldCase();
  icu::UnicodeString foldedPart = toUnicode(part).foldCase();
  return folded.indexOf(foldedPart) >= 0;
}

bool UnicodeText::equalsIgnoringCase(std::string_view left, std::string_view right) {
  return toUnicode(left).foldCase() == toUnicode(right).foldCase();
}

std::string UnicodeText::uppercased(std::string_view text) {
  // The root locale's mapping makes the result independent of the user's language.
  return toUtf8(toUnicode(text).toUpper(icu::Locale::getRoot()));
}

std::string UnicodeText::lowercased(std::string_view text) {
  // Paths and identifiers are nearly always ASCII, where the root locale's mapping is A-Z only;
  // the detour through UTF-16 is the costly part.
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
    std::string result(text);
    for (char& c : result) {
      if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
      }
    }
    return result;
  }
  return toUtf8(toUnicode(text).toLower(icu::Locale::getRoot()));
}

std::size_t UnicodeText::characterCount(std::string_view text) {
  icu::BreakIterator* characters = characterIterator();
  const icu::UnicodeString unicode = toUnicode(text);
  // Without a break iterator, code points are counted instead.
  if (!characters) {
    return static_cast<std::size_t>(unicode.countChar32());
  }
  characters->setText(unicode);
  std::size_t count = 0;
  characters->first();
  // Each boundary after the first ends one grapheme cluster. "e" followed by a combining acute
  // accent counts as 1, though it is 2 code points. Empty text counts 0.
  while (characters->next() != icu::BreakIterator::DONE) {
    ++count;
  }
  return count;
}

}  // namespace pellora
