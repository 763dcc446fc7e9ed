#pragma once
// The board's user file, USERS.BBS: one record of 1,016 bytes per caller, as RemoteAccess lays
// it out, of which the callers' lists read a name, the flags and the counts.
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t user_record_size = 1016;

// Offsets within a record. Texts are length-prefixed in fields of 1 + 35 bytes; numbers are
// unsigned and little-endian.
inline constexpr std::size_t user_name_offset = 0;
inline constexpr std::size_t user_handle_offset = 266;  // the alias; empty where the caller has none
inline constexpr std::size_t user_name_room = 35;
inline constexpr std::size_t user_attribute_offset = 434;
inline constexpr std::size_t user_attribute2_offset = 435;
inline constexpr std::size_t user_messages_offset = 448;  // 16 bits
inline constexpr std::size_t user_calls_offset = 456;
inline constexpr std::size_t user_uploads_offset = 460;
inline constexpr std::size_t user_downloads_offset = 464;
inline constexpr std::size_t user_upload_kb_offset = 468;
inline constexpr std::size_t user_download_kb_offset = 472;

inline constexpr std::uint8_t user_deleted = 0x01;  // in the attribute
inline constexpr std::uint8_t user_hidden = 0x08;   // in attribute 2: left out of the user list
inline constexpr std::uint8_t user_guest = 0x40;    // in attribute 2: the guest account

// One record as the lists use it; the texts point into the record's bytes.
struct user_record {
  std::string_view name, handle;  // each at most 35 bytes, whatever the length byte claims
  std::uint8_t attribute = 0, attribute2 = 0;
  std::uint16_t messages = 0;
  std::uint32_t calls = 0, uploads = 0, downloads = 0, upload_kb = 0, download_kb = 0;
};

// The fields of one whole record (user_record_size bytes).
user_record decode_user_record(std::string_view bytes);
// False for a deleted record, a caller hidden from the user list and the guest account, whom no
// list shows.
bool listed_caller(const user_record& record);
