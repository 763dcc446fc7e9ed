// The same board gives the same bytes on every host: the POSIX hitbo here and the Windows
// hitbo.exe under wine run on copies of one board, and their bulletins, logs, exit codes and
// redirected output are compared byte for byte. Built with the POSIX build and run by the Windows
// build's suite, which names its hitbo.exe, the wrapper that runs it under wine and the wine
// prefix in HITBO_WINDOWS_HITBO, HITBO_WINE and HITBO_WINE_PREFIX.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "failures/failure_board.h"
#include "testing/board_builder.h"
#include "testing/host_tree.h"
#include "testing/run_binary.h"
#include "testing/temporary_folder.h"
#include "testing/without_clock.h"

namespace {

namespace fs = std::filesystem;

// Each entry under `root` by its relative path: a file's bytes, or "(folder)".
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).generic_string();
    entries[name] = entry.is_directory() ? "(folder)" : read_bytes(entry.path());
  }
  return entries;
}

// What two runs may differ in: the clock they read (the times of a log's lines, hh:mm:ss), and
// the help screen's build lines, which name the build and its compiler.
std::string without_clock_and_build(std::string bytes) {
  bytes = without_clock(std::move(bytes));
  for (const std::string_view mark : {"Internal revision: ", "Compiled "}) {
    for (std::size_t at = bytes.find(mark); at != std::string::npos; at = bytes.find(mark, at + 1)) {
      const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
      bytes.replace(at + mark.size(), end - at - mark.size(), "(the build)");
    }
  }
  return bytes;
}

// A board to run on, written into a folder that stands for drive C:.
struct cross_case {
  const char* name;
  std::function<void(const fs::path& c)> write_board;
  std::vector<std::string> arguments;
  int status;
  bool ra_set = true;
};

board_builder busy_board() {
  board_builder board;
  board.board_name("The Busiest Board in Town, Open All Night Long!").area(1, "Everything", 0).area(2, "More", 0);
  for (int i = 0; i < 60; ++i) {
    std::string description;
    for (int line = 0; line <= i % 12; ++line)
      description += "Line " + std::to_string(line) + " of a description that runs to the edge of the box and on.\r\n";
    if (i % 7 == 0) description += std::string(300, 'W');
    board.file(1 + i % 2, "FILE" + std::to_string(i) + ".ZIP", static_cast<std::uint16_t>(65535 - i * 517), description);
  }
  return board;
}

void write_failure_board(const fs::path& c, const std::function<void(board_builder&)>& change = {}) {
  board_builder board = failure_board::board();
  if (change) change(board);
  board.write_to_directory(c.parent_path());
  std::ofstream(c / "RA" / "HITBO.LOG", std::ios::binary) << failure_board::old_log;
}

}  // namespace

TEST(CrossHost, TheSameBoardGivesTheSameBytesOnBothHosts) {
  const char* windows_hitbo = std::getenv("HITBO_WINDOWS_HITBO");
  const char* wine = std::getenv("HITBO_WINE");
  const char* wine_prefix = std::getenv("HITBO_WINE_PREFIX");
  ASSERT_TRUE(windows_hitbo && wine && wine_prefix)
      << "HITBO_WINDOWS_HITBO, HITBO_WINE and HITBO_WINE_PREFIX name the Windows build and how to run it";

  const auto sample = [](const fs::path& c) {
    ASSERT_EQ(0, run_binary(HITBO_SAMPLE_TOOL, {HITBO_SAMPLE_DESCRIPTION, c.parent_path().string()}, {}).status);
  };
  const auto plain = [](const fs::path& c) { write_failure_board(c); };
  const cross_case cases[] = {
      {"the sample board", sample, {"LOG", "SEC=10"}, 0},
      {"the sample board, every area, one-line descriptions", sample, {"LOG", "NOFULLDESC", "MAX=25", "NOAVT"}, 0},
      {"high counts and long descriptions", [](const fs::path& c) { busy_board().write_to_directory(c.parent_path()); },
       {"LOG", "TRIM=30"}, 0},
      {"RA is not set", plain, {"LOG"}, 1, false},
      {"CONFIG.RA is missing", [](const fs::path& c) { write_failure_board(c); fs::remove(c / "RA" / "CONFIG.RA"); },
       {"LOG"}, 2},
      {"CONFIG.RA of RemoteAccess 1", [](const fs::path& c) { write_failure_board(c, [](board_builder& b) { b.config_version(0x0150); }); },
       {"LOG"}, 3},
      {"a description file is missing",
       [](const fs::path& c) { write_failure_board(c); fs::remove(c / "RA" / "FILES" / "TXT" / "FDB2.TXT"); }, {"LOG"}, 4},
      {"HITBO.ANS cannot be created",
       [](const fs::path& c) { write_failure_board(c); fs::create_directories(c / "RA" / "TXT" / "$HITBO$.ANS" / "in"); },
       {"LOG"}, 5},
      {"HITBO.ASC cannot be created",
       [](const fs::path& c) { write_failure_board(c); fs::create_directories(c / "RA" / "TXT" / "$HITBO$.ASC" / "in"); },
       {"LOG"}, 6},
      {"the help screen", plain, {"/?"}, 7},
      {"an unknown switch", plain, {"LOG", "BOGUS"}, 7},
      {"HITBO.AVT cannot be created",
       [](const fs::path& c) { write_failure_board(c); fs::create_directories(c / "RA" / "TXT" / "$HITBO$.AVT" / "in"); },
       {"LOG"}, 8},
      {"the header directory is missing",
       [](const fs::path& c) { write_failure_board(c); fs::remove_all(c / "RA" / "FILES" / "HDR"); }, {"LOG"}, 9},
      {"the description directory is missing",
       [](const fs::path& c) { write_failure_board(c); fs::remove_all(c / "RA" / "FILES" / "TXT"); }, {"LOG"}, 10},
      {"the output directory is missing", plain, {"LOG", "OUT=C:\\NOWHERE"}, 11},
      {"FILES.RA is missing", [](const fs::path& c) { write_failure_board(c); fs::remove(c / "RA" / "FILES.RA"); },
       {"LOG"}, 12},
      {"the language file is missing", plain, {"LOG", "LANG=C:\\RA\\GERMAN.RAL"}, 13},
      {"the log cannot be opened",
       [](const fs::path& c) { write_failure_board(c); fs::remove(c / "RA" / "HITBO.LOG"); fs::create_directories(c / "RA" / "HITBO.LOG" / "in"); },
       {"LOG"}, 16},
      {"a number of days that is none", plain, {"LOG", "NEW=abc"}, 17},
      {"a list file that is missing", plain, {"LOG", "EXCLUDE=@C:\\NOPE.TXT"}, 17},
      {"an art file that is missing", plain, {"LOG", "HEADER=NOPE"}, 17},
      {"HITBO.HIS cannot be written",
       [](const fs::path& c) { write_failure_board(c); fs::create_directories(c / "RA" / "HITBO.HIS" / "in"); },
       {"LOG", "RISING=7"}, 18},
  };
  for (const cross_case& r : cases) {
    SCOPED_TRACE(r.name);
    temporary_folder posix, windows;
    for (const fs::path* root : {&posix.path, &windows.path}) {
      fs::create_directories(*root / "C");
      r.write_board(*root / "C");
    }
    std::map<std::string, std::string> posix_environment = {{"HITBO_DRIVE_C", (posix.path / "C").string()},
                                                            {"LANG", "C.UTF-8"}};
    // wine needs a home and a search path; the program itself reads neither.
    std::map<std::string, std::string> windows_environment = {{"HITBO_DRIVE_C", "Z:" + (windows.path / "C").string()},
                                                              {"HOME", std::getenv("HOME") ? std::getenv("HOME") : "/"},
                                                              {"PATH", std::getenv("PATH") ? std::getenv("PATH") : ""}};
    if (r.ra_set) posix_environment["RA"] = windows_environment["RA"] = "C:\\RA";
    std::vector<std::string> windows_arguments = {wine_prefix, windows_hitbo};
    windows_arguments.insert(windows_arguments.end(), r.arguments.begin(), r.arguments.end());

    // Both at once: a fatal end pauses a second on either host.
    std::future<binary_result> posix_run =
        std::async(std::launch::async, [&] { return run_binary(HITBO_BINARY, r.arguments, posix_environment); });
    const binary_result on_windows = run_binary(wine, windows_arguments, windows_environment);
    const binary_result on_posix = posix_run.get();
    EXPECT_EQ(r.status, on_posix.status) << on_posix.output;
    EXPECT_EQ(on_posix.status, on_windows.status) << on_windows.output;
    EXPECT_EQ(without_clock_and_build(on_posix.output), without_clock_and_build(on_windows.output));
    const std::map<std::string, std::string> posix_files = tree(posix.path), windows_files = tree(windows.path);
    EXPECT_GE(posix_files.size(), 8u);
    for (const auto& [name, bytes] : posix_files) {
      SCOPED_TRACE(name);
      const auto other = windows_files.find(name);
      ASSERT_NE(windows_files.end(), other) << "only on POSIX";
      EXPECT_EQ(without_clock_and_build(bytes), without_clock_and_build(other->second));
    }
    for (const auto& [name, bytes] : windows_files) EXPECT_TRUE(posix_files.count(name)) << name << ": only on Windows";
  }
}
