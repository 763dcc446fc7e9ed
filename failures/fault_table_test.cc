// Every file operation of a whole run, made to fail one at a time: the run ends with the code and
// message of its step, or completes; the bulletins are whole or as they were, the log is as it
// was or carries the run's block whole, no temporary file is left, and the board is untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "failures/failure_board.h"
#include "platform/fake_host.h"
#include "radata/board_records.h"
#include "run/run_sequence.h"
#include "testing/disk_lines.h"
#include "testing/reading_ahead_files.h"

namespace {

using namespace failure_board;

enum class bulletin_state { whole, before };
enum class log_state { before, trimmed, with_block };

struct bulletins_after {
  bulletin_state ascii, ansi, avatar;
};
constexpr bulletins_after none_written{bulletin_state::before, bulletin_state::before, bulletin_state::before};
constexpr bulletins_after all_written{bulletin_state::whole, bulletin_state::whole, bulletin_state::whole};
constexpr bulletins_after ascii_written{bulletin_state::whole, bulletin_state::before, bulletin_state::before};
constexpr bulletins_after avatar_missing{bulletin_state::whole, bulletin_state::whole, bulletin_state::before};

std::string previous(const char* path) { return std::string("the bulletin of an earlier run: ") + path; }

struct outcome {
  int status = -1;
  fake_host fake;
  int read_aheads_started = 0;
};

// One run with LOG TRIM=30 (or LOG alone) on the failure board, after `prepare` has set its trap;
// with `reading`, on files that read the header files ahead.
template <typename Prepare>
void run_board(outcome& result, bool trim, Prepare prepare, const std::optional<reader_settings>& reading = {}) {
  result.fake.environment.set("RA", "C:\\RA");
  board().write_to(result.fake.files);
  for (const char* path : {ascii, ansi, avatar}) result.fake.files.add_file(path, previous(path));
  result.fake.files.add_file(log, old_log);
  prepare(result.fake.files);
  std::vector<std::string> arguments = {"LOG"};
  if (trim) arguments.push_back("TRIM=30");
  if (!reading) {
    result.status = run_program(result.fake, arguments);
    return;
  }
  reading_ahead_files files(result.fake.files, *reading);
  result.status = run_program(host{files, result.fake.console, result.fake.clock, result.fake.environment}, arguments);
  result.read_aheads_started = files.read_aheads_started;
}

// What a run without any failure leaves: the three bulletins and the log.
struct reference_run {
  std::string ascii_bytes, ansi_bytes, avatar_bytes, log_bytes;
  reference_run() {
    outcome clean;
    run_board(clean, true, [](fake_files&) {});
    EXPECT_EQ(0, clean.status);
    ascii_bytes = clean.fake.files.contents(ascii);
    ansi_bytes = clean.fake.files.contents(ansi);
    avatar_bytes = clean.fake.files.contents(avatar);
    log_bytes = clean.fake.files.contents(log);
  }
};

struct row {
  const char* name;
  file_operation op;
  const char* path;
  std::size_t after_bytes;
  int status;
  const char* message;  // the fatal condition's text on the console and in the log; null for none
  bulletins_after bulletins;
  log_state log_after;
  bool trim = true;
  file_operation also_op = file_operation::open;  // a second failure in the same run, when also_path is set
  const char* also_path = nullptr;
};

void check_row(const row& r, const reference_run& reference, const std::optional<reader_settings>& reading = {}) {
  outcome result;
  run_board(
      result, r.trim,
      [&](fake_files& files) {
        files.fail_on(r.op, r.path, r.after_bytes);
        if (r.also_path) files.fail_on(r.also_op, r.also_path);
      },
      reading);
  fake_files& files = result.fake.files;
  EXPECT_EQ(r.status, result.status);

  const std::string shown = result.fake.console.plain_text();
  if (r.message) {
    EXPECT_NE(std::string::npos, shown.find(std::string("\xfe ") + r.message + "\n")) << shown;
    EXPECT_EQ(std::vector<int>{1}, result.fake.clock.waits);
  } else {
    EXPECT_TRUE(result.fake.clock.waits.empty()) << shown;
  }

  const auto check_bulletin = [&](const char* path, bulletin_state state, const std::string& whole) {
    SCOPED_TRACE(path);
    EXPECT_EQ(state == bulletin_state::whole ? whole : previous(path), files.contents(path));
  };
  check_bulletin(ascii, r.bulletins.ascii, reference.ascii_bytes);
  check_bulletin(ansi, r.bulletins.ansi, reference.ansi_bytes);
  check_bulletin(avatar, r.bulletins.avatar, reference.avatar_bytes);

  const std::string& log_bytes = files.contents(log);
  switch (r.log_after) {
    case log_state::before: EXPECT_EQ(old_log, log_bytes); break;
    case log_state::trimmed: EXPECT_EQ(trimmed_log, log_bytes); break;
    case log_state::with_block:
      if (!r.message) {
        EXPECT_EQ(reference.log_bytes, log_bytes);
        break;
      }
      {
        // The lines of a complete run up to the failing step, then the error line and one empty line.
        ASSERT_TRUE(log_bytes.starts_with(trimmed_log));
        std::vector<std::string> block = disk_lines(log_bytes.substr(trimmed_log.size()));
        const std::vector<std::string> complete = disk_lines(reference.log_bytes.substr(trimmed_log.size()));
        ASSERT_GE(block.size(), 3u);
        EXPECT_EQ("", block.back());
        EXPECT_EQ(std::string("! 00:00:00  ") + r.message, block[block.size() - 2]);
        block.resize(block.size() - 2);
        ASSERT_LE(block.size(), complete.size());
        EXPECT_EQ(std::vector<std::string>(complete.begin(), complete.begin() + static_cast<long>(block.size())),
                  block);
      }
      break;
  }

  for (const std::string& temporary : temporaries) EXPECT_FALSE(files.exists(temporary)) << temporary;
  for (const board_file& f : board().files()) EXPECT_EQ(f.bytes, files.contents(f.path)) << f.path;
}

const char* const config_message = "The config file (C:\\RA\\CONFIG.RA) could not be opened!";
const char* const language_message = "The language file (C:\\RA\\ENGLISH.RAL) could not be opened!";
const char* const files_ra_message = "The file C:\\RA\\FILES.RA could not be opened.";
const char* const header_directory_message = "Invalid directory!  (C:\\RA\\FILES\\HDR\\)";
const char* const header_1_message = "Error opening input file (C:\\RA\\FILES\\HDR\\FDB1.HDR).  Aborting...";
const char* const header_2_message = "Error opening input file (C:\\RA\\FILES\\HDR\\FDB2.HDR).  Aborting...";
const char* const descriptions_1_message = "Error opening input file (C:\\RA\\FILES\\TXT\\FDB1.TXT).  Aborting...";
const char* const descriptions_2_message = "Error opening input file (C:\\RA\\FILES\\TXT\\FDB2.TXT).  Aborting...";
const char* const ascii_message = "The output file C:\\RA\\TXT\\HITBO.ASC could not be created.";
const char* const ansi_message = "The output file C:\\RA\\TXT\\HITBO.ANS could not be created.";
const char* const avatar_message = "The output file C:\\RA\\TXT\\HITBO.AVT could not be created.";
const char* const log_message = "Error opening log file!";

using op = file_operation;
constexpr log_state before = log_state::before, trimmed = log_state::trimmed, with_block = log_state::with_block;

// One row per operation and step of the run, in the order the run makes them.
const row rows[] = {
    // The log's trim: the log read through, its copy written and put in its place.
    {"trim: the log cannot be opened", op::open, log, 0, 16, log_message, none_written, before},
    {"trim: the log cannot be read", op::read, log, 0, 16, log_message, none_written, before},
    {"trim: a read of the log fails halfway", op::read, log, 60, 16, log_message, none_written, before},
    {"trim: a stale copy cannot be removed (there is none)", op::remove, log_temporary, 0, 0, nullptr, all_written,
     with_block},
    {"trim: the copy cannot be created", op::create, log_temporary, 0, 16, log_message, none_written, before},
    {"trim: the copy cannot be written", op::write, log_temporary, 0, 16, log_message, none_written, before},
    {"trim: the disk fills while copying", op::write, log_temporary, 30, 16, log_message, none_written, before},
    {"trim: the copy does not close", op::close, log_temporary, 0, 16, log_message, none_written, before},
    {"trim: the copy cannot take the log's place", op::rename, log_temporary, 0, 16, log_message, none_written,
     before},
    // The log opened for appending.
    {"the log cannot be opened for appending", op::open, log, 0, 16, log_message, none_written, before, false},
    {"the log cannot be written", op::write, log, 0, 0, nullptr, all_written, trimmed},
    {"the disk fills while the block is written", op::write, log, 100, 0, nullptr, all_written, trimmed},
    {"the disk fills while the block of a fatal condition is written", op::write, log, 100, 2, config_message,
     none_written, trimmed, true, op::open, config},
    {"the log does not close", op::close, log, 0, 0, nullptr, all_written, with_block},
    // CONFIG.RA, the language file and FILES.RA.
    // A read or positioning that the host fails ends the run as a file that cannot be opened does.
    {"CONFIG.RA cannot be opened", op::open, config, 0, 2, config_message, none_written, with_block},
    {"CONFIG.RA cannot be read", op::read, config, 0, 2, config_message, none_written, with_block},
    {"a read of CONFIG.RA fails before the board name", op::read, config, 1000, 2, config_message, none_written,
     with_block},
    {"CONFIG.RA cannot be positioned", op::seek, config, 0, 2, config_message, none_written, with_block},
    {"the language file cannot be opened", op::open, language, 0, 13, language_message, none_written, with_block},
    {"a read of the language file fails before the prompt", op::read, language, 100, 13, language_message,
     none_written, with_block},
    {"the language file cannot be positioned", op::seek, language, 0, 13, language_message, none_written,
     with_block},
    {"FILES.RA cannot be opened", op::open, files_ra, 0, 12, files_ra_message, none_written, with_block},
    {"FILES.RA cannot be read", op::read, files_ra, 0, 12, files_ra_message, none_written, with_block},
    {"a read of FILES.RA fails in the second record", op::read, files_ra, 200, 12, files_ra_message, none_written,
     with_block},
    {"FILES.RA cannot be positioned", op::seek, files_ra, 0, 12, files_ra_message, none_written, with_block},
    // The header and description files of the areas.
    {"the header directory cannot be listed", op::find, header_directory, 0, 9, header_directory_message,
     none_written, with_block},
    {"the first header file cannot be opened", op::open, header_1, 0, 4, header_1_message, none_written,
     with_block},
    {"the second header file cannot be opened", op::open, header_2, 0, 4, header_2_message, none_written,
     with_block},
    {"the first description file cannot be opened", op::open, descriptions_1, 0, 4, descriptions_1_message,
     none_written, with_block},
    {"the second description file cannot be opened", op::open, descriptions_2, 0, 4, descriptions_2_message,
     none_written, with_block},
    {"the first header file cannot be read", op::read, header_1, 0, 4, header_1_message, none_written, with_block},
    {"a read of the second header file fails in its second record", op::read, header_2, 250, 4, header_2_message,
     none_written, with_block},
    {"header files are read straight through, never positioned", op::seek, header_1, 0, 0, nullptr, all_written,
     with_block},
    {"the first description file cannot be read", op::read, descriptions_1, 0, 4, descriptions_1_message,
     none_written, with_block},
    {"a read of the second description file fails inside a description", op::read, descriptions_2, 20, 4,
     descriptions_2_message, none_written, with_block},
    {"the second description file cannot be positioned", op::seek, descriptions_2, 0, 4, descriptions_2_message,
     none_written, with_block},
    // Each bulletin: a new temporary file, written, closed and put in the bulletin's place.
    {"HITBO.ASC: a stale temporary file cannot be removed (there is none)", op::remove, ascii_temporary, 0, 0,
     nullptr, all_written, with_block},
    {"HITBO.ASC: the temporary file cannot be created", op::create, ascii_temporary, 0, 6, ascii_message,
     none_written, with_block},
    {"HITBO.ASC: the temporary file cannot be written", op::write, ascii_temporary, 0, 6, ascii_message,
     none_written, with_block},
    {"HITBO.ASC: the disk fills", op::write, ascii_temporary, 500, 6, ascii_message, none_written, with_block},
    {"HITBO.ASC: the temporary file does not close", op::close, ascii_temporary, 0, 6, ascii_message,
     none_written, with_block},
    {"HITBO.ASC: the temporary file cannot take its place", op::rename, ascii_temporary, 0, 6, ascii_message,
     none_written, with_block},
    {"HITBO.ANS: the temporary file cannot be created", op::create, ansi_temporary, 0, 5, ansi_message,
     ascii_written, with_block},
    {"HITBO.ANS: the disk fills", op::write, ansi_temporary, 700, 5, ansi_message, ascii_written, with_block},
    {"HITBO.ANS: the temporary file does not close", op::close, ansi_temporary, 0, 5, ansi_message,
     ascii_written, with_block},
    {"HITBO.ANS: the temporary file cannot take its place", op::rename, ansi_temporary, 0, 5, ansi_message,
     ascii_written, with_block},
    {"HITBO.AVT: the temporary file cannot be created", op::create, avatar_temporary, 0, 8, avatar_message,
     avatar_missing, with_block},
    {"HITBO.AVT: the disk fills", op::write, avatar_temporary, 300, 8, avatar_message, avatar_missing,
     with_block},
    {"HITBO.AVT: the temporary file does not close", op::close, avatar_temporary, 0, 8, avatar_message,
     avatar_missing, with_block},
    {"HITBO.AVT: the temporary file cannot take its place", op::rename, avatar_temporary, 0, 8, avatar_message,
     avatar_missing, with_block},
};

}  // namespace

TEST(FaultTable, EveryFileOperationOfARun) {
  const reference_run reference;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    check_row(r, reference);
  }
}

// Readers ahead of the scan report nothing: whatever fails, the scan meets it at the same step as
// without them. Room for each header file's records, room for one file at a time, slots too small
// for any file, which the scan then reads itself, and a scan that reads what no reader has begun.
const struct {
  const char* name;
  reader_settings settings;
  int header_opens;  // of each header file in a run without failures; 0 where timing decides
} readings[] = {
    {"two readers", {2, 3, 4096, 512, false}, 1},
    {"one slot", {3, 1, 4096, 512, false}, 1},
    {"slots too small", {2, 2, header_record_size, 512, false}, 2},
    {"the scan reads as well", {1, 2, 4096, 512, true}, 0},
};

TEST(FaultTable, EveryFileOperationOfARunReadingAhead) {
  const reference_run reference;
  for (const auto& reading : readings) {
    SCOPED_TRACE(reading.name);
    outcome clean;
    run_board(clean, true, [](fake_files&) {}, reading.settings);
    EXPECT_EQ(1, clean.read_aheads_started);
    const auto opens = [&](const char* path) {
      return std::count(clean.fake.files.journal.begin(), clean.fake.files.journal.end(), std::string("open ") + path);
    };
    for (const char* header : {header_1, header_2}) {
      if (reading.header_opens == 0) continue;
      EXPECT_EQ(reading.header_opens, opens(header));
    }
    // A description file a reader opens ahead is the one the scan reads: never opened twice.
    for (const char* descriptions : {descriptions_1, descriptions_2}) EXPECT_EQ(1, opens(descriptions)) << descriptions;
    for (const row& r : rows) {
      SCOPED_TRACE(r.name);
      check_row(r, reference, reading.settings);
    }
  }
}
