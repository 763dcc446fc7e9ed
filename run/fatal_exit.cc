#include "run/fatal_exit.h"

#include <string>

#include "common/console_lines.h"
#include "log/activity_log.h"
#include "run/help_screen.h"
#include "run/run_context.h"

namespace {

constexpr int light_red = 12;

struct message {
  exit_code code;
  const char* before;  // the text before %s, or all of it
  const char* after;   // the text after %s; null when the message has no %s
};

constexpr message messages[] = {
    {exit_code::ra_not_set, "You must set the RA environment variable before you run this program.", nullptr},
    {exit_code::config_not_opened, "The config file (", "CONFIG.RA) could not be opened!"},
    {exit_code::wrong_version, "This program is designed to work with RemoteAccess version 2.xx.", nullptr},
    {exit_code::input_not_opened, "Error opening input file (", ").  Aborting..."},
    {exit_code::ansi_not_created, "The output file ", " could not be created."},
    {exit_code::ascii_not_created, "The output file ", " could not be created."},
    {exit_code::avatar_not_created, "The output file ", " could not be created."},
    {exit_code::header_path_invalid, "Invalid directory!  (", ")"},
    {exit_code::description_path_invalid, "Invalid directory!  (", ")"},
    {exit_code::out_path_invalid, "Invalid output directory!  (", ")"},
    {exit_code::files_ra_not_opened, "The file ", "FILES.RA could not be opened."},
    {exit_code::language_not_opened, "The language file (", ") could not be opened!"},
    {exit_code::no_memory, "Not enough memory to allocate buffer!", nullptr},
    {exit_code::log_not_opened, "Error opening log file!", nullptr},
    // The detail: the argument as given, "cannot be used: " and the reason.
    {exit_code::bad_switch_value, "The switch ", "."},
    {exit_code::history_not_written, "The history file (", "HITBO.HIS) could not be written!"},
    {exit_code::user_file_not_read, "The user file ", "USERS.BBS could not be read."},
    // The detail: the lock file.
    {exit_code::another_run, "Another run of Hitboard is using ", "."},
    {exit_code::web_page_not_created, "The web page ", " could not be created."},
};

}  // namespace

std::string message_text(exit_code code, std::string_view detail) {
  // The system directory's lock file, which the run makes before the log.
  if (code == exit_code::log_not_opened && !detail.empty())
    return "The lock file " + std::string(detail) + " could not be created.";
  for (const message& m : messages) {
    if (m.code != code) continue;
    std::string text = m.before;
    if (m.after) {
      text += detail;
      text += m.after;
    }
    return text;
  }
  return {};
}

namespace {

// The console part of every failure: the beep (none for the help screen), the row erased, the
// bullet and the message in light red, or the help screen. Returns the message.
std::string show_failure(run_context& run, exit_code code, std::string_view detail) {
  host_console& console = run.machine.console;
  console.set_color(white);
  if (code != exit_code::help) console.write_standard_output("\a");
  erase_line(console);
  show_bullet(console);
  console.set_color(light_red);
  const std::string text = message_text(code, detail);
  if (code == exit_code::help) {
    show_help_screen(run);
  } else {
    console.write(text);
    console.write("\r\n");
  }
  return text;
}

}  // namespace

void fatal_exit(run_context& run, exit_code code, std::string_view detail) {
  const std::string text = show_failure(run, code, detail);
  // The help screen and the log's own failure have no log text.
  if (run.options.log_enabled && code != exit_code::help && code != exit_code::log_not_opened)
    log_error(run.log, text);
  run.machine.clock.wait_seconds(1);
  throw run_stopped{code};
}

void fatal_exit(run_context& run, const step_failure& failure) { fatal_exit(run, failure.code, failure.detail); }

void report_extra_failure(run_context& run, exit_code code, std::string_view detail) {
  const std::string text = show_failure(run, code, detail);
  if (run.options.log_enabled) log_failure(run.log, text);
  run.machine.clock.wait_seconds(1);
  if (!run.extra_failure) run.extra_failure = code;
}
