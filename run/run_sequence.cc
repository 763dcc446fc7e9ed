#include "run/run_sequence.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_layout.h"
#include "bulletin/bulletin_files.h"
#include "bulletin/list_dressing.h"
#include "common/calendar.h"
#include "common/console_lines.h"
#include "common/text_format.h"
#include "history/rising_sink.h"
#include "lists/list_sink.h"
#include "lists/uploader_tally.h"
#include "log/activity_log.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "radata/configuration.h"
#include "radata/file_scan.h"
#include "ranking/rank_table.h"
#include "ranking/word_wrap.h"
#include "run/callers_run.h"
#include "run/fatal_exit.h"
#include "run/held_console.h"
#include "run/list_steps.h"
#include "run/multitasker.h"
#include "run/rising_run.h"
#include "run/run_context.h"
#include "run/switches.h"
#include "run/web_steps.h"

namespace {

constexpr int cyan = 3, light_grey = 7, light_cyan = 11, yellow = 14;

constexpr std::string_view banner_notice = "Ranks the files your callers download most, in every file area.  ";
static_assert(banner_notice.size() == 65);

// Step 5: the help words are recognised before RA is looked at only while RA is missing.
bool asks_for_help(std::string_view argument) {
  return argument == "?" || equal_folded(argument, "/h") || argument == "/?";
}

void show_suppressed(run_context& run, const char* kind, const char* log_text) {
  host_console& console = run.machine.console;
  show_bullet(console);
  show(console, light_grey, "The ");
  show(console, yellow, kind);
  show(console, light_grey, "file will not be created.\r\n");
  log_info(run.log, log_text);
}

// One settings line: the label, the value in light cyan, and the rest of the sentence.
void show_setting(run_context& run, std::string_view label, std::string_view value, std::string_view rest = {}) {
  host_console& console = run.machine.console;
  show_bullet(console);
  show(console, light_grey, label);
  if (rest.empty()) {
    show(console, light_cyan, std::string(value) + "\r\n");
    console.set_color(light_grey);
  } else {
    show(console, light_cyan, value);
    show(console, light_grey, std::string(rest) + "\r\n");
  }
  log_info(run.log, std::string(label) + std::string(value) + std::string(rest));
}

void show_days_setting(run_context& run, std::string_view taken, std::uint16_t days) {
  const std::string files = "Only files " + std::string(taken);
  if (days == 0)
    show_setting(run, files + " ", "today", ".");
  else
    show_setting(run, files + " in the last ", std::to_string(days), days == 1 ? " day." : " days.");
}

std::string joined(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& value : values) text += (text.empty() ? "" : ",") + value;
  return text;
}

// The switches that choose and dress the lists, each in force on a line of its own.
void show_list_settings(run_context& run) {
  const run_options& options = run.options;
  if (!options.skip_values.empty()) show_setting(run, "Skipping file areas: ", joined(options.skip_values));
  if (!options.exclude_values.empty()) show_setting(run, "Leaving out files: ", joined(options.exclude_values));
  if (options.selection.uploaded_within) show_days_setting(run, "uploaded", *options.selection.uploaded_within);
  if (options.selection.downloaded_within) show_days_setting(run, "downloaded", *options.selection.downloaded_within);
  if (options.list_title) show_setting(run, "Title of the lists: ", *options.list_title);
  if (options.list_notice) show_setting(run, "Notice of the lists: ", *options.list_notice);
  if (options.header_art) show_setting(run, "Art above the lists: ", cp437_shown_from_utf8(options.header_art->name));
  if (options.footer_art) show_setting(run, "Art below the lists: ", cp437_shown_from_utf8(options.footer_art->name));
  if (!options.hide_values.empty()) show_setting(run, "Leaving out callers: ", joined(options.hide_values));
}

// TITLE=, NOTICE= and the art of HEADER= and FOOTER= for each encoding that is written; an art
// file that cannot be used ends the run before any list is written.
void read_list_dressing(run_context& run) {
  list_dressing& dressing = run.dressing;
  dressing.title = run.options.list_title;
  dressing.notice = run.options.list_notice;
  const auto read = [&](const std::optional<art_switch>& art, std::array<std::string, 3>& bytes) {
    if (!art) return;
    for (const bulletin_kind kind : all_bulletin_kinds) {
      if (!encoding_wanted(run, kind)) continue;
      list_art found = read_list_art(run.machine.files, art->name, run.options.out_path, list_file_name("", kind));
      if (found.fault) refuse_switch(art->argument, *found.fault);
      bytes[static_cast<std::size_t>(kind)] = std::move(found.bytes);
    }
  };
  read(run.options.header_art, dressing.header_art);
  read(run.options.footer_art, dressing.footer_art);
}

void show_switch_summary(run_context& run) {
  host_console& console = run.machine.console;
  if (run.options.log_enabled) {
    log_info(run.log, "Path to headers: " + run.board.header_path);
    log_info(run.log, "Path to descriptions: " + run.board.description_path);
    log_info(run.log, "Output path: " + run.options.out_path);
    show_bullet(console);
    show(console, light_grey, "Maximum downloads: ");
    show(console, light_cyan, format_text("%d\r\n", run.options.max_downloads));
    console.set_color(light_grey);
    log_info(run.log, format_text("Maximum downloads: %d", run.options.max_downloads));
  }
  if (run.options.no_ascii) show_suppressed(run, "ASCII ", "The ASCII file will not be created.");
  if (run.options.no_ansi) show_suppressed(run, "ANSI ", "The ANSI file will not be created.");
  if (run.options.no_avatar) show_suppressed(run, "AVATAR ", "The AVATAR file will not be created.");
  show_bullet(console);
  console.set_color(light_grey);
  if (run.options.full_descriptions) {
    console.write("Using full descriptions.\r\n");
    log_info(run.log, "Using full descriptions.");
  } else {
    console.write("Using one-line descriptions.\r\n");
    log_info(run.log, "Using one-line descriptions.");
  }
  show_list_settings(run);
  show_list_switches(run);
}

// The directories the lists and their pages are written into, with every other directory added
// to the run's locks; a lock file that cannot be made there ends the run as the first file
// written there would. A run that writes no list writes nothing there.
void lock_directories(run_context& run) {
  const auto first = std::find_if(std::begin(all_bulletin_kinds), std::end(all_bulletin_kinds),
                                  [&](bulletin_kind kind) { return encoding_wanted(run, kind); });
  if (first != std::end(all_bulletin_kinds)) {
    run.locks.add(run.options.out_path, creation_failure(*first));
    if (run.options.web_path) run.locks.add(*run.options.web_path, exit_code::web_page_not_created);
  }
  run.locks.lock_added();
}

void sort_with_progress(run_context& run) {
  host_console& console = run.machine.console;
  show_bullet(console);
  show(console, cyan, "Sorting ");
  show(console, white, format_text("%d ", run.table.count));
  show(console, cyan, "files ...");
  log_info(run.log, format_text("Sorting %d files ...", run.table.count));
  sort_rank_table(run.table);
  console.write(std::string(done_mark) + "\r\n\n");
}

void wrap_with_progress(run_context& run) {
  host_console& console = run.machine.console;
  show_bullet(console);
  show(console, cyan, "Word-wrapping descriptions ...");
  log_info(run.log, "Word-wrapping descriptions ...");
  wrap_descriptions(run.table, run.options.full_descriptions);
  console.write(std::string(done_mark) + "\r\n\n");
}

}  // namespace

void show_banner(run_context& run) {
  host_console& console = run.machine.console;
  show(console, white, "\xda" + std::string(77, '\xc4') + "\xbf\r\n");
  show(console, white, "\xb3");
  show(console, light_cyan, "    \xb0\xb1\xb2");
  show(console, yellow, " Hitboard " + std::string(program_version));
  show(console, white, ":  Best downloads counter for RemoteAccess 2.xx ");
  show(console, light_cyan, "\xb2\xb1\xb0   ");
  show(console, white, "  \xb3\r\n");
  show(console, white, "\xb3");
  show(console, light_grey, "      " + std::string(banner_notice));
  show(console, white, "      \xb3\r\n");
  show(console, white, "\xd4" + std::string(77, '\xcd') + "\xbe\r\n\n");
  console.set_color(light_grey);
}

bulletin_list ranked_bulletin_list(const run_context& run, const date_time& today) {
  return table_bulletin_list(run, run.table, title_text(run.options.max_downloads, run.board.board_name), today);
}

namespace {

void run_steps(run_context& run, const std::vector<std::string>& arguments) {
  host_console& console = run.machine.console;

  // Start: the screen, the banner and the host.
  console.clear_window();
  run.screen_height = console.rows();
  console.set_color(white);
  show_banner(run);
  console.write("\r\n");
  detect_multitasker(run);
  console.write("\r\n");

  const std::optional<std::string> ra = run.machine.environment.get("RA");
  if (!ra) {
    if (!arguments.empty() && asks_for_help(arguments.front())) fatal_exit(run, exit_code::help);
    fatal_exit(run, exit_code::ra_not_set);
  }
  run.system_path = *ra;
  complete_directory(run.system_path);
  run.options.language_file = run.system_path + "ENGLISH.RAL";
  parse_switches(run, arguments);
  run.locks.set_wait_seconds(run.options.wait_seconds);
  // The system directory is the run's own before anything is written there.
  if (run.options.log_enabled || run.options.rising_days > 0)
    run.locks.lock_now(run.system_path, exit_code::log_not_opened);

  if (run.options.log_enabled) {
    if (run.options.trim_requested) run.log.trim_days = run.options.trim_days;
    log_open(run.log, run.system_path + "HITBO.LOG");
  }

  // The board's settings and the directories they lead to.
  read_configuration(run.machine, run.system_path, run.board, run.options.out_given ? nullptr : &run.options.out_path,
                     run.options.callers.any());
  if (run.options.enter_prompt) read_language_prompt(run.machine, run.options.language_file, run.board);
  build_data_paths(run.board, run.options.out_path);
  open_files_ra(run.machine.files, run.system_path, run.scan);
  // RemoteAccess keeps its minor version hex-coded: 0x0250 is 2.50.
  log_info(run.log, format_text("RemoteAccess version %d.%02X detected.", run.board.config_version >> 8,
                            run.board.config_version & 0xFFu));
  check_config_version(run.board);
  show_switch_summary(run);
  scan_settings scan = scan_settings_of(run.board, run.options.list_security, run.options.full_descriptions);
  check_directories(run.machine.files, scan, run.options.out_path);
  read_list_dressing(run);
  lock_directories(run);
  // The day the lists show, from which NEW= and ACTIVE= count back.
  const date_time now = run.machine.clock.now();
  const calendar_date today{static_cast<std::uint16_t>(now.year), static_cast<std::uint16_t>(now.month),
                            static_cast<std::uint16_t>(now.day)};
  scan.selection = run.options.selection;
  scan.selection.today = date_to_day_number(today);
  if (run.options.rising_days > 0) begin_rising(run, today);

  // The ranking, and each area's list as its area is done.
  rank_table_sink ranked(run.table, run.options.max_downloads);
  uploader_tally uploaders;
  area_list_maker make_area_list;
  std::optional<area_list_writer> area_lists;
  if (run.options.area_lists) {
    area_lists.emplace(run);
    make_area_list = [&area_lists](int area, std::string_view name, rank_table& table) {
      area_lists->write(area, name, table);
    };
  }
  list_sink lists(ranked, run.options.max_downloads, make_area_list,
                  run.options.uploader_list ? &uploaders : nullptr);
  const bool more_lists = run.options.area_lists || run.options.uploader_list;
  scan_sink& sink = more_lists ? static_cast<scan_sink&>(lists) : ranked;
  // The names the lists' directory holds are read beside the scan, for the first list written there.
  run.machine.files.list_ahead(run.options.out_path);
  try {
    if (run.history) {
      rising_sink rising(sink, *run.history, run.rising_table, run.options.max_downloads);
      scan_file_areas(run.machine, scan, run.scan, run.log, rising);
    } else {
      scan_file_areas(run.machine, scan, run.scan, run.log, sink);
    }
  } catch (const step_failure&) {
    // The area lists finished before the failure go in place, as they would have one by one; one
    // of them that cannot is the run's failure, being the earlier.
    if (area_lists) area_lists->settle();
    throw;
  }
  if (area_lists) {
    area_lists->settle();
    area_lists.reset();
  }
  sort_with_progress(run);
  wrap_with_progress(run);

  // The bulletins, each closed before the next is begun, then the uploaders' list.
  for (const bulletin_kind kind : all_bulletin_kinds)
    if (encoding_wanted(run, kind)) create_list_file(run, ranked_bulletin_list(run, run.machine.clock.now()), kind, "HITBO");
  if (run.options.uploader_list) create_uploader_list(run, uploaders);
  if (run.history) create_rising_list(run);

  // The extras: each failure is reported where it occurs, and the run goes on with the next.
  if (run.options.callers.any()) create_caller_lists(run);
  if (run.history) write_history(run);
  // Last, once every list is in place: the web pages of WEB=.
  write_web_pages(run);

  if (run.options.log_enabled) log_close(run.log);
  // An extra that failed was reported where it did; the run ends with the first one's code.
  if (run.extra_failure) throw run_stopped{*run.extra_failure};
}

}  // namespace

void run_sequence(run_context& run, const std::vector<std::string>& arguments) {
  try {
    run_steps(run, arguments);
  } catch (const step_failure& failure) {
    fatal_exit(run, failure);
  }
}

int run_program(host machine, const std::vector<std::string>& arguments) {
  // The rank table is large: keep the run's state off the stack.
  held_console console(machine.console);
  auto run = std::make_unique<run_context>(host{machine.files, console, machine.clock, machine.environment});
  run->console_hold = &console;
  try {
    run_sequence(*run, arguments);
  } catch (const run_stopped& stop) {
    return static_cast<int>(stop.code);
  }
  return 0;
}
