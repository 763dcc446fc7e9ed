#pragma once
// The numbered conditions that end a run early, each also the exit status, and the value a step
// throws to report one.
#include <string>
#include <string_view>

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
  bad_switch_value = 17,
  history_not_written = 18,
  another_run = 19,
  user_file_not_read = 20,
  web_page_not_created = 21,
};

// A step that cannot go on throws this; the run reports it (message, log line, exit status) in
// one place. `detail` fills the message's %s: the path it names, or nothing.
struct step_failure {
  exit_code code;
  std::string detail;
};

[[noreturn]] inline void fail_step(exit_code code, std::string_view detail = {}) {
  throw step_failure{code, std::string(detail)};
}
