#pragma once
// Lays out a record byte by byte, little-endian whatever the host is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class record_bytes {
 public:
  explicit record_bytes(std::size_t size) : bytes_(size, '\0') {}
  // Starts from bytes already laid out, to damage a sound record or file.
  explicit record_bytes(std::string bytes) : bytes_(std::move(bytes)) {}
  record_bytes& u8(std::size_t offset, std::uint8_t value) {
    bytes_.at(offset) = static_cast<char>(value);
    return *this;
  }
  record_bytes& u16(std::size_t offset, std::uint16_t value) {
    u8(offset, static_cast<std::uint8_t>(value));
    return u8(offset + 1, static_cast<std::uint8_t>(value >> 8));
  }
  record_bytes& u32(std::size_t offset, std::uint32_t value) {
    u16(offset, static_cast<std::uint16_t>(value));
    return u16(offset + 2, static_cast<std::uint16_t>(value >> 16));
  }
  // A length byte and the text; the length byte may claim more than the text (damaged fields).
  record_bytes& prefixed(std::size_t offset, std::string_view text, int length_byte = -1) {
    u8(offset, static_cast<std::uint8_t>(length_byte < 0 ? text.size() : static_cast<std::size_t>(length_byte)));
    return raw(offset + 1, text);
  }
  record_bytes& raw(std::size_t offset, std::string_view text) {
    if (offset + text.size() > bytes_.size()) bytes_.resize(offset + text.size(), '\0');
    bytes_.replace(offset, text.size(), text);
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};
