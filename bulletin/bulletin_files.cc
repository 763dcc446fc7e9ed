#include "bulletin/bulletin_files.h"

#include <memory>
#include <string>

#include "bulletin/bulletin_layout.h"
#include "platform/host.h"
#include "platform/temporary_file.h"
#include "run/fatal_exit.h"
#include "run/run_context.h"

namespace {

struct bulletin_file {
  std::string_view name;
  std::string_view temporary_name;
  exit_code failure;
  std::string (*writer)(const run_context&);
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

void publish_bulletin(run_context& run, bulletin_kind kind) {
  const bulletin_file& file = file_of(kind);
  host_files& files = run.machine.files;
  const std::string bytes = file.writer(run);
  const std::string target = run.options.out_path + std::string(file.name);

  temporary_file temporary(files, run.options.out_path + std::string(file.temporary_name));
  if (!temporary.created()) fatal_exit(run, file.failure, run.options.out_path);
  if (!temporary.output().write(bytes) || !temporary.put_in_place(target))
    fatal_exit(run, file.failure, run.options.out_path);
}
