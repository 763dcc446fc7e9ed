#include "fuzz/fuzz_seeds.h"

#include <functional>
#include <optional>
#include <stdexcept>

#include "callers/user_record.h"
#include "common/calendar.h"
#include "fuzz/fuzz_entries.h"
#include "history/history_update.h"
#include "platform/fake_host.h"
#include "testing/board_builder.h"
#include "testing/record_bytes.h"

namespace {

std::string file_of(const board_builder& board, const std::string& path) {
  for (const board_file& file : board.files())
    if (file.path == path) return file.bytes;
  throw std::out_of_range("the board has no " + path);
}

std::string u16(unsigned value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)}; }
std::string u32(unsigned value) { return u16(value & 0xFFFF) + u16(value >> 16); }

// A board with a full table's worth of files in two areas, long and boxed descriptions and the
// names of their uploaders included.
board_builder busy_board() {
  board_builder board;
  board.area(1, "Utilities", 10).area(2, "Sysop's Corner \xB0\xB1", 100);
  for (int i = 0; i < 45; ++i) {
    const std::string name = "FILE" + std::to_string(i) + (i % 3 ? ".ZIP" : ".ARJ");
    const std::string description = i % 4 == 0   ? "One line.\r\n"
                                    : i % 4 == 1 ? std::string(120, 'x') + " and a word\r\nsecond line\r\n"
                                    : i % 4 == 2 ? "\xDA\xC4\xC4\xBF boxed art that is longer than forty-eight columns\r\n"
                                                 : "Tabs\tand  blanks, then a very long line that has to be wrapped somewhere.";
    board.file(1 + i % 2, name, static_cast<std::uint16_t>(i * 997 % 300), description, i == 7 ? 0x01 : 0);
    // Uploaders spelt in two ways, one with control bytes, and files of nobody.
    const char* const uploaders[] = {"Mark Hollister", "MARK HOLLISTER  ", "Dana", ""};
    board.uploader(uploaders[i % 4]);
  }
  return board;
}

board_builder sample_board() {
  board_builder board;
  board.area(1, "Utilities", 10)
      .area(2, "Games", 10)
      .file(1, "PKZ204G.EXE", 1422, "PKZIP 2.04g, the archiver everyone uses.\r\n")
      .file(1, "ARJ241A.EXE", 811, "ARJ 2.41a archiver.\r\n")
      .file(2, "DOOM1_9S.ZIP", 40211, "Doom shareware 1.9, the game that needs no description at all.\r\n")
      .file(2, "README", 0, "Never downloaded.\r\n");
  return board;
}

const std::string sample_log =
    "----------  Tue  2 Aug 1994, HITBO 1.00\r\n> 09:05:03  Reading configuration file\r\n\r\n"
    "----------  Wed  3 Aug 1994, HITBO 1.00\r\n> 09:05:03  Sorting 3 files ...\r\n! 09:05:04  Error\r\n\r\n"
    "stray line\r\n----------  Fri  2 Sep 1994, HITBO 1.00\r\n" + std::string(200, '>') + "\r\n\r\n";

std::vector<std::string> configuration_seeds() {
  std::vector<std::string> seeds = {
      board_builder().config_bytes(),
      board_builder().config_version(0x0300).file_base("D:\\BBS\\FILES").default_out("").config_bytes(),
      board_builder().board_name(std::string(30, 'N')).file_base(std::string(60, 'F')).config_bytes(),
  };
  // Damaged: length bytes past the rooms, and the file cut short of its last fields.
  record_bytes damaged(board_builder().config_bytes());
  damaged.u8(812, 200).u8(1258, 0x80).u8(3089, 61);
  seeds.push_back(damaged.bytes());
  seeds.push_back(board_builder().config_bytes().substr(0, 1260));
  return seeds;
}

std::vector<std::string> language_seeds() {
  return {
      board_builder().language_bytes(),
      board_builder().language_prompt("Hit \x1B[0m Enter", 0x8E).language_bytes(),
      board_builder().language_prompt(std::string(200, 'P'), 0x0E).language_bytes(),
      board_builder().language_prompt("", 0).language_bytes(),
      board_builder().language_entry_count(257).language_bytes(),
  };
}

std::vector<std::string> files_ra_seeds() {
  return {
      busy_board().files_ra_bytes(),
      busy_board().area_numbers(false).files_ra_bytes(),
      board_builder().area_record_at(1, 7, "Moved", 0).area_record_at(3, 7, "Twice", 0).area(2, "Two", 5).files_ra_bytes(),
      "FDB12.HDR",
  };
}

std::vector<std::string> header_scan_seeds() {
  const board_builder board = busy_board();
  const std::string headers = file_of(board, board.header_file_path(1));
  const std::string descriptions = file_of(board, board.description_file_path(1));
  const std::string full = u16(40) + '\0' + u16(65535 & 0x7FFF);
  const std::string one_line = u16(5) + '\1' + u16(100);
  return {
      join_fuzz_input({full, headers, descriptions}),
      join_fuzz_input({one_line, headers, descriptions}),
      join_fuzz_input({u16(1) + '\0' + u16(10), headers.substr(0, 500), descriptions}),
      join_fuzz_input({full, headers, std::nullopt}),
  };
}

std::vector<std::string> description_seeds() {
  const std::string file = std::string("First\r\nsecond line\r\n") + '\0' + std::string(1200, 'd') + '\0' +
                           "\xDA\xC4\xBF\r\n\x1A after the end";
  return {
      u32(0) + '\0' + file,
      u32(0) + '\1' + file,
      u32(22) + '\0' + file,
      u32(22) + '\1' + file,
      u32(1223) + '\0' + file,
      u32(0x80000000u) + '\0' + file,
  };
}

std::vector<std::string> word_wrap_seeds() {
  const std::string width = "\x2D";  // 45, the program's own
  const std::string no_room = std::string(1, '\0');
  return {
      width + no_room + "This is a fairly long description of a file that will be wrapped at forty-five columns by the program.",
      width + no_room + "Line one of text\nLine two of the description, and here is more text to go beyond.",
      width + no_room + "The quick brown fox jumps over the lazy dog.  Second sentence follows here.",
      width + no_room + "Tabs\tbetween\twords and a carriage\rreturn, and blanks at the end     ",
      width + "\x10" + std::string(100, 'W') + " short " + std::string(50, ' ') + "end",
      width + no_room + "A box \xDA\xC4\xBF in a description long enough to be wrapped, it stays as it is.",
      std::string("\x01") + no_room + "tiny width",
  };
}

std::vector<std::string> trim_log_seeds() {
  // 1994 is 1980 + 14; September is month 1 + 8; the 2nd is day 1 + 1.
  const std::string today = std::string("\x0E\x08\x01");
  return {
      u16(30) + today + '\0' + sample_log,
      u16(0) + today + '\2' + sample_log,
      u16(static_cast<unsigned>(-1) & 0xFFFF) + today + '\0' + sample_log,
      u16(10) + std::string("\x0F\x00\x04", 3) + '\0' + "----------  Tue 27 Dec 1994, HITBO 1.00\r\n----------  Mon  2 Jan 1995, HITBO 1.00\r\n",
      u16(30) + today + '\0',
      u16(30) + today + '\1',
  };
}

// HITBO.HIS after runs with RISING=7 on these nights, `scan` telling each night's update the
// areas and files it scans.
std::string history_after(const std::vector<calendar_date>& nights,
                          const std::function<void(history_update&, std::size_t night)>& scan) {
  fake_files files;
  files.add_directory("C:\\RA");
  for (std::size_t night = 0; night < nights.size(); ++night) {
    fake_clock clock;  // nothing is held open here: it never waits
    history_update update(files, "C:\\RA\\HITBO.HIS", "C:\\RA\\$HITBO$.HIS", nights[night], 7);
    scan(update, night);
    if (!update.put_in_place(clock)) throw std::logic_error("the fake refused the history");
  }
  return files.contents("C:\\RA\\HITBO.HIS");
}

// The same on these nights of December 1994, each scanning the areas given with counts that grow
// night by night.
std::string history_after(const std::vector<std::uint16_t>& days_of_december, const std::vector<std::uint16_t>& areas) {
  std::vector<calendar_date> nights;
  for (const std::uint16_t day : days_of_december) nights.push_back({1994, 12, day});
  return history_after(nights, [&](history_update& update, std::size_t night) {
    const auto growth = static_cast<std::uint16_t>(3 * (night + 1));
    for (const std::uint16_t area : areas) {
      update.begin_area(area);
      for (int f = 0; f < 12; ++f)
        update.add_file("FILE" + std::to_string(f) + (f % 2 ? ".ZIP" : ""), static_cast<std::uint16_t>(f * 997 % 300 + growth * f));
      update.end_area();
    }
  });
}

// The sample board's history before the fake's Friday 2 September 1994: two nights of its areas
// with fewer downloads, a file since gone, and an area the board no longer has.
std::string sample_board_history() {
  return history_after({{1994, 8, 26}, {1994, 8, 31}}, [](history_update& update, std::size_t night) {
    const auto more = static_cast<std::uint16_t>(night * 10);
    update.begin_area(1);
    update.add_file("PKZ204G.EXE", static_cast<std::uint16_t>(1400 + more));
    update.add_file("arj241a.exe", 800);
    update.add_file("GONE.ZIP", 5);
    update.end_area();
    update.begin_area(2);
    update.add_file("DOOM1_9S.ZIP", static_cast<std::uint16_t>(40000 + more));
    update.add_file("README", 0);
    update.end_area();
    update.begin_area(9);
    update.add_file("OLD.ARJ", 65535);
    update.end_area();
  });
}

std::vector<std::string> history_seeds() {
  // 1994 is 1980 + 14; December is month 1 + 11; the 22nd is day 1 + 21.
  const std::string week_on_dec22 = std::string("\x06\x0E\x0B\x15");
  const std::string history = history_after({8, 15, 19, 21}, {2, 1, 10});
  std::string other_version = history;
  other_version[8] = '\x02';
  return {
      week_on_dec22 + history,
      std::string("\x00\x0E\x0B\x15") + history,
      week_on_dec22 + history_after({22}, {1}),
      week_on_dec22 + history_after({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {3, 1}),
      week_on_dec22,
      week_on_dec22 + history.substr(0, history.size() / 2),
      week_on_dec22 + other_version,
  };
}

std::vector<std::string> whole_run_seeds() {
  std::vector<std::string> seeds;
  const auto add = [&](const board_builder& board, const std::string& arguments, std::optional<std::string> log,
                       std::optional<std::string> history = std::nullopt) {
    std::vector<std::optional<std::string>> parts = {arguments, board.config_bytes()};
    parts.push_back(board.language_bytes());
    parts.push_back(board.files_ra_bytes());
    for (int area = 1; area <= 2; ++area) {
      parts.push_back(file_of(board, board.header_file_path(area)));
      parts.push_back(file_of(board, board.description_file_path(area)));
    }
    parts.push_back(std::move(log));
    parts.push_back(std::move(history));
    seeds.push_back(join_fuzz_input(parts));
  };
  add(sample_board(), "", std::nullopt);
  add(sample_board(), "LOG\nTRIM=30", sample_log);
  add(sample_board(), "NOFULLDESC\nMAX=1\nCOLOR=3\nNOMORE\nNOENTER", std::nullopt);
  add(sample_board(), "OUT=c:\\ra\\files\\txt\nSEC=10\nNOASCII\nLOG", std::string());
  add(busy_board(), "COLOR=2\nLOG", std::nullopt);
  add(busy_board(), "MAX=100\nNOANSI\nNOAVT", std::nullopt);
  add(sample_board(), "LOG\nRISING=7\nAREAS", std::string());
  add(sample_board(), "AREAS\nUPLOADERS\nLOG", std::string());
  add(busy_board(), "AREAS\nUPLOADERS\nMAX=3\nNOASCII", std::nullopt);
  add(sample_board(), "SKIP=2\nEXCLUDE=*.ARJ,README\nNEW=30\nACTIVE=7\nTITLE=Top\nNOTICE=\nAREAS", std::nullopt);
  add(busy_board(), "LOG\nEXCLUDE=@C:\\RA\\CONFIG.RA\nSKIP=9-7", std::string());
  // A history to merge with: the sample board's own, one dated after the fake's today, a damaged
  // one, and one that a run without RISING= leaves alone.
  const std::string history = sample_board_history();
  add(sample_board(), "LOG\nRISING=7\nAREAS", std::string(), history);
  add(sample_board(), "RISING=3\nMAX=1\nSKIP=2", std::nullopt, history);
  add(busy_board(), "RISING=30\nUPLOADERS", std::nullopt, history_after({8, 15, 19, 21}, {2, 1, 10}));
  add(sample_board(), "RISING=7", std::nullopt, history.substr(0, history.size() - 3));
  add(sample_board(), "LOG", std::nullopt, history);
  return seeds;
}

}  // namespace

std::vector<std::string> user_file_seeds() {
  board_caller sysop;
  sysop.name = "The Sysop";
  sysop.downloads = 1840;
  sysop.calls = 5120;
  sysop.messages = 2210;
  board_caller alias = sysop;
  alias.name = "Mark Hollister";
  alias.handle = "Darkstar";
  alias.download_kb = 301442;
  board_caller guest = sysop;
  guest.name = "Guest";
  guest.attribute2 = user_guest;
  board_caller deleted = alias;
  deleted.attribute = user_deleted;
  board_caller largest = alias;
  largest.handle = std::string(35, 'N');
  largest.downloads = largest.calls = largest.uploads = 4294967295u;
  largest.messages = 65535;
  std::string file;
  for (const board_caller& c : {sysop, alias, guest, deleted, largest, alias}) file += user_record_bytes(c);
  // A name whose length byte claims more than its field.
  const std::string overlong = record_bytes(user_record_bytes(alias)).u8(user_name_offset, 200).bytes();
  const std::string every_list = "\x27\x3f";
  return {
      join_fuzz_input({every_list, "The Sysop\nDARKSTAR  ", file}),
      join_fuzz_input({std::string("\x04\x01", 2), std::string(), file + overlong + file.substr(0, 500)}),
      join_fuzz_input({every_list, std::string(), std::string()}),
      join_fuzz_input({every_list, std::string(), std::nullopt}),
  };
}

std::vector<std::string> web_page_seeds() {
  // The encoding's byte, then a bulletin's bytes: colours and box lines, cursor movement and
  // erase, AVATAR's attribute and repeat codes, the board's text with markup and controls in it.
  return {
      std::string("\x01") + "\x04\x1b[40m\x1b[2J\x1b[0;1;32m\xda\xc4\xc4\xbf\r\n\xb3\x1b[1;33m<b>&amp;\"'\x1b[1;32m\xb3\r\n\xc0\xc4\xc4\xd9\r\n",
      std::string("\x01") + "ab\x1b[2D\x1b[K\x1b[3;5HZ\x1b[s\x1b[1A\x1b[u\x1b[5;7;44mX\x1b[0m\x1b[6n\x1b[?25l" + std::string(90, '-'),
      std::string("\x02") + "\x05\x16\x01\x1e\x19\xc4\x10\x16\x01\x8f<script>alert(1)</script>\x19 \x03\r\n",
      std::string("\x00") + "\x0c</pre><img src=x onerror=1>\x01\x07\x08\x09\x7f\xff\x00\r\n\x1a after the end",
  };
}

std::vector<std::string> fuzz_seeds(std::string_view target) {
  if (target == "configuration") return configuration_seeds();
  if (target == "language_file") return language_seeds();
  if (target == "files_ra") return files_ra_seeds();
  if (target == "header_scan") return header_scan_seeds();
  if (target == "description") return description_seeds();
  if (target == "word_wrap") return word_wrap_seeds();
  if (target == "trim_log") return trim_log_seeds();
  if (target == "whole_run") return whole_run_seeds();
  if (target == "history") return history_seeds();
  if (target == "user_file") return user_file_seeds();
  if (target == "web_page") return web_page_seeds();
  return {};
}
