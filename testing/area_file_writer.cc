#include "testing/area_file_writer.h"

#include <stdexcept>

#include "radata/board_records.h"
#include "testing/board_builder.h"
#include "testing/record_bytes.h"

namespace {

std::ofstream create_file(const std::filesystem::path& where) {
  std::filesystem::create_directories(where.parent_path());
  std::ofstream out(where, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create " + where.string());
  return out;
}

}  // namespace

area_file_writer::area_file_writer(const board_builder& board, const std::filesystem::path& root, int area)
    : header_path_(board_builder::host_path(root, board.header_file_path(area))),
      description_path_(board_builder::host_path(root, board.description_file_path(area))),
      headers_(create_file(header_path_)),
      descriptions_(create_file(description_path_)) {}

void area_file_writer::file(std::string_view name, std::uint16_t downloads, std::string_view description,
                            std::uint8_t attributes, std::string_view uploader) {
  const std::string record = record_bytes(header_record_size)
                                 .prefixed(header_name_offset, name)
                                 .prefixed(header_uploader_offset, uploader)
                                 .u16(header_downloads_offset, downloads)
                                 .u8(header_attributes_offset, attributes)
                                 .u32(header_description_offset, static_cast<std::uint32_t>(description_size_))
                                 .bytes();
  headers_.write(record.data(), static_cast<std::streamsize>(record.size()));
  descriptions_.write(description.data(), static_cast<std::streamsize>(description.size()));
  descriptions_.put('\0');
  description_size_ += description.size() + 1;
}

void area_file_writer::close() {
  headers_.close();
  if (!headers_) throw std::runtime_error("cannot write " + header_path_.string());
  descriptions_.close();
  if (!descriptions_) throw std::runtime_error("cannot write " + description_path_.string());
}
