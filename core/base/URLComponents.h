#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellora {

// The parts of a URL as RFC 3986 writes them, still percent-encoded. Parsing is strict:
// characters a URL may not hold (spaces, non-ASCII, a "%" without two hex digits) make the text
// no URL, so that what is accepted here means the same to every HTTP library.
class URLComponents {
 public:
  static std::optional<URLComponents> parse(std::string_view text);

  const std::optional<std::string>& scheme() const { return scheme_; }
  // Present when the URL has an authority ("//..."), possibly empty.
  const std::optional<std::string>& host() const { return host_; }
  // Without the "?"; present, possibly empty, when the URL has one.
  const std::optional<std::string>& query() const { return query_; }
  const std::string& text() const { return text_; }

  // Whether an item of the query has this name once percent-decoded.
  bool hasQueryItem(std::string_view name) const;
  // The URL with name=value added as the last query item, both percent-encoded.
  URLComponents appendingQueryItem(std::string_view name, std::string_view value) const;

 private:
  std::string text_;
  std::optional<std::string> scheme_;
  std::optional<std::string> host_;
  std::optional<std::string> query_;
};

}  // namespace pellora
