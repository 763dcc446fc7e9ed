#pragma once
// Numbers in the board's files are little-endian, whatever the host is.
#include <cstddef>
#include <cstdint>
#include <string_view>

inline std::uint16_t read_u16(std::string_view bytes, std::size_t offset) {
  if (offset + 2 > bytes.size()) return 0;
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                    static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

inline std::uint32_t read_u32(std::string_view bytes, std::size_t offset) {
  if (offset + 4 > bytes.size()) return 0;
  return static_cast<std::uint32_t>(read_u16(bytes, offset)) |
         static_cast<std::uint32_t>(read_u16(bytes, offset + 2)) << 16;
}
