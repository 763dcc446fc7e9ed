#pragma once
// CALLERS=: the lists of the board's callers from its user file, USERS.BBS in the message base
// directory, besides the lists of files.

struct run_context;

// Among the extras at the run's end: reads the user file once, record by record, and writes the
// files of each list CALLERS= asks for. A user file that cannot be opened or read is an extra's
// failure, code 20, and leaves every callers' list as it stood.
void create_caller_lists(run_context& run);
