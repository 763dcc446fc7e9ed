#pragma once
// The one place a run ends early: the condition a step reported (common/exit_codes.h) shown,
// logged and turned into the exit status.
#include <string>
#include <string_view>

#include "common/exit_codes.h"

struct run_context;

// Carries the code to run_program once the condition has been reported; nothing else catches it.
struct run_stopped {
  exit_code code;
};

// The console text of a code with its %s filled by `detail`; empty for the help screen.
std::string message_text(exit_code code, std::string_view detail);

// Shows the message (or the help screen), beeps on standard output except for the help screen,
// writes the "! " line when logging, waits one second and ends the run with the code.
// `detail` fills the message's %s: the path it names.
[[noreturn]] void fatal_exit(run_context& run, exit_code code, std::string_view detail = {});
// The same for the condition a step reported.
[[noreturn]] void fatal_exit(run_context& run, const step_failure& failure);

// A failure of one of the extras at the run's end (the callers' lists, the history, the web
// pages: codes 18, 20, 21), reported where it occurs as fatal_exit reports one: message, beep,
// "! " line when logging, one second's wait. The run goes on with its next step and, once the
// last is done, ends with the first such code (run.extra_failure).
void report_extra_failure(run_context& run, exit_code code, std::string_view detail = {});
