#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pellora::fuzz {

// Reads choices and values off a fuzz input, front to back. An exhausted input keeps answering
// zeros and empty values, so that every input is a valid (if short) sequence of choices. Our own
// small reader, so that the targets build with gcc for the corpus replay too.
class FuzzBytes {
 public:
  FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t remaining() const { return size_ - offset_; }

  std::uint8_t byte() { return remaining() > 0 ? data_[offset_++] : 0; }
  bool boolean() { return (byte() & 1) != 0; }

  // A value in [0, count); 0 when count is 0.
  std::size_t below(std::size_t count) {
    if (count <= 1) {
      return 0;
    }
    std::uint32_t value = 0;
    for (std::size_t bound = count - 1; bound > 0; bound >>= 8) {
      value = (value << 8) | byte();
    }
    return value % count;
  }

  std::int32_t int32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      value = (value << 8) | byte();
    }
    return static_cast<std::int32_t>(value);
  }

  // Up to `maximum` raw bytes, length first.
  std::string bytes(std::size_t maximum) {
    const std::size_t length = std::min(below(maximum + 1), remaining());
    std::string result(reinterpret_cast<const char*>(data_ + offset_), length);
    offset_ += length;
    return result;
  }

  // Everything not read yet.
  std::string rest() {
    std::string result(reinterpret_cast<const char*>(data_ + offset_), remaining());
    offset_ = size_;
    return result;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

}  // namespace pellora::fuzz
