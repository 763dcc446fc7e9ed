#pragma once
// RISING=<days>: besides the main list, the list of the files downloaded most in the last days,
// from the counts the runs keep in HITBO.HIS, beside the log.

#include "common/calendar.h"

struct run_context;

// Before the scan: checks the history, says on the console and in the log what this run's counts
// are compared with (or that the history was damaged), and begins the new history in
// run.history, dated `today` (the day the lists show); the scan then goes through a rising_sink
// over it.
void begin_rising(run_context& run, const calendar_date& today);
// After the main list: sorts and wraps the rising table and writes HITRISE.ASC, .ANS and .AVT as
// the main list's files are written.
void create_rising_list(run_context& run);
// Among the extras at the run's end: puts the new history in place. A history that cannot be
// written is an extra's failure, code 18, the lists being in place by then.
void write_history(run_context& run);
