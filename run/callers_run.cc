#include "run/callers_run.h"

#include <string>

#include "callers/caller_tally.h"
#include "callers/user_file.h"
#include "common/console_lines.h"
#include "log/activity_log.h"
#include "run/fatal_exit.h"
#include "run/list_steps.h"
#include "run/run_context.h"

namespace {

constexpr int green = 2;

}  // namespace

void create_caller_lists(run_context& run) {
  host_console& console = run.machine.console;
  const std::string path = run.board.message_base_path + "USERS.BBS";
  show_bullet(console);
  show(console, green, "Reading user file ...");
  log_info(run.log, "Reading user file: " + path);
  caller_tally tally(run.options.callers, run.options.max_downloads);
  const user_file_reading reading =
      read_user_file(run.machine.files, path, [&tally](const user_record& record) { tally.count(record); });
  // Lists from part of the file would pass over callers without a word: none is written.
  if (reading != user_file_reading::read) {
    report_extra_failure(run, exit_code::user_file_not_read, run.board.message_base_path);
    return;
  }
  erase_line(console);
  for (const caller_kind kind : all_caller_kinds)
    if (run.options.callers.wanted(kind)) create_caller_list(run, kind, tally.top(kind));
}
