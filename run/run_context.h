#pragma once
// Everything one run holds, from start to exit.
#include <memory>
#include <optional>
#include <string>

#include "bulletin/list_dressing.h"
#include "common/exit_codes.h"
#include "common/settings.h"
#include "history/history_update.h"
#include "lock/directory_locks.h"
#include "log/activity_log.h"
#include "platform/host.h"
#include "radata/file_scan.h"
#include "ranking/rank_table.h"
#include "run/multitasker.h"
#include "web/web_site.h"

class held_console;

struct run_context {
  explicit run_context(host machine_host) : machine(machine_host), log(machine_host), locks(machine_host, log) {}
  host machine;
  run_options options;
  board_settings board;
  std::string system_path;  // RA with its backslash
  int screen_height = 25;
  multitasker_state multitasker;
  log_stream log;
  // HITBO.LCK held in each directory the run writes; see lock/directory_locks.h to add one.
  directory_locks locks;
  file_scan_state scan;
  rank_table table;
  // TITLE=, NOTICE= and the art of HEADER= and FOOTER=, for every list the run writes.
  list_dressing dressing;
  // RISING=: the history merged during the scan, and the table of the window's downloads.
  std::unique_ptr<history_update> history;
  rank_table rising_table;
  // The first of the extras' failures (report_extra_failure): the run's exit status once its
  // last step is done.
  std::optional<exit_code> extra_failure;
  // WEB=: the page of each list written, put on the site at the end of the run.
  std::vector<web_page_source> web_pages;
  // The console the run writes to, where it may be held for a while (the area lists' batches);
  // null where the run writes straight to its host's console.
  held_console* console_hold = nullptr;
};
