/*
 * Builds the update failures the user sees and turns each into its message. Each factory creates
 * the error through the private constructor with its kind and fills only the fields that kind's
 * message reads. `localizedDescription` switches on the kind and reads those fields; it shortens
 * the two checksums to their first twelve characters, using an ICU character iterator so that the
 * cut lands on a character boundary.
 */
#include "core/update/AppUpdateError.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

namespace pellora {
namespace {

// The first `count` user-perceived characters, so that a cut never splits one.
std::string characterPrefix(const std::string& text, int count) {
  // The text is cut in UTF-16 units and measured in grapheme boundaries, so it is converted from
  // UTF-8 first and converted back at the end.
  const auto unicode = icu::UnicodeString::fromUTF8(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) {
    // Without an iterator, this falls back to the first `count` bytes; `substr` returns the whole
    // text when it is shorter.
    return text.substr(0, static_cast<std::size_t>(count));
  }
  characters->setText(unicode);
  characters->first();
  // This moves `count` boundaries from the start. With 5 characters and `count` 12 it returns
  // DONE, and the whole text is kept.
  const int32_t end = characters->next(count);
  std::string prefix;
  unicode.tempSubString(0, end == icu::BreakIterator::DONE ? unicode.length() : end)
      .toUTF8String(prefix);
  return prefix;
}

}  // namespace

AppUpdateError AppUpdateError::httpError(int statusCode) {
  AppUpdateError error(Kind::httpError);
  // Only this field is set; the checksum, size and detail fields keep their defaults, so comparing
  // two httpErrors compares only their codes.
  error.statusCode_ = statusCode;
  return error;
}

AppUpdateError AppUpdateError::checksumMismatch(std::string expected, std::string actual) {
  AppUpdateError error(Kind::checksumMismatch);
  error.expected_ = std::move(expected);
  error.actual_ = std::move(actual);
  return error;
}

AppUpdateError AppUpdateError::extractionFailed(std::string detail) {
  AppUpdateError error(Kind::extractionFailed);
  error.detail_ = std::move(detail);
  return error;
}

AppUpdateError AppUpdateError::invalidAppBundle(std::string detail) {
  AppUpdateError error(Kind::invalidAppBundle);
  error.detail_ = std::move(detail);
  return error;
}

// `actual` stays empty when the transfer was stopped past the limit, which the message reports as
// "more".
AppUpdateError AppUpdateError::sizeMismatch(std::int64_t expected,
                                            std::optional<std::int64_t> actual) {
  AppUpdateError error(Kind::sizeMismatch);
  error.expectedSize_ = expected;
  error.actualSize_ = actual;
  return error;
}

AppUpdateError AppUpdateError::invalidSignature(std::string detail) {
  AppUpdateError error(Kind::invalidSignature);
  error.detail_ = std::move(detail);
  return error;
}

std::string AppUpdateError::localizedDescription() const {
  switch (kind_) {
    case Kind::httpError:
      return "Update server returned HTTP " + std::to_string(statusCode_);
    case Kind::checksumMismatch:
      return "SHA-256 mismatch (expected " + characterPrefix(expected_, 12) + "..., got " +
             characterPrefix(actual_, 12) + "...)";
    case Kind::extractionFailed:
      return "Failed to unpack update archive: " + detail_;
    case Kind::invalidAppBundle:
      return "Downloaded app bundle validation failed: " + detail_;
    case Kind::invalidFeedURL:
      return "Invalid update endpoint URL";
    case Kind::invalidManifest:
      return "Invalid update manifest JSON";
    case Kind::invalidDownloadURL:
      return "Invalid release download URL";
    case Kind::sizeMismatch:
      // Example: expected 1000 with no actual size reads "expected 1000 bytes, got more)". With an
      // actual size of 990 it reads "got 990".
      return "Downloaded update archive has the wrong size (expected " +
             std::to_string(expectedSize_) + " bytes, got " +
             (actualSize_ ? std::to_string(*actualSize_) : std::string("more")) + ")";
    case Kind::invalidSignature:
      return "Update signature verification failed: " + detail_;
  }
  // Reached only for a value outside the listed kinds, and then the message is empty.
  return {};
}

}  // namespace pellora
