#include "callers/user_file.h"

#include <memory>
#include <string>

namespace {

constexpr std::size_t records_per_read = 256;

}  // namespace

user_file_reading read_user_file(host_files& files, std::string_view path,
                                 const std::function<void(const user_record&)>& take) {
  const std::unique_ptr<input_file> file = files.open_read(path);
  if (!file) return user_file_reading::not_opened;
  std::string block(records_per_read * user_record_size, '\0');
  for (;;) {
    const std::size_t got = file->read(block.data(), block.size());
    if (file->failed()) return user_file_reading::read_failed;
    // A read gives fewer bytes than asked only at the end, so a part record there is the file's
    // short last one.
    for (std::size_t at = 0; at + user_record_size <= got; at += user_record_size)
      take(decode_user_record(std::string_view(block).substr(at, user_record_size)));
    if (got < block.size()) return user_file_reading::read;
  }
}
