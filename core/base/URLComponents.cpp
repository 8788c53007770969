/*
 * Splits a URL into scheme, host and query, and keeps its original text. It refuses any text whose
 * parts hold characters outside their RFC 3986 sets. `parse` peels the fragment and then the query
 * off the end, takes a scheme and an authority from the front, and checks what is left as the
 * path. The stored query stays percent-encoded. `hasQueryItem` decodes only item names to compare
 * them, and `appendingQueryItem` rebuilds the text around a new query.
 */
#include "core/base/URLComponents.h"

#include <algorithm>

namespace pellora {
namespace {

bool isAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isUnreserved(char c) {
  return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(char c) {
  return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// Whether every character is unreserved, a sub-delimiter, one of `extra`, or a complete
// percent-encoded byte.
bool isEncodedText(std::string_view text, std::string_view extra) {
  // A "%" needs two hex digits after it within the text. "%4" at the end and "%zz" are refused,
  // while "%41" is skipped as one unit.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
        return false;
      }
      i += 2;
    } else if (!isUnreserved(c) && !isSubDelimiter(c) && extra.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

bool isScheme(std::string_view text) {
  return !text.empty() && isAlpha(text.front()) &&
         std::all_of(text.begin(), text.end(), [](char c) {
           return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
         });
}

bool isHost(std::string_view host) {
  // A bracketed literal needs something inside and holds only hex digits, ":" and ".", as in
  // "[::1]". Other hosts are checked as encoded text with no extra characters.
  if (!host.empty() && host.front() == '[') {
    return host.size() > 2 && host.back() == ']' &&
           std::all_of(host.begin() + 1, host.end() - 1,
                       [](char c) { return isHexDigit(c) || c == ':' || c == '.'; });
  }
  return isEncodedText(host, "");
}

bool isAuthority(std::string_view authority, std::string& host) {
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    if (!isEncodedText(authority.substr(0, at), ":")) {
      return false;
    }
    authority.remove_prefix(at + 1);
  }
  const auto bracket = authority.rfind(']');
  const auto colon = authority.rfind(':');
  // A colon separates a port only when it comes after any "]". In "[::1]:8080" the port is 8080
  // and the host is "[::1]". An empty port, as in "host:", passes.
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    const auto port = authority.substr(colon + 1);
    if (!std::all_of(port.begin(), port.end(), isDigit)) {
      return false;
    }
    authority = authority.substr(0, colon);
  }
  host = std::string(authority);
  return isHost(authority);
}

int hexValue(char c) {
  if (isDigit(c)) {
    return c - '0';
  }
  // Setting bit 0x20 lower-cases an ASCII letter, so 'F' and 'f' both give 15.
  return (c | 0x20) - 'a' + 10;
}

std::string percentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) &&
        isHexDigit(text[i + 2])) {
      decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

std::string percentEncoded(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    // Every character that is not unreserved is escaped with upper-case hex: "a b" becomes "a%20b"
    // and "=" becomes "%3D".
    if (isUnreserved(c)) {
      encoded += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      encoded += {'%', kDigits[byte >> 4], kDigits[byte & 0x0F]};
    }
  }
  return encoded;
}

}  // namespace

std::optional<URLComponents> URLComponents::parse(std::string_view text) {
  URLComponents components;
  components.text_ = std::string(text);
  std::string_view rest = text;
  // "#" ends the URL, so the fragment is split off first; a "?" after it belongs to the fragment
  // and not to the query.
  if (const auto fragment = rest.find('#'); fragment != std::string_view::npos) {
    if (!isEncodedText(rest.substr(fragment + 1), ":@/?")) {
      return std::nullopt;
    }
    rest = rest.substr(0, fragment);
  }
  if (const auto question = rest.find('?'); question != std::string_view::npos) {
    components.query_ = std::string(rest.substr(question + 1));
    if (!isEncodedText(*components.query_, ":@/?")) {
      return std::nullopt;
    }
    rest = rest.substr(0, question);
  }
  if (const auto colon = rest.find(':');
      colon != std::string_view::npos && colon < rest.find('/')) {
    if (!isScheme(rest.substr(0, colon))) {
      return std::nullopt;
    }
    components.scheme_ = std::string(rest.substr(0, colon));
    rest.remove_prefix(colon + 1);
  }
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const auto pathStart = std::min(rest.find('/'), rest.size());
    std::string host;
    if (!isAuthority(rest.substr(0, pathStart), host)) {
      return std::nullopt;
    }
    components.host_ = std::move(host);
    rest.remove_prefix(pathStart);
  }
  if (!isEncodedText(rest, ":@/")) {
    return std::nullopt;
  }
  return components;
}

bool URLComponents::hasQueryItem(std::string_view name) const {
  if (!query_) {
    return false;
  }
  std::string_view items = *query_;
  for (;;) {
    const auto ampersand = items.find('&');
    const auto item = items.substr(0, ampersand);
    // An item's name is the part before its first "=": "a=1&b" has the items "a" and "b".
    if (percentDecoded(item.substr(0, item.find('='))) == name) {
      return true;
    }
    if (ampersand == std::string_view::npos) {
      return false;
    }
    items.remove_prefix(ampersand + 1);
  }
}

URLComponents URLComponents::appendingQueryItem(std::string_view name,
                                                std::string_view value) const {
  const auto fragmentStart = std::min(text_.find('#'), text_.size());
  const std::string item = percentEncoded(name) + "=" + percentEncoded(value);
  const std::string query = query_ && !query_->empty() ? *query_ + "&" + item : item;
  // The text before the query ends at the first "?" only when that lies before the fragment;
  // otherwise it runs up to the fragment.
  const std::string beforeQuery = text_.substr(0, std::min(text_.find('?'), fragmentStart));
  URLComponents result = *this;
  result.text_ = beforeQuery + "?" + query + text_.substr(fragmentStart);
  result.query_ = query;
  return result;
}

}  // namespace pellora
