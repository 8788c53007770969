#include "core/discovery/PropertyListShape.h"

#include "core/discovery/BinaryPropertyListScan.h"

namespace pellora {
namespace {

constexpr std::string_view kBinaryMagic = "bplist00";

// Where the construct opening at `position` ends (just past `end`), or the end of the text.
std::size_t past(std::string_view xml, std::size_t position, std::string_view end) {
  const auto found = xml.find(end, position);
  return found == std::string_view::npos ? xml.size() : found + end.size();
}

// Where the tag opening at `position` ends (just past its ">"), quoted attribute values skipped.
std::size_t pastTag(std::string_view xml, std::size_t position) {
  char quote = '\0';
  for (std::size_t index = position + 1; index < xml.size(); ++index) {
    const char c = xml[index];
    if (quote != '\0') {
      quote = c == quote ? '\0' : quote;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return index + 1;
    }
  }
  return xml.size();
}

}  // namespace

bool PropertyListShape::fitsWithin(std::string_view bytes, const Limits& limits) {
  return bytes.starts_with(kBinaryMagic) ? binaryFitsWithin(bytes, limits)
                                         : xmlFitsWithin(bytes, limits);
}

bool PropertyListShape::binaryFitsWithin(std::string_view bytes, const Limits& limits) {
  return BinaryPropertyListScan::staysWithin(bytes, limits.maximumDepth, limits.maximumValues);
}

// Every element counts, whatever its name, as libplist reads them: comments, character data,
// processing instructions and the document type declaration hold none. The depth found is then
// the nesting of arrays and dictionaries plus the "plist" element around them and the value
// element inside the deepest one.
bool PropertyListShape::xmlFitsWithin(std::string_view bytes, const Limits& limits) {
  constexpr std::size_t kEnclosingElements = 2;
  std::size_t depth = 0;
  std::size_t values = 0;
  std::size_t position = bytes.find('<');
  while (position != std::string_view::npos) {
    const auto rest = bytes.substr(position);
    std::size_t next = 0;
    if (rest.starts_with("<!--")) {
      next = past(bytes, position + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      next = past(bytes, position + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      next = past(bytes, position + 2, "?>");
    } else if (rest.starts_with("<!DOCTYPE")) {
      next = pastTag(bytes, position);
    } else if (rest.starts_with("</")) {
      next = pastTag(bytes, position);
      depth -= depth > 0 ? 1 : 0;
    } else {
      next = pastTag(bytes, position);
      const bool selfClosing = bytes.substr(0, next).ends_with("/>");
      if (!selfClosing && ++depth > limits.maximumDepth + kEnclosingElements) {
        return false;
      }
      if (++values > limits.maximumValues + 1) {  // the "plist" element is no value
        return false;
      }
    }
    position = bytes.find('<', next);
  }
  return true;
}

}  // namespace pellora
