#include "bulletin/bulletin_files.h"

#include <memory>
#include <string>

#include "bulletin/bulletin_layout.h"
#include "common/exit_codes.h"
#include "platform/dos_path.h"
#include "platform/host.h"
#include "platform/temporary_file.h"

namespace {

struct bulletin_file {
  std::string_view name;
  std::string_view temporary_name;
  exit_code failure;
  std::string (*writer)(const bulletin_list&, const row_cells&);
};

const bulletin_file& file_of(bulletin_kind kind) {
  static const bulletin_file files[] = {
      {"HITBO.ASC", "$HITBO$.ASC", exit_code::ascii_not_created, write_ascii_bulletin},
      {"HITBO.ANS", "$HITBO$.ANS", exit_code::ansi_not_created, write_ansi_bulletin},
      {"HITBO.AVT", "$HITBO$.AVT", exit_code::avatar_not_created, write_avatar_bulletin},
  };
  return files[static_cast<int>(kind)];
}

}  // namespace

std::string_view bulletin_file_name(bulletin_kind kind) { return file_of(kind).name; }
std::string_view temporary_file_name(bulletin_kind kind) { return file_of(kind).temporary_name; }
exit_code creation_failure(bulletin_kind kind) { return file_of(kind).failure; }

std::string list_file_name(std::string_view stem, bulletin_kind kind) {
  const std::string_view name = file_of(kind).name;
  return std::string(stem) + std::string(name.substr(name.rfind('.')));
}

std::string bulletin_bytes(const bulletin_list& list, bulletin_kind kind) {
  return file_of(kind).writer(list, row_cells_of(list));
}

std::string bulletin_bytes(const bulletin_list& list, bulletin_kind kind, const row_cells& cells) {
  return file_of(kind).writer(list, cells);
}

bool publish_bulletin(host_files& files, host_clock& clock, const bulletin_list& list, bulletin_kind kind,
                      std::string_view target_path) {
  const bulletin_file& file = file_of(kind);
  const std::string bytes = file.writer(list, row_cells_of(list));
  const std::string directory(split_directory(target_path).first);

  temporary_file temporary(files, directory + std::string(file.temporary_name));
  if (!temporary.created()) fail_step(file.failure, target_path);
  if (!temporary.output().write(bytes) || !temporary.put_in_place(target_path, clock))
    fail_step(file.failure, target_path);
  return temporary.written_in_place();
}
