#include "run/run_sequence.h"

#include <memory>
#include <string>

#include "bulletin/bulletin_colors.h"
#include "bulletin/bulletin_files.h"
#include "common/console_lines.h"
#include "common/text_format.h"
#include "log/activity_log.h"
#include "platform/dos_path.h"
#include "radata/configuration.h"
#include "radata/file_scan.h"
#include "ranking/rank_table.h"
#include "ranking/word_wrap.h"
#include "run/fatal_exit.h"
#include "run/multitasker.h"
#include "run/rising_run.h"
#include "run/run_context.h"
#include "run/switches.h"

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
  log_info(run, log_text);
}

void show_switch_summary(run_context& run) {
  host_console& console = run.machine.console;
  if (run.options.log_enabled) {
    log_info(run, "Path to headers: " + run.board.header_path);
    log_info(run, "Path to descriptions: " + run.board.description_path);
    log_info(run, "Output path: " + run.options.out_path);
    show_bullet(console);
    show(console, light_grey, "Maximum downloads: ");
    show(console, light_cyan, format_text("%d\r\n", run.options.max_downloads));
    console.set_color(light_grey);
    log_info(run, format_text("Maximum downloads: %d", run.options.max_downloads));
  }
  if (run.options.no_ascii) show_suppressed(run, "ASCII ", "The ASCII file will not be created.");
  if (run.options.no_ansi) show_suppressed(run, "ANSI ", "The ANSI file will not be created.");
  if (run.options.no_avatar) show_suppressed(run, "AVATAR ", "The AVATAR file will not be created.");
  show_bullet(console);
  console.set_color(light_grey);
  if (run.options.full_descriptions) {
    console.write("Using full descriptions.\r\n");
    log_info(run, "Using full descriptions.");
  } else {
    console.write("Using one-line descriptions.\r\n");
    log_info(run, "Using one-line descriptions.");
  }
}

void sort_with_progress(run_context& run) {
  host_console& console = run.machine.console;
  show_bullet(console);
  show(console, cyan, "Sorting ");
  show(console, white, format_text("%d ", run.table.count));
  show(console, cyan, "files ...");
  log_info(run, format_text("Sorting %d files ...", run.table.count));
  sort_rank_table(run.table);
  console.write(std::string(done_mark) + "\r\n\n");
}

void wrap_with_progress(run_context& run) {
  host_console& console = run.machine.console;
  show_bullet(console);
  show(console, cyan, "Word-wrapping descriptions ...");
  log_info(run, "Word-wrapping descriptions ...");
  wrap_descriptions(run);
  console.write(std::string(done_mark) + "\r\n\n");
}

struct bulletin_step {
  bulletin_kind kind;
  const char* label;      // "ASCII "
  const char* file_name;  // "HITBO.ASC"
  const char* log_label;  // "ASCII"
};

void create_bulletin(run_context& run, const bulletin_step& step) {
  host_console& console = run.machine.console;
  show_bullet(console);
  show(console, cyan, "Creating ");
  show(console, white, step.label);
  show(console, cyan, "file: ");
  show(console, white, run.options.out_path + step.file_name);
  show(console, cyan, " ...");
  run.working_path = run.options.out_path + step.file_name;
  log_info(run, format_text("Creating %s file: %s ...", step.log_label, run.working_path.c_str()));
  if (step.kind != bulletin_kind::ascii) select_bulletin_colors(run);
  publish_bulletin(run, step.kind);
  console.write(std::string(done_mark) + "\r\n");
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

void run_sequence(run_context& run, const std::vector<std::string>& arguments) {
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

  if (run.options.log_enabled) log_open(run, run.system_path + "HITBO.LOG");

  // The board's settings and the directories they lead to.
  read_configuration(run);
  if (run.options.enter_prompt) read_language_prompt(run);
  build_data_paths(run);
  open_files_ra(run);
  // RemoteAccess keeps its minor version hex-coded: 0x0250 is 2.50.
  log_info(run, format_text("RemoteAccess version %d.%02X detected.", run.board.config_version >> 8,
                            run.board.config_version & 0xFFu));
  check_config_version(run);
  show_switch_summary(run);
  check_directories(run);
  if (run.options.rising_days > 0) begin_rising(run);

  // The ranking.
  scan_file_areas(run);
  sort_with_progress(run);
  wrap_with_progress(run);

  // The bulletins, each closed before the next is begun.
  if (!run.options.no_ascii) create_bulletin(run, {bulletin_kind::ascii, "ASCII ", "HITBO.ASC", "ASCII"});
  if (!run.options.no_ansi) create_bulletin(run, {bulletin_kind::ansi, "ANSI ", "HITBO.ANS", "ANSI"});
  if (!run.options.no_avatar) create_bulletin(run, {bulletin_kind::avatar, "AVATAR ", "HITBO.AVT", "AVATAR"});
  if (run.options.rising_days > 0) finish_rising(run);

  if (run.options.log_enabled) log_close(run);
}

int run_program(host machine, const std::vector<std::string>& arguments) {
  // The rank table is large: keep the run's state off the stack.
  auto run = std::make_unique<run_context>(machine);
  try {
    run_sequence(*run, arguments);
  } catch (const run_stopped& stop) {
    return static_cast<int>(stop.code);
  }
  return 0;
}
