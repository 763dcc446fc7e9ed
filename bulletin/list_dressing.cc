#include "bulletin/list_dressing.h"

#include <memory>

#include "platform/dos_path.h"

std::string art_file_path(std::string_view name, std::string_view out_path, std::string_view extension) {
  std::string path = split_directory(name).first.empty() ? std::string(out_path) : std::string();
  path += name;
  path += extension;
  return path;
}

list_art read_list_art(host_files& files, std::string_view name, std::string_view out_path,
                       std::string_view extension) {
  using outcome = text_file_reading::outcome;
  std::string path = art_file_path(name, out_path, extension);
  text_file_reading art = read_text_file(files, path, art_limit);
  if (art.result == outcome::missing && extension != ".ASC") {
    const std::string plain_path = art_file_path(name, out_path, ".ASC");
    text_file_reading plain = read_text_file(files, plain_path, art_limit);
    if (plain.result == outcome::missing) return {{}, "neither " + path + " nor " + plain_path + " can be opened"};
    art = std::move(plain);
    path = plain_path;
  }
  switch (art.result) {
    case outcome::read:
      return {std::move(art.bytes), std::nullopt};
    case outcome::missing:
      return {{}, path + " cannot be opened"};
    case outcome::unreadable:
      return {{}, path + " cannot be read"};
    case outcome::too_long:
      break;
  }
  return {{}, path + " is over 64 KiB"};
}

void dress_list(bulletin_list& list, const list_dressing& dressing) {
  if (dressing.title) list.title = *dressing.title;
  if (dressing.notice) {
    list.notice = *dressing.notice;
    list.notice_centred = true;
  }
  list.header_art = dressing.header_art;
  list.footer_art = dressing.footer_art;
}
