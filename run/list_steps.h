#pragma once
// The steps that put lists on disk: the main list's three files, and the lists besides it, each
// file with its progress line and its log line.
#include <string_view>

#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_list.h"

#include <vector>

#include "callers/caller_tally.h"
#include "common/caller_selection.h"

struct run_context;
struct rank_table;
class uploader_tally;

// The list of a sorted, wrapped rank table with the run's switches and the board's settings,
// under `title`, dated `today`.
bulletin_list table_bulletin_list(const run_context& run, const rank_table& table, std::string title,
                                  const date_time& today);
// Writes one file of a list, out_path + stem + its extension, showing "Creating ASCII file: ..."
// and noting it in the log, and keeps the list's web page where WEB= asks for one; the step
// fails with the encoding's code (6, 5, 8) naming the file.
void create_list_file(run_context& run, const bulletin_list& list, bulletin_kind kind, std::string_view stem);
// The line on the console and in the log for a file another program held open, which took the
// new bytes in place.
void report_written_in_place(run_context& run, std::string_view path);
// True unless NOASCII, NOANSI or NOAVT leaves that encoding out.
bool encoding_wanted(const run_context& run, bulletin_kind kind);

// The settings lines of AREAS, UPLOADERS, RISING= and WEB=, where given.
void show_list_switches(run_context& run);
// Sorts and wraps an area's table and writes its list files, HB<area>.ASC, .ANS and .AVT.
void create_area_list(run_context& run, int area, std::string_view area_name, rank_table& table);
// Writes the top uploaders' files, HITUP.ASC, .ANS and .AVT.
void create_uploader_list(run_context& run, const uploader_tally& tally);
// Writes the files of one callers' list, HITDL.ASC and so on, its rows in order.
void create_caller_list(run_context& run, caller_kind kind, const std::vector<caller_row>& rows);
