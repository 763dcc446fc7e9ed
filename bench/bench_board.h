#pragma once
// The boards the benchmark measures: a given number of areas with a given number of files each,
// with names, download counts and descriptions spread the way a large archive spreads them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct bench_size {
  int areas = 0;
  int files_per_area = 0;
  // Every directory and file of the board under drive C: with a lower-case name on the host, as
  // a board copied from DOS may have them; the program's paths still spell them in capitals.
  bool lower_case = false;
  std::uint64_t records() const { return static_cast<std::uint64_t>(areas) * static_cast<std::uint64_t>(files_per_area); }
  std::string label() const;  // "1000x1000", "1000x1000-lower"
};

// "AREASxFILES", e.g. "1000x1000", with capitals; nothing when the text is no such size.
std::optional<bench_size> parse_bench_size(std::string_view text);

// Where the board of a size lives under `root`: the board's drive C: is <root>/<label>/C.
std::filesystem::path board_directory(const std::filesystem::path& root, const bench_size& size);
std::filesystem::path board_drive_c(const std::filesystem::path& root, const bench_size& size);
// The host path of the board's HITBO.LOG, however the board's names are spelt.
std::filesystem::path board_log(const std::filesystem::path& root, const bench_size& size);
// The host paths of the board's header files, area 1 first.
std::vector<std::filesystem::path> board_header_files(const std::filesystem::path& root, const bench_size& size);

// True when the board of this size under `root` was written completely by this generator.
bool board_is_current(const std::filesystem::path& root, const bench_size& size);
// Writes the board of this size under `root`, replacing what stood there, and marks it complete
// last, so that an interrupted generation is redone. Throws when a file cannot be written.
void generate_board(const std::filesystem::path& root, const bench_size& size);

// Where the board's user file lies: USERS.BBS in the message base directory its CONFIG.RA names.
std::filesystem::path board_user_file(const std::filesystem::path& root, const bench_size& size);
// True when the board's user file holds `callers` records, as generate_user_file writes them.
bool user_file_is_current(const std::filesystem::path& root, const bench_size& size, std::uint32_t callers);
// Writes the board's USERS.BBS of `callers` callers, each name its own, a third with a handle, a
// few deleted, hidden or guests, the counts spread over the orders of magnitude. Throws when it
// cannot be written.
void generate_user_file(const std::filesystem::path& root, const bench_size& size, std::uint32_t callers);

// Where a run with RISING= keeps its history on the board of this size.
std::filesystem::path board_history_file(const std::filesystem::path& root, const bench_size& size);
// Writes the HITBO.HIS that nightly runs with RISING=<days> on each of the `days` days before
// `today` would have left on the board of this size, its counts growing night by night to the
// board's own; the next run compares with the first of them. Throws when it cannot be written.
void generate_history(const std::filesystem::path& root, const bench_size& size, int year, int month, int day,
                      int days);
