#pragma once
// The records of the board's file database, as RemoteAccess lays them out.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/little_endian.h"

inline constexpr std::size_t header_record_size = 194;
inline constexpr std::size_t area_record_size = 168;

// Offsets within a header record (one file of an area's HDR file).
inline constexpr std::size_t header_name_offset = 0;  // length-prefixed, at most 12 characters
inline constexpr std::size_t header_name_room = 12;
inline constexpr std::size_t header_uploaded_offset = 57;         // packed DOS date and time
inline constexpr std::size_t header_last_download_offset = 65;    // packed DOS date and time
inline constexpr std::size_t header_uploader_offset = 21;  // length-prefixed, at most 35 characters
inline constexpr std::size_t header_uploader_room = 35;
inline constexpr std::size_t header_downloads_offset = 69;
inline constexpr std::size_t header_attributes_offset = 71;
inline constexpr std::size_t header_description_offset = 170;

// Offsets within an area record of FILES.RA.
inline constexpr std::size_t area_number_offset = 0;
inline constexpr std::size_t area_name_offset = 4;  // length-prefixed
inline constexpr std::size_t area_security_offset = 138;

// One file of the database. Once read, its name is unpacked in place into a zero-terminated text.
struct header_record {
  std::array<char, header_record_size> bytes{};
  std::string_view view() const { return {bytes.data(), bytes.size()}; }
};

// The unpacked file name: the text from offset 0 up to its zero byte.
inline std::string_view header_file_name(const header_record& record) {
  const std::string_view all = record.view();
  return all.substr(0, all.find('\0'));
}
inline std::uint16_t header_downloads(const header_record& record) {
  return read_u16(record.view(), header_downloads_offset);
}
inline std::uint32_t header_upload_date(const header_record& record) {
  return read_u32(record.view(), header_uploaded_offset);
}
inline std::uint32_t header_last_download_date(const header_record& record) {
  return read_u32(record.view(), header_last_download_offset);
}
// The uploader's name as stored: its length byte is never trusted past the field.
inline std::string_view header_uploader(const header_record& record) {
  const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(record.bytes[header_uploader_offset]),
                                                   header_uploader_room);
  return record.view().substr(header_uploader_offset + 1, length);
}
inline std::uint8_t header_attributes(const header_record& record) {
  return static_cast<std::uint8_t>(record.bytes[header_attributes_offset]);
}
inline std::uint32_t header_description_pointer(const header_record& record) {
  return read_u32(record.view(), header_description_offset);
}

// Where a file's description is held: a text of at most 999 characters and its zero.
inline constexpr std::size_t description_size = 1000;
using description_buffer = std::array<char, description_size>;

struct area_record {
  std::array<char, area_record_size> bytes{};
  std::string_view view() const { return {bytes.data(), bytes.size()}; }
};
