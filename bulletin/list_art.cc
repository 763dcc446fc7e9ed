#include "bulletin/list_art.h"

#include <memory>

#include "platform/dos_path.h"

std::string art_file_path(std::string_view name, std::string_view out_path, std::string_view extension) {
  std::string path = split_directory(name).first.empty() ? std::string(out_path) : std::string();
  path += name;
  path += extension;
  return path;
}

art_reading read_art_file(host_files& files, std::string path) {
  art_reading art;
  art.path = std::move(path);
  const std::unique_ptr<input_file> file = files.open_read(art.path);
  if (!file) return art;
  constexpr std::size_t piece = 16 * 1024;
  std::string& bytes = art.bytes;
  for (;;) {
    const std::size_t before = bytes.size();
    bytes.resize(before + piece);
    const std::size_t got = file->read(bytes.data() + before, piece);
    bytes.resize(before + got);
    const std::size_t end = bytes.find('\x1A', before);
    if (end != std::string::npos) bytes.resize(end);
    if (file->failed() && end == std::string::npos) {
      art.result = art_reading::outcome::unreadable;
    } else if (bytes.size() > art_limit) {
      art.result = art_reading::outcome::too_long;
    } else if (end != std::string::npos || got < piece) {
      art.result = art_reading::outcome::read;
    } else {
      continue;
    }
    if (art.result != art_reading::outcome::read) bytes.clear();
    return art;
  }
}

list_art read_list_art(host_files& files, std::string_view name, std::string_view out_path,
                       std::string_view extension) {
  art_reading art = read_art_file(files, art_file_path(name, out_path, extension));
  if (art.result == art_reading::outcome::missing && extension != ".ASC") {
    art_reading plain = read_art_file(files, art_file_path(name, out_path, ".ASC"));
    if (plain.result == art_reading::outcome::missing) {
      return {{}, "neither " + art.path + " nor " + plain.path + " can be opened"};
    }
    art = std::move(plain);
  }
  switch (art.result) {
    case art_reading::outcome::read:
      return {std::move(art.bytes), std::nullopt};
    case art_reading::outcome::missing:
      return {{}, art.path + " cannot be opened"};
    case art_reading::outcome::unreadable:
      return {{}, art.path + " cannot be read"};
    case art_reading::outcome::too_long:
      break;
  }
  return {{}, art.path + " is over 64 KiB"};
}
