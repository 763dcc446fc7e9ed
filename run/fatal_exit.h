#pragma once
// The one way a run ends early: a numbered condition, which is also the exit status.
#include <string_view>

struct run_context;

enum class exit_code {
  ra_not_set = 1,
  config_not_opened = 2,
  wrong_version = 3,
  input_not_opened = 4,
  ansi_not_created = 5,
  ascii_not_created = 6,
  help = 7,
  avatar_not_created = 8,
  header_path_invalid = 9,
  description_path_invalid = 10,
  out_path_invalid = 11,
  files_ra_not_opened = 12,
  language_not_opened = 13,
  no_memory = 14,
  log_not_opened = 16,
  history_not_written = 18,
};

// Carries the code to run_program; nothing else catches it.
struct run_stopped {
  exit_code code;
};

// The console text of a code with its %s filled by `detail`; empty for the help screen.
std::string message_text(exit_code code, std::string_view detail);

// Shows the message (or the help screen), beeps on standard output except for the help screen,
// writes the "! " line when logging, waits one second and ends the run with the code.
// `detail` fills the message's %s: the path it names.
[[noreturn]] void fatal_exit(run_context& run, exit_code code, std::string_view detail = {});
