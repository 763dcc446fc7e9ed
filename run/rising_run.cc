#include "run/rising_run.h"

#include <memory>
#include <string>

#include "common/console_lines.h"
#include "common/text_format.h"
#include "history/history_update.h"
#include "history/rising_window.h"
#include "log/activity_log.h"
#include "ranking/rank_table.h"
#include "ranking/word_wrap.h"
#include "run/fatal_exit.h"
#include "run/list_steps.h"
#include "run/run_context.h"

namespace {

constexpr int cyan = 3, light_red = 12;

std::string history_path(const run_context& run) { return run.system_path + "HITBO.HIS"; }

}  // namespace

void begin_rising(run_context& run, const calendar_date& today) {
  host_console& console = run.machine.console;
  run.history = std::make_unique<history_update>(run.machine.files, history_path(run), run.system_path + "$HITBO$.HIS",
                                                 today, run.options.rising_days,
                                                 run.machine.environment.usable_processors());
  history_update& history = *run.history;
  if (history.damage() != history_damage::none) {
    // The list starts afresh, as on a first run. Damage is never the end of the run; a history
    // the host cannot open or read is kept as it is, and the run ends with code 18 once every
    // list is in place.
    const std::string line =
        history.damage() == history_damage::unreadable
            ? format_text("The history file %s cannot be read: it is left as it is.", history_path(run).c_str())
            : format_text("The history file %s is damaged (%s): a new one is started.", history_path(run).c_str(),
                          std::string(damage_text(history.damage())).c_str());
    show_bullet(console);
    show(console, light_red, line + "\r\n");
    log_info(run.log, line);
  }
  show_bullet(console);
  if (const std::optional<calendar_date> compared = history.compared_date()) {
    const std::string date = history_date_text(*compared);
    show(console, cyan, "Comparing with the counts of ");
    show(console, white, date);
    show(console, cyan, " ...");
    log_info(run.log, "Comparing with the counts of " + date + " ...");
    console.write(std::string(done_mark) + "\r\n");
  } else {
    show(console, cyan, "No history yet: the list fills from tomorrow.\r\n");
    log_info(run.log, "No history yet: the list fills from tomorrow.");
  }
}

void create_rising_list(run_context& run) {
  history_update& history = *run.history;
  history.finish_scan();
  sort_rank_table(run.rising_table);
  wrap_descriptions(run.rising_table, run.options.full_descriptions);
  const std::string title = rising_title(run.options.max_downloads, run.options.rising_days, run.board.board_name);
  bulletin_list list = table_bulletin_list(run, run.rising_table, title, run.machine.clock.now());
  // The list's own notice is centred as a NOTICE= text is, and NOTICE= replaces it.
  const std::optional<std::string> notice = rising_notice(history.plan(), history.snapshots());
  if (notice && !run.dressing.notice) {
    list.notice = *notice;
    list.notice_centred = true;
  }
  for (const bulletin_kind kind : all_bulletin_kinds)
    if (encoding_wanted(run, kind)) create_list_file(run, list, kind, "HITRISE");
}

void write_history(run_context& run) {
  host_console& console = run.machine.console;
  const std::string path = history_path(run);
  log_info(run.log, show_file_step(console, "Writing", "history", path));
  const bool written = run.history->put_in_place(run.machine.clock);
  const bool in_place = run.history->written_in_place();
  run.history.reset();
  if (!written) {
    report_extra_failure(run, exit_code::history_not_written, run.system_path);
    return;
  }
  console.write(std::string(done_mark) + "\r\n");
  if (in_place) report_written_in_place(run, path);
}

