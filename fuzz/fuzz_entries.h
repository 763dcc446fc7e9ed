#pragma once
// The fuzz entries: each feeds one reader of the program with arbitrary bytes on the fake host
// and checks what that reader promises about its results. The libFuzzer targets and the
// regression tests call the same functions, so a finding replays exactly in the ordinary tests.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A reader broke one of its promises. The fuzz targets let it end the process, which libFuzzer
// reports as a finding; the regression tests expect no such throw.
struct broken_promise : std::logic_error {
  using std::logic_error::logic_error;
};

// CONFIG.RA: the input is the whole file, read with and without OUT=.
void fuzz_configuration(std::string_view data);
// The language file: the input is the whole .RAL file.
void fuzz_language_file(std::string_view data);
// FILES.RA: the input is the whole file; a range of area numbers is looked up in it, and its
// first bytes are also read as a header file's name for its area number.
void fuzz_files_ra(std::string_view data);
// The scan of one area: the input is cut into the switches' values, the header file and the
// description file of area 1 (see cut_fuzz_input).
void fuzz_header_scan(std::string_view data);
// One description: 4 bytes of description pointer, 1 byte of mode, then the description file.
void fuzz_description(std::string_view data);
// The word wrap: 1 byte of width, 1 byte of extra room, then the text.
void fuzz_word_wrap(std::string_view data);
// The log trim: 2 bytes of TRIM= days, 3 bytes of today's date, 1 byte of flags, then HITBO.LOG.
void fuzz_trim_log(std::string_view data);
// The history of RISING=: 1 byte of days, 3 bytes of today's date, then HITBO.HIS, read, checked
// and merged with a small scan of two areas.
void fuzz_history(std::string_view data);
// The user file of CALLERS=: the input is cut into the switches (1 byte of MAX=, 1 byte of the
// lists asked for, one bit each), the names HIDE= leaves out (one a line) and USERS.BBS.
void fuzz_user_file(std::string_view data);
// A caller's screen and its web page: 1 byte of encoding (ASCII, ANSI, AVATAR by its value modulo
// 3), then a bulletin's bytes, interpreted and drawn as a page whose title is the bytes too.
void fuzz_web_page(std::string_view data);
// A whole run on the fake host: the input is cut into the arguments (one a line), CONFIG.RA,
// ENGLISH.RAL, FILES.RA, the header and description files of areas 1 and 2, HITBO.LOG and
// HITBO.HIS.
void fuzz_whole_run(std::string_view data);

struct fuzz_target {
  const char* name;
  void (*entry)(std::string_view data);
};
// Every entry by the name of its fuzz target ("configuration", "whole_run", ...).
const std::vector<fuzz_target>& fuzz_targets();
const fuzz_target* find_fuzz_target(std::string_view name);

// Splits an input into `count` parts: first one little-endian 16-bit length per part, then the
// parts in order, each as long as its length says or as the input still is. A length of 0xFFFF
// stands for a file that is missing. Bytes after the last part are not used.
std::vector<std::optional<std::string>> cut_fuzz_input(std::string_view data, std::size_t count);
// The input that cut_fuzz_input splits back into `parts`: the seeds are made with it.
std::string join_fuzz_input(const std::vector<std::optional<std::string>>& parts);
