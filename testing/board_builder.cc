#include "testing/board_builder.h"

#include <fstream>
#include <stdexcept>

#include "callers/user_record.h"
#include "platform/dos_path.h"
#include "platform/fake_host.h"
#include "radata/board_records.h"
#include "testing/record_bytes.h"

namespace {

constexpr std::size_t config_size = 3200;
constexpr int language_entries = 260;

// The locator that a language file stores for a byte position: the reader takes the locator less
// its own high byte.
std::uint16_t locator_for(std::size_t position) {
  std::size_t locator = position;
  while (locator - locator / 256 < position) ++locator;
  return static_cast<std::uint16_t>(locator);
}

}  // namespace

board_builder& board_builder::system_path(std::string path) { system_path_ = std::move(path); return *this; }
board_builder& board_builder::config_version(std::uint16_t version) { config_version_ = version; return *this; }
board_builder& board_builder::board_name(std::string name) { board_name_ = std::move(name); return *this; }
board_builder& board_builder::prompt_color(std::uint16_t color) { prompt_color_ = color; return *this; }
board_builder& board_builder::file_base(std::string path) { file_base_ = std::move(path); return *this; }
board_builder& board_builder::default_out(std::string path) { default_out_ = std::move(path); return *this; }
board_builder& board_builder::message_base(std::string path) { message_base_ = std::move(path); return *this; }
board_builder& board_builder::caller(board_caller entry) { callers_.push_back(std::move(entry)); return *this; }

std::string user_record_bytes(const board_caller& caller) {
  return record_bytes(user_record_size)
      .prefixed(user_name_offset, caller.name)
      .prefixed(user_handle_offset, caller.handle)
      .u8(user_attribute_offset, caller.attribute)
      .u8(user_attribute2_offset, caller.attribute2)
      .u16(user_messages_offset, caller.messages)
      .u32(user_calls_offset, caller.calls)
      .u32(user_uploads_offset, caller.uploads)
      .u32(user_downloads_offset, caller.downloads)
      .u32(user_upload_kb_offset, caller.upload_kb)
      .u32(user_download_kb_offset, caller.download_kb)
      .bytes();
}

std::string board_builder::users_bytes() const {
  std::string all;
  for (const board_caller& c : callers_) all += user_record_bytes(c);
  return all;
}

board_builder& board_builder::language_prompt(std::string text, std::uint8_t color) {
  prompt_ = std::make_pair(std::move(text), color);
  return *this;
}

board_builder& board_builder::no_language_file() {
  prompt_.reset();
  return *this;
}

board_builder& board_builder::language_entry_count(std::uint16_t count) {
  language_entry_count_ = count;
  return *this;
}

board_builder& board_builder::area(int number, std::string name, std::uint16_t list_security) {
  areas_.push_back({number, static_cast<std::uint16_t>(number), std::move(name), list_security});
  return *this;
}

board_builder& board_builder::area_numbers(bool in_use) {
  area_numbers_ = in_use;
  return *this;
}

board_builder& board_builder::area_record_at(int position, std::uint16_t area_number, std::string name,
                                             std::uint16_t list_security) {
  areas_.push_back({position, area_number, std::move(name), list_security});
  return *this;
}

board_builder& board_builder::file(int area, std::string name, std::uint16_t downloads, std::string description,
                                   std::uint8_t attributes) {
  files_[area].push_back({std::move(name), downloads, std::move(description), attributes, 0, 0, {}});
  last_file_area_ = area;
  return *this;
}

std::uint32_t dos_date_stamp(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute) {
  return ((year - 1980u) << 25) | (month << 21) | (day << 16) | (hour << 11) | (minute << 5);
}

board_builder& board_builder::file_dates(std::uint32_t uploaded, std::uint32_t last_downloaded) {
  file_entry& last = files_.at(last_file_area_).back();
  last.uploaded = uploaded;
  last.last_downloaded = last_downloaded;
  return *this;
}

board_builder& board_builder::uploader(std::string name) {
  files_.at(last_file_area_).back().uploader = std::move(name);
  return *this;
}

board_builder& board_builder::empty_area_files(int area) {
  files_[area];
  return *this;
}

board_builder& board_builder::extra_file(std::string path, std::string bytes) {
  extra_.push_back({std::move(path), std::move(bytes)});
  return *this;
}

std::string board_builder::config_bytes() const {
  return record_bytes(config_size)
      .u16(0, config_version_)
      .prefixed(812, default_out_)
      .prefixed(995, message_base_)
      .prefixed(1258, board_name_)
      .u16(2586, prompt_color_)
      .prefixed(3089, file_base_)
      .bytes();
}

std::string board_builder::language_bytes() const {
  if (!prompt_) return {};
  const std::size_t data_start = 2 + 2 * language_entries;
  const std::string& text = prompt_->first;
  const std::size_t prompt_at = data_start;
  const std::size_t next_at = prompt_at + 1 + text.size();
  record_bytes bytes(next_at + 2);
  bytes.u16(0, language_entries);
  for (int n = 1; n <= language_entries; ++n) {
    const std::size_t position = n < 259 ? prompt_at : next_at + (n > 259 ? 1 : 0);
    bytes.u16(2 * static_cast<std::size_t>(n), locator_for(position));
  }
  bytes.u8(prompt_at, prompt_->second).raw(prompt_at + 1, text);
  if (language_entry_count_) bytes.u16(0, *language_entry_count_);
  return bytes.bytes();
}

std::string board_builder::files_ra_bytes() const {
  int last = 0;
  for (const area_entry& a : areas_) last = std::max(last, a.position);
  std::string all(static_cast<std::size_t>(last) * area_record_size, '\0');
  for (const area_entry& a : areas_) {
    const std::string record = record_bytes(area_record_size)
                                   .u16(area_number_offset, area_numbers_ ? a.number : 0)
                                   .prefixed(area_name_offset, a.name)
                                   .u16(area_security_offset, a.security)
                                   .bytes();
    all.replace(static_cast<std::size_t>(a.position - 1) * area_record_size, area_record_size, record);
  }
  return all;
}

std::string board_builder::header_file_path(int area) const {
  return file_base_ + "HDR\\FDB" + std::to_string(area) + ".HDR";
}

std::string board_builder::description_file_path(int area) const {
  return file_base_ + "TXT\\FDB" + std::to_string(area) + ".TXT";
}

std::vector<board_file> board_builder::files() const {
  std::vector<board_file> all;
  all.push_back({system_path_ + "CONFIG.RA", config_bytes()});
  if (prompt_) all.push_back({system_path_ + "ENGLISH.RAL", language_bytes()});
  all.push_back({system_path_ + "FILES.RA", files_ra_bytes()});
  for (const auto& [area, entries] : files_) {
    std::string headers, descriptions;
    for (const file_entry& f : entries) {
      headers += record_bytes(header_record_size)
                     .prefixed(header_name_offset, f.name)
                     .prefixed(header_uploader_offset, f.uploader)
                     .u16(header_downloads_offset, f.downloads)
                     .u32(header_uploaded_offset, f.uploaded)
                     .u32(header_last_download_offset, f.last_downloaded)
                     .u8(header_attributes_offset, f.attributes)
                     .u32(header_description_offset, static_cast<std::uint32_t>(descriptions.size()))
                     .bytes();
      descriptions += f.description;
      descriptions += '\0';
    }
    all.push_back({header_file_path(area), headers});
    all.push_back({description_file_path(area), descriptions});
  }
  if (!callers_.empty()) all.push_back({users_path(), users_bytes()});
  for (const board_file& f : extra_) all.push_back(f);
  return all;
}

std::vector<std::string> board_builder::directories() const {
  std::vector<std::string> all = {system_path_, file_base_ + "HDR\\", file_base_ + "TXT\\", default_out_};
  if (!callers_.empty()) all.push_back(message_base_);
  return all;
}

void board_builder::write_to(fake_files& fake) const {
  for (const std::string& directory : directories()) fake.add_directory(directory);
  for (const board_file& f : files()) fake.add_file(f.path, f.bytes);
}

std::filesystem::path board_builder::host_path(const std::filesystem::path& root, const std::string& dos_path) {
  const dos_path_parts parts = split_dos_path(dos_path);
  std::filesystem::path where = root;
  if (parts.drive) where /= std::string(1, *parts.drive);
  for (const std::string& component : parts.components) where /= component;
  return where;
}

void board_builder::write_to_directory(const std::filesystem::path& root) const {
  for (const std::string& directory : directories()) std::filesystem::create_directories(host_path(root, directory));
  for (const board_file& f : files()) {
    const std::filesystem::path where = host_path(root, f.path);
    std::filesystem::create_directories(where.parent_path());
    std::ofstream out(where, std::ios::binary | std::ios::trunc);
    out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + where.string());
  }
}
