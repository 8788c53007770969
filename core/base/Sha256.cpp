/*
 * Computes SHA-256 digests through OpenSSL's EVP interface and writes them as lower-case hex.
 * Files are streamed into one digest context in chunks of kChunkSize bytes. Byte strings go in
 * with a single update. Both paths share the start and finish helpers.
 */
#include "core/base/Sha256.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace pellora {
namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

// Each byte becomes two digits, high nibble first: 0xA5 gives "a5".
std::string hexText(const unsigned char* bytes, unsigned int length) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

// Returns an empty owning pointer when no context can be made or SHA-256 cannot be set up; callers
// test for it before use.
DigestContext startDigest() {
  DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
    return DigestContext(nullptr, &EVP_MD_CTX_free);
  }
  return context;
}

std::string finishDigest(EVP_MD_CTX* context) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context, digest, &length);
  return hexText(digest, length);
}

PlatformError fileError(const std::filesystem::path& file, const char* action, int code) {
  return {std::string("Cannot ") + action + " " + file.string() + ": " + std::strerror(code)};
}

}  // namespace

std::variant<std::string, PlatformError> Sha256::ofFile(const std::filesystem::path& file) {
  // Cleared so that the code read after a failed open or read comes from this call.
  errno = 0;
  File in(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!in) {
    return fileError(file, "open", errno);
  }
  const auto context = startDigest();
  if (!context) {
    return PlatformError{"SHA-256 is not available"};
  }
  std::vector<unsigned char> chunk(kChunkSize);
  for (;;) {
    const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), in.get());
    EVP_DigestUpdate(context.get(), chunk.data(), count);
    // A short read means end of file or an error. A file of exactly two chunks ends with a third
    // read of zero bytes.
    if (count < chunk.size()) {
      break;
    }
  }
  if (std::ferror(in.get())) {
    // Falls back to EIO when the read failed without setting errno.
    return fileError(file, "read", errno ? errno : EIO);
  }
  return finishDigest(context.get());
}

std::string Sha256::ofBytes(std::string_view bytes) {
  const auto context = startDigest();
  if (!context) {
    // Without a digest context the result is an empty string instead of 64 digits.
    return {};
  }
  EVP_DigestUpdate(context.get(), bytes.data(), bytes.size());
  return finishDigest(context.get());
}

}  // namespace pellora
