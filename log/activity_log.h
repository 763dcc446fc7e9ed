#pragma once
// HITBO.LOG, the record of every run made with LOG: one block of lines per run, each opened by a
// header line of ten dashes and the date, and ended by one empty line.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/calendar.h"
#include "platform/host.h"

struct log_stream {
  explicit log_stream(host machine) : machine(machine) {}
  // Its clock stamps the lines; its files hold the log, its console shows the trim's progress.
  host machine;
  // TRIM=: when set, log_open first keeps only the runs of the last this many days.
  std::optional<std::int16_t> trim_days;
  std::unique_ptr<output_file> file;  // open from log_open to log_close
  // The run's block as stored on disk, written whole when the block ends: the log holds every
  // run's block complete or not at all.
  std::string block;
};

// The operations of `activity_log`, by their codes.
enum class log_operation : std::uint16_t { open = 0, info = 1, error = 2, close = 3 };

// Runs one operation on the log with its text (the log's path for `open`, nothing for
// `close`). Codes other than the four do nothing. Always 0.
int activity_log(log_stream& log, log_operation operation, std::string_view text);

// Trims the log first when trim_days asks for it, opens it for appending and writes the run's
// header line; fails the step with code 16 when the log cannot be opened or trimmed.
void log_open(log_stream& log, std::string_view log_path);
// A "> " step line; nothing when the log is not open.
void log_info(log_stream& log, std::string_view text);
// Shows and logs that the file at `path`, held open by another program, took its new bytes in
// place rather than being replaced.
void report_written_in_place(log_stream& log, std::string_view path);
// A "! " error line and the empty line that ends the block, the block written and the log closed;
// nothing when the log is not open.
void log_error(log_stream& log, std::string_view text);
// A "! " error line of a failure the run goes on after; the block stays open. Nothing when the
// log is not open.
void log_failure(log_stream& log, std::string_view text);
// The empty line that ends the block, the block written and the log closed; nothing when the log
// is not open. A block the disk does not take whole is cut off again; the run goes on.
void log_close(log_stream& log);

// Where the run's block stands now, and the block cut back to such a place: lines written after
// it are taken back, as if never written.
inline std::size_t log_mark(const log_stream& log) { return log.block.size(); }
inline void log_cut_back(log_stream& log, std::size_t mark) {
  if (mark < log.block.size()) log.block.resize(mark);
}

// The header line that opens a run's block, without its line end:
// "----------  Fri  2 Sep 1994, HITBO 1.00".
std::string log_header(const date_time& now);
// The date a header line carries in its columns, or nothing when the piece does not begin with
// ten dashes or its day, month or year cannot be read.
std::optional<calendar_date> header_date(std::string_view piece);
// The first day whose blocks a trim keeps: `trim_days` before today (after it when negative).
calendar_date trim_cut_off(const calendar_date& today, std::int16_t trim_days);
// Cuts the log at `log_path` back to the blocks dated on or after the cut-off, through
// "$HITBO$.TMP" beside it, which then takes the log's place in one step; the cut-off lies
// `trim_days` before today, and the copy reads back as exactly the text kept. No log yet is nothing
// to trim. Fails the step with code 16, the log as it was, when a log that is there cannot be read
// or the copy cannot be written in full. True when the log was held open by another program and
// took the kept text in place.
bool trim_log(host machine, std::string_view log_path, const calendar_date& today, std::int16_t trim_days);
