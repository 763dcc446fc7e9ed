#pragma once
// RISING=<days>: besides the main list, the list of the files downloaded most in the last days,
// from the counts the runs keep in HITBO.HIS, beside the log.
#include <string_view>

struct run_context;
class text_reader;

// Before the scan: checks the history, says on the console and in the log what this run's counts
// are compared with (or that the history was damaged), and begins the new history.
void begin_rising(run_context& run);
// The scan's part, for each area it reads: every record of the area, hidden and never downloaded
// ones included, goes to the history; those a caller may see and that were downloaded in the
// window are offered to the rising table, and each entry it takes gets its description at once.
// The scan must hand over every record, whatever the main table would refuse. False when the
// description file failed.
void rising_area_begins(run_context& run, int area);
bool rising_record(run_context& run, const char* record, text_reader& descriptions);
void rising_area_ends(run_context& run);
// After the main list: writes HITRISE.ASC, .ANS and .AVT as the main list's bulletins are
// written, then puts the new history in place; ends the run with code 18 when the history cannot
// be written, the lists then being in place.
void finish_rising(run_context& run);
