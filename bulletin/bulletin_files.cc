#include "bulletin/bulletin_files.h"

#include <memory>
#include <string>

#include "bulletin/bulletin_layout.h"
#include "platform/host.h"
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

// Removes the unfinished temporary file, also when the run is stopped on the way.
struct temporary_guard {
  host_files& files;
  std::string path;
  bool armed = true;
  ~temporary_guard() {
    if (armed) files.delete_file(path);
  }
};

}  // namespace

std::string_view bulletin_file_name(bulletin_kind kind) { return file_of(kind).name; }
std::string_view temporary_file_name(bulletin_kind kind) { return file_of(kind).temporary_name; }

void publish_bulletin(run_context& run, bulletin_kind kind) {
  const bulletin_file& file = file_of(kind);
  host_files& files = run.machine.files;
  const std::string bytes = file.writer(run);
  const std::string target = run.options.out_path + std::string(file.name);
  const std::string temporary = run.options.out_path + std::string(file.temporary_name);

  // A run stopped halfway may have left one; whatever has the name now (even a link) is ours to
  // remove, and the new file is created only where nothing stands.
  files.delete_file(temporary);
  std::unique_ptr<output_file> output = files.create(temporary, create_mode::exclusive);
  if (!output) fatal_exit(run, file.failure, run.options.out_path);
  temporary_guard guard{files, temporary};

  const bool written = output->write(bytes);
  // Closed whatever the write said, so that the file can be removed.
  const bool closed = output->close();
  output.reset();
  if (!written || !closed || !files.rename_file(temporary, target)) fatal_exit(run, file.failure, run.options.out_path);
  guard.armed = false;
}
