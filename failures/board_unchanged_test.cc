// The board's own files (CONFIG.RA, the language file, FILES.RA, HDR\ and TXT\) are only ever
// opened for reading, by runs that complete and by runs that end on a fatal condition alike.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "failures/failure_board.h"
#include "platform/dos_path.h"
#include "platform/fake_host.h"
#include "run/run_sequence.h"
#include "testing/run_binary.h"
#include "testing/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// A run worth making on the board: what it is given and how it ends.
struct board_run {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  bool old_version = false;           // CONFIG.RA of RemoteAccess 1.xx
  bool descriptions_missing = false;  // the second area has no description file
  bool ansi_blocked = false;          // a directory stands where HITBO.ANS's temporary file goes
};

const board_run runs[] = {
    {"a complete run with the log and its trim", {"LOG", "TRIM=30"}, 0},
    {"a complete run with one-line descriptions", {"NOFULLDESC", "NOENTER", "LOG"}, 0},
    {"the language file is missing", {"LANG=C:\\RA\\GERMAN.RAL", "LOG"}, 13},
    {"CONFIG.RA is not of RemoteAccess 2", {"LOG"}, 3, true},
    {"a description file is missing", {"LOG"}, 4, false, true},
    {"HITBO.ANS cannot be created", {"LOG"}, 5, false, false, true},
};

board_builder board_for(const board_run& run) {
  board_builder board = failure_board::board();
  if (run.old_version) board.config_version(0x0150);
  return board;
}

bool is_board_file(const board_builder& board, std::string_view path) {
  for (const board_file& f : board.files())
    if (equal_folded(f.path, path)) return true;
  return false;
}

}  // namespace

TEST(BoardUnchanged, FakeJournalShowsOnlyOpensForReading) {
  for (const board_run& r : runs) {
    SCOPED_TRACE(r.name);
    const board_builder board = board_for(r);
    fake_host fake;
    fake.environment.set("RA", "C:\\RA");
    board.write_to(fake.files);
    fake.files.add_file(failure_board::log, failure_board::old_log);
    if (r.descriptions_missing) fake.files.remove(failure_board::descriptions_2);
    if (r.ansi_blocked) fake.files.add_directory(failure_board::ansi_temporary);
    EXPECT_EQ(r.status, run_program(fake, r.arguments));

    int board_opens = 0;
    for (const std::string& entry : fake.files.journal) {
      const std::size_t blank = entry.find(' ');
      const std::string operation = entry.substr(0, blank);
      if (operation == "open" || operation == "find") {
        board_opens += operation == "open" && is_board_file(board, entry.substr(blank + 1));
        continue;
      }
      // create, create-new, append, rename and delete: never on a board file nor into HDR\ or TXT\.
      const std::string rest = entry.substr(blank + 1);
      for (const board_file& f : board.files()) EXPECT_EQ(std::string::npos, fold_case(rest).find(fold_case(f.path))) << entry;
      EXPECT_EQ(std::string::npos, fold_case(rest).find("C:\\RA\\FILES\\")) << entry;
    }
    EXPECT_GT(board_opens, 0);
    for (const board_file& f : board.files()) {
      if (r.descriptions_missing && f.path == failure_board::descriptions_2) continue;
      EXPECT_EQ(f.bytes, fake.files.contents(f.path)) << f.path;
    }
  }
}

namespace {


struct file_state {
  std::string bytes;
  fs::file_time_type modified;
  bool operator==(const file_state&) const = default;
};

// Every file under the board's folder but the program's own (HITBO.* and $HITBO$.*).
std::map<std::string, file_state> board_snapshot(const fs::path& root) {
  std::map<std::string, file_state> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fold_case(entry.path().filename().string());
    if (name.starts_with("HITBO.") || name.starts_with("$HITBO$.")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().string()] = {std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                                    entry.last_write_time()};
  }
  return files;
}

}  // namespace

TEST(BoardUnchanged, RealBinaryLeavesEveryBoardFileByteForByteAndUntouched) {
  for (const board_run& r : runs) {
    SCOPED_TRACE(r.name);
    temporary_folder folder;
    board_for(r).write_to_directory(folder.path);
    const fs::path c = folder.path / "C";
    std::ofstream(c / "RA" / "HITBO.LOG", std::ios::binary) << failure_board::old_log;
    if (r.descriptions_missing) fs::remove(c / "RA" / "FILES" / "TXT" / "FDB2.TXT");
    if (r.ansi_blocked) fs::create_directories(c / "RA" / "TXT" / "$HITBO$.ANS");
    // Dated long ago, so that any opening for writing would show in the modification times.
    const fs::file_time_type long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.path))
      if (entry.is_regular_file()) fs::last_write_time(entry.path(), long_ago);
    const std::map<std::string, file_state> before = board_snapshot(folder.path);
    EXPECT_EQ(r.descriptions_missing ? 6u : 7u, before.size());

    const binary_result result =
        run_binary(HITBO_BINARY, r.arguments, {{"RA", "C:\\RA"}, {"HITBO_DRIVE_C", c.string()}, {"LANG", "C"}});
    EXPECT_EQ(r.status, result.status) << result.output;
    EXPECT_EQ(before, board_snapshot(folder.path));
  }
}
