#pragma once
// The steps that put lists on disk: the main list's three files, and the lists besides it, each
// file with its progress line and its log line.
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_list.h"
#include "bulletin/list_batch.h"
#include "bulletin/list_rendering.h"
#include "common/exit_codes.h"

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
// AREAS: each area's list files, HB<area>.ASC, .ANS and .AVT, made as its area ends and put on
// disk in batches (list_batch). The console and the log show each file as when it is written
// alone; where the console can be held, what follows a file stays held until the file is in
// place, so that a file that fails ends the run with the lines it would have had alone.
class area_list_writer {
 public:
  explicit area_list_writer(run_context& run);
  ~area_list_writer();
  area_list_writer(const area_list_writer&) = delete;
  area_list_writer& operator=(const area_list_writer&) = delete;
  // Sorts and wraps the area's table and writes its files; fails the step with the encoding's
  // code (6, 5, 8) naming the first file that cannot be created, written or put in place, every
  // file before it in place.
  void write(int area, std::string_view area_name, rank_table& table);
  // Puts every file written in place, failing the step as `write` does.
  void settle();

 private:
  struct written_file {
    std::string path;
    exit_code failure;
    std::size_t console_mark, log_mark;  // just after its "Creating ..." lines
    std::size_t done_slot = 0;           // just after its ", done.": where a held file says so
    std::future<std::string> bytes;      // made on the renderer's threads
  };
  // The files written since the last batch began to be flushed go to the disk beside the batch
  // before them, which is then put in place.
  void flush_written();
  // The batch being flushed is put in place, and what the console held up to its last file shown.
  void land_flushed();
  // After a batch was put in place, up to `in_place.size()` of its files: each held file's line,
  // and where one failed, the console and the log cut back to it and the step failed.
  void account(const std::vector<written_file>& files, const std::vector<bool>& in_place);
  [[noreturn]] void fail(const written_file& file);
  run_context& run_;
  list_batch batch_;
  std::vector<written_file> written_, flushing_;
  bool failed_ = false;
  list_renderer renderer_;  // last, so that its threads end before what they make is gone
};
// Writes the top uploaders' files, HITUP.ASC, .ANS and .AVT.
void create_uploader_list(run_context& run, const uploader_tally& tally);
// Writes the files of one callers' list, HITDL.ASC and so on, its rows in order.
void create_caller_list(run_context& run, caller_kind kind, const std::vector<caller_row>& rows);
