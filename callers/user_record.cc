#include "callers/user_record.h"

#include <algorithm>

#include "common/little_endian.h"

namespace {

std::string_view prefixed_text(std::string_view bytes, std::size_t offset) {
  const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(bytes[offset]), user_name_room);
  return bytes.substr(offset + 1, length);
}

}  // namespace

user_record decode_user_record(std::string_view bytes) {
  user_record record;
  record.name = prefixed_text(bytes, user_name_offset);
  record.handle = prefixed_text(bytes, user_handle_offset);
  record.attribute = static_cast<std::uint8_t>(bytes[user_attribute_offset]);
  record.attribute2 = static_cast<std::uint8_t>(bytes[user_attribute2_offset]);
  record.messages = read_u16(bytes, user_messages_offset);
  record.calls = read_u32(bytes, user_calls_offset);
  record.uploads = read_u32(bytes, user_uploads_offset);
  record.downloads = read_u32(bytes, user_downloads_offset);
  record.upload_kb = read_u32(bytes, user_upload_kb_offset);
  record.download_kb = read_u32(bytes, user_download_kb_offset);
  return record;
}

bool listed_caller(const user_record& record) {
  return !(record.attribute & user_deleted) && !(record.attribute2 & (user_hidden | user_guest));
}
