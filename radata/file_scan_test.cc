#include "radata/file_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/fake_host.h"
#include "platform/text_mode.h"
#include "radata/configuration.h"
#include "ranking/rank_table_reference.h"
#include "run/fatal_exit.h"
#include "run/run_sequence.h"
#include "testing/board_builder.h"
#include "testing/reading_ahead_files.h"
#include "testing/record_bytes.h"
#include "testing/run_stop.h"

namespace {

const std::string hdr = "C:\\RA\\FILES\\HDR\\";
const std::string txt = "C:\\RA\\FILES\\TXT\\";

// A board in a fake host, read up to the point where the scan begins, and the table the scan
// fills; with `reading`, on files that read the header files ahead.
struct scan_run {
  fake_host fake;
  board_settings board;
  std::string out_path;
  file_scan_state state;
  log_stream log{fake};
  std::int32_t list_security;
  bool full_descriptions = true;
  int max_downloads = default_max_downloads;
  std::unique_ptr<rank_table> owned_table = std::make_unique<rank_table>();
  rank_table& table = *owned_table;
  std::optional<step_failure> failure;  // of the last scan
  std::optional<reader_settings> reading;

  explicit scan_run(const board_builder& builder, std::int32_t list_security = 65535) : list_security(list_security) {
    builder.write_to(fake.files);
    read_configuration(fake, "C:\\RA\\", board, &out_path);
    build_data_paths(board, out_path);
    open_files_ra(fake.files, "C:\\RA\\", state);
    fake.console.transcript.clear();
    fake.files.journal.clear();
  }
  scan_settings settings() const { return scan_settings_of(board, list_security, full_descriptions); }
  std::optional<exit_code> scan() {
    rank_table_sink ranked(table, max_downloads);
    std::optional<reading_ahead_files> files;
    if (reading) files.emplace(fake.files, *reading);
    const host machine = files ? host{*files, fake.console, fake.clock, fake.environment} : host(fake);
    failure = failure_of([&] { scan_file_areas(machine, settings(), state, log, ranked); });
    return failure ? std::optional(failure->code) : std::nullopt;
  }
  // The console message of the last scan's failure.
  std::string failure_message() const { return failure ? message_text(failure->code, failure->detail) : ""; }
  bool opened(const std::string& path) const {
    return std::count(fake.files.journal.begin(), fake.files.journal.end(), "open " + path) != 0;
  }
  // The names in the table, in alphabetical order whatever order the table keeps them in.
  std::vector<std::string> table_names() const {
    std::vector<std::string> names;
    for (int i = 0; i < table.count; ++i) names.emplace_back(header_file_name(table.headers[i]));
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string description_of(std::string_view name) const {
    for (int i = 0; i < table.count; ++i)
      if (header_file_name(table.headers[i]) == name) return std::string(entry_description(table, i));
    return "(not in the table)";
  }
};

std::string area_line(const std::string& number, const std::string& name) {
  return "{15}\xfe {2}Reading file area #" + number + "; {14}" + name + "{2} ...\r{clr}";
}

}  // namespace

TEST(OpenFilesRa, MissingFileFailsWithCode12) {
  fake_host fake;
  board_builder().write_to(fake.files);
  fake.files.remove("C:\\RA\\FILES.RA");
  file_scan_state scan;
  const std::optional<step_failure> failure = failure_of([&] { open_files_ra(fake.files, "C:\\RA\\", scan); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(exit_code::files_ra_not_opened, failure->code);
  EXPECT_EQ("The file C:\\RA\\FILES.RA could not be opened.", message_text(failure->code, failure->detail));
}

TEST(CheckDirectories, FirstMissingDirectoryDecides) {
  struct row {
    std::string header, description, out;
    std::optional<exit_code> code;
    std::string shown;
  };
  const row rows[] = {
      {hdr, txt, "C:\\RA\\TXT\\", std::nullopt, ""},
      {"C:\\NO\\HDR\\", "C:\\NO\\TXT\\", "C:\\NO\\", exit_code::header_path_invalid, "Invalid directory!  (C:\\NO\\HDR\\)"},
      {hdr, "C:\\NO\\TXT\\", "C:\\NO\\", exit_code::description_path_invalid, "Invalid directory!  (C:\\NO\\TXT\\)"},
      {hdr, txt, "C:\\NO\\", exit_code::out_path_invalid, "Invalid output directory!  (C:\\NO\\)"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.shown);
    scan_run s{board_builder()};
    s.board.header_path = r.header;
    s.board.description_path = r.description;
    const std::optional<step_failure> failure = failure_of([&] { check_directories(s.fake.files, s.settings(), r.out); });
    EXPECT_EQ(r.code, failure ? std::optional(failure->code) : std::nullopt);
    if (r.code) {
      EXPECT_EQ(r.shown, message_text(failure->code, failure->detail));
    }
  }
}

TEST(AreaNumber, ReadFromTheFourthCharacter) {
  struct row {
    const char* name;
    int number;
  };
  const row rows[] = {
      {"FDB12.HDR", 12}, {"XYZ12.HDR", 12}, {"FDB7.HDR", 7},      {"FDB 7.HDR", 7},  {"FDB+5X.HDR", 5},
      {"FDB-3.HDR", -3}, {"FDB.HDR", 0},    {"FDBX1.HDR", 0},     {"AB", 0},         {"FDB007.HDR", 7},
      {"FDB32767.HDR", 32767}, {"FDB32768.HDR", -32768}, {"FDB70000.HDR", 4464},  // 16 bits, wrapping
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.number, area_number(r.name));
  }
}

TEST(ReadAreaRecord, ByAreaNumberWhereTheBoardKeepsThem) {
  // Record 1 carries area 3 and record 2 area 1: a board of 2.50 or later that moved them.
  const board_builder moved =
      board_builder().area_record_at(1, 3, "Three", 0).area_record_at(2, 1, "One", 0).area_record_at(3, 3, "Again", 0);
  // The same records without numbers, as a board before 2.50 writes them.
  const board_builder unnumbered = board_builder(moved).area_numbers(false);
  struct row {
    const board_builder* board;
    int area;
    std::optional<std::string> name;
  };
  const row rows[] = {
      {&moved, 1, "One"},       {&moved, 3, "Three"},  // the first record with the number
      {&moved, 2, std::nullopt},                       // a position, but no record carries 2
      {&moved, 0, std::nullopt}, {&moved, -1, std::nullopt},
      {&unnumbered, 1, "Three"}, {&unnumbered, 2, "One"}, {&unnumbered, 3, "Again"},
      {&unnumbered, 4, std::nullopt}, {&unnumbered, 0, std::nullopt},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.area);
    scan_run s{*r.board};
    const bool found = read_area_record(s.state, r.area);
    EXPECT_EQ(r.name.has_value(), found);
    if (found && r.name) {
      EXPECT_EQ(*r.name, unpack_prefixed_string(std::span(s.state.area.bytes).subspan(area_name_offset)));
    }
  }
}

TEST(ReadAreaRecord, ShortTailOfFilesRaIsNoRecord) {
  board_builder board = board_builder().area_numbers(false).area(1, "One", 0).area(2, "Two", 0);
  board.extra_file("C:\\RA\\FILES.RA", board.files_ra_bytes() + std::string(100, '\x05'));
  scan_run s{board};
  EXPECT_TRUE(read_area_record(s.state, 2));
  EXPECT_FALSE(read_area_record(s.state, 3));
}

TEST(ReadAreaRecord, KeptFilesRaAndOneReadAtEachAreaGiveTheSameRecords) {
  // Up to files_ra_kept_limit FILES.RA is kept in memory once its index is built; a larger one is
  // positioned and read again at each area.
  const int kept = static_cast<int>(files_ra_kept_limit / area_record_size);
  for (const int records : {kept, kept + 1, kept + 3}) {
    for (const bool numbered : {true, false}) {
      SCOPED_TRACE(std::to_string(records) + (numbered ? " numbered records" : " records"));
      // Numbered, the areas lie in reverse order, so the last record is area 1's.
      board_builder board = board_builder().area_numbers(numbered);
      board_builder renamed = board_builder().area_numbers(numbered);
      const auto area_at = [&](int position) { return numbered ? records + 1 - position : position; };
      for (int position = 1; position <= records; ++position) {
        const auto area = static_cast<std::uint16_t>(area_at(position));
        board.area_record_at(position, area, "Area " + std::to_string(area), 0);
        renamed.area_record_at(position, area, "Renamed " + std::to_string(area), 0);
      }
      scan_run s{board};
      const auto area_name = [&] {
        return std::string(unpack_prefixed_string(std::span(s.state.area.bytes).subspan(area_name_offset)));
      };
      for (const int position : {records, 1, 2, kept - 1, kept, records - 1}) {
        const int area = area_at(position);
        SCOPED_TRACE(area);
        ASSERT_TRUE(read_area_record(s.state, area));
        EXPECT_EQ("Area " + std::to_string(area), area_name());
      }
      EXPECT_FALSE(read_area_record(s.state, records + 1));
      // Only the larger FILES.RA is read again once the index is built: put another file under it.
      s.fake.files.add_file("C:\\RA\\RENAMED.RA", renamed.files_ra_bytes());
      s.state.files_ra = s.fake.files.open_read("C:\\RA\\RENAMED.RA");
      ASSERT_TRUE(read_area_record(s.state, 1));
      EXPECT_EQ(records > kept ? "Renamed 1" : "Area 1", area_name());
    }
  }
}

TEST(ScanFileAreas, ListSecurityDecidesWhichAreasAreRead) {
  struct row {
    std::int32_t list_security;
    std::uint16_t area_security;
    bool read;
  };
  const row rows[] = {
      {65535, 65535, true}, {65535, 0, true}, {100000, 65535, true}, {0, 0, true}, {0, 10, false},
      {10, 10, true},       {9, 10, false},   {-1, 0, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.list_security);
    SCOPED_TRACE(r.area_security);
    scan_run s{board_builder().area(1, "Utilities", r.area_security).file(1, "ZETA.ARJ", 7, "Packs files."),
               r.list_security};
    EXPECT_EQ(std::nullopt, s.scan());
    EXPECT_TRUE(s.opened(hdr + "FDB1.HDR"));
    EXPECT_EQ(r.read, s.opened(txt + "FDB1.TXT"));
    // A skipped area shows nothing on the console.
    EXPECT_EQ(r.read ? area_line(" 1", "Utilities") : "", s.fake.console.transcript);
  }
}

TEST(ScanFileAreas, AreasInSearchOrderJudgedByTheirOwnRecord) {
  // FILES.RA lists the sysop area first; by position area 1 would be judged by it.
  const board_builder board = board_builder()
                                  .area_record_at(1, 123, "Sysop's Corner", 100)
                                  .area_record_at(2, 7, "Utilities", 0)
                                  .area_record_at(3, 2, "Games", 5)
                                  .empty_area_files(7)
                                  .empty_area_files(123)
                                  .empty_area_files(2)
                                  .empty_area_files(9);  // no record carries 9
  scan_run s{board, 10};
  EXPECT_EQ(std::nullopt, s.scan());
  // FDB123 comes before FDB2 and FDB7 in the directory's order: names, not numbers.
  EXPECT_EQ(area_line(" 2", "Games") + area_line(" 7", "Utilities"), s.fake.console.transcript);
  EXPECT_FALSE(s.opened(txt + "FDB123.TXT"));
  EXPECT_FALSE(s.opened(txt + "FDB9.TXT"));
  EXPECT_EQ(nullptr, s.state.files_ra);

  scan_run all{board};
  EXPECT_EQ(std::nullopt, all.scan());
  EXPECT_EQ(area_line("123", "Sysop's Corner") + area_line(" 2", "Games") + area_line(" 7", "Utilities"),
            all.fake.console.transcript);
}

TEST(ScanFileAreas, AreaWithoutRecordIsSkipped) {
  struct row {
    board_builder board;
    const char* why;
  };
  const row rows[] = {
      {board_builder().area(1, "Utilities", 0).empty_area_files(2), "past the last record"},
      {board_builder().area_numbers(false).area(1, "Utilities", 0).empty_area_files(2), "past the last, unnumbered"},
      {board_builder().area(1, "Utilities", 0).extra_file(hdr + "FDB.HDR", ""), "no number"},
      {board_builder().area(1, "Utilities", 0).extra_file(hdr + "FDB-1.HDR", ""), "below 1"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.why);
    scan_run s{r.board};
    // Its description file is not even looked for.
    for (const std::string& path : s.fake.files.paths())
      if (path.starts_with(txt)) s.fake.files.remove(path);
    EXPECT_EQ(std::nullopt, s.scan());
    EXPECT_EQ("", s.fake.console.transcript);
  }
}

TEST(ScanFileAreas, Code4NamesTheFileThatCouldNotBeOpened) {
  struct row {
    std::int32_t list_security;
    bool header_fails, description_missing;
    std::optional<std::string> named;
  };
  const row rows[] = {
      {65535, true, false, hdr + "FDB1.HDR"},
      {0, true, false, hdr + "FDB1.HDR"},  // a skipped area's header file too
      {65535, false, true, txt + "FDB1.TXT"},
      {0, false, true, std::nullopt},      // a skipped area needs no description file
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.list_security);
    SCOPED_TRACE(r.header_fails);
    // The area's only file was never downloaded: the description file is still required.
    scan_run s{board_builder().area(1, "Utilities", 10).file(1, "ZETA.ARJ", 0, "Packs files."), r.list_security};
    if (r.header_fails) s.fake.files.fail_on(file_operation::open, hdr + "FDB1.HDR");
    if (r.description_missing) s.fake.files.remove(txt + "FDB1.TXT");
    const std::optional<exit_code> code = s.scan();
    EXPECT_EQ(r.named ? std::optional(exit_code::input_not_opened) : std::nullopt, code);
    if (!r.named) continue;
    EXPECT_EQ(*r.named, s.failure->detail);
    EXPECT_EQ("Error opening input file (" + *r.named + ").  Aborting...", s.failure_message());
  }
}

TEST(ReadDescription, FullAndOneLineModes) {
  const std::string long_text(1200, 'x');
  struct row {
    std::string file;
    std::uint32_t pointer;
    bool full;
    std::string text;
  };
  const row rows[] = {
      {std::string("Packs files.\0Next\0", 18), 0, true, "Packs files."},
      {std::string("Packs files.\0Next\0", 18), 13, true, "Next"},
      {std::string("\0Next", 5), 0, true, ""},
      {"Line one\r\nLine two", 0, true, "Line one\nLine two"},  // text mode: CR LF reads as LF
      {"Line one\r\nLine two", 0, false, "Line one"},
      {"\r\nLine two", 0, false, ""},
      {long_text, 0, true, std::string(999, 'x')},
      {long_text, 0, false, std::string(48, 'x')},
      {std::string(48, 'y') + "\n", 0, false, std::string(48, 'y')},
      {"ends without a zero", 5, true, "without a zero"},  // the last byte stays
      {"ends without a zero", 5, false, "without a zero"},
      {"stop\x1Ahere", 0, true, "stop"},
      {"short", 5, true, ""},  // at the end
      {"short", 500, true, ""},
      {"short", 0x80000000u, true, ""},
      {"short", 0xFFFFFFFFu, false, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.file.substr(0, 20));
    SCOPED_TRACE(r.pointer);
    fake_files files;
    files.add_file("D.TXT", r.file);
    const std::unique_ptr<input_file> file = files.open_read("D.TXT");
    text_reader reader(*file);
    std::array<char, description_size> buffer;
    buffer.fill('Z');  // an entry whose earlier description was replaced
    read_description(reader, r.pointer, buffer, r.full);
    EXPECT_EQ(r.text, std::string(buffer.data()));
  }
}

TEST(ReadDescription, FailedPositioningGivesAnEmptyText) {
  fake_files files;
  files.add_file("D.TXT", std::string("First\0Second\0", 13));
  files.fail_on(file_operation::seek, "D.TXT");
  const std::unique_ptr<input_file> file = files.open_read("D.TXT");
  text_reader reader(*file);
  std::array<char, description_size> buffer;
  buffer.fill('Z');
  EXPECT_FALSE(read_description(reader, 6, buffer, true));
  EXPECT_EQ('\0', buffer[0]);
}

TEST(ReadDescription, FailedReadIsToldApartFromTheEndOfTheFile) {
  fake_files files;
  files.add_file("D.TXT", "Packs files.");  // no zero byte: the text runs to the end of the file
  files.add_file("BAD.TXT", "Packs files.");
  files.fail_on(file_operation::read, "BAD.TXT", 5);
  std::array<char, description_size> buffer;
  const std::unique_ptr<input_file> sound = files.open_read("D.TXT");
  text_reader sound_reader(*sound);
  EXPECT_TRUE(read_description(sound_reader, 0, buffer, true));
  const std::unique_ptr<input_file> failing = files.open_read("BAD.TXT");
  text_reader failing_reader(*failing);
  EXPECT_FALSE(read_description(failing_reader, 0, buffer, true));
  EXPECT_EQ("Packs", std::string(buffer.data()));
}

TEST(ScanFileAreas, OnlyListedDownloadedNamedFilesReachTheTable) {
  board_builder board = board_builder()
                            .area(1, "Utilities", 0)
                            .file(1, "KEEP.ZIP", 5, "Kept.")
                            .file(1, "NEVER.ZIP", 0, "Never downloaded.")
                            .file(1, "", 9, "No name.")
                            .file(1, "GONE.ZIP", 7, "Deleted.", 0x01)
                            .file(1, "HIDDEN.ZIP", 7, "Unlisted.", 0x02)
                            .file(1, "FREE.ZIP", 3, "Two\r\nlines.", 0x04)  // other attributes do not matter
                            .file(1, "ABCDEFGHIJKLMNOPQRST", 2, "A name too long.");
  // A header file whose last record is cut short: the tail is never offered.
  const std::string tail = record_bytes(header_record_size).prefixed(0, "TAIL.ZIP").u16(69, 50).bytes().substr(0, 100);
  for (const board_file& f : board.files())
    if (f.path == board.header_file_path(1)) board.extra_file(f.path, f.bytes + tail);
  scan_run s{board};
  EXPECT_EQ(std::nullopt, s.scan());
  EXPECT_EQ((std::vector<std::string>{"ABCDEFGHIJKL", "FREE.ZIP", "KEEP.ZIP"}), s.table_names());
  EXPECT_EQ("Kept.", s.description_of("KEEP.ZIP"));
  EXPECT_EQ("Two\nlines.", s.description_of("FREE.ZIP"));
  EXPECT_EQ("A name too long.", s.description_of("ABCDEFGHIJKL"));
}

TEST(ScanFileAreas, OneLineModeNeverKeepsBytesOfAReplacedEntry) {
  scan_run s{board_builder()
                 .area(1, "Utilities", 0)
                 .file(1, "FIRST.ZIP", 1, "A first description, long enough to fill the line")
                 .file(1, "SECOND.ZIP", 9, "ab\r\ncd")};
  s.max_downloads = 1;
  s.full_descriptions = false;
  EXPECT_EQ(std::nullopt, s.scan());
  EXPECT_EQ(std::vector<std::string>{"SECOND.ZIP"}, s.table_names());
  EXPECT_EQ("ab", s.description_of("SECOND.ZIP"));
}

TEST(ScanFileAreas, RecordsCutBetweenPiecesOfTheHeaderFileArriveWhole) {
  // The only downloaded files of a long area lie where one piece of the header file ends and the
  // next begins, and at both ends of the file.
  const std::size_t records = 3 * header_read_size / header_record_size + 10;
  std::vector<std::size_t> downloaded = {0, records - 1};
  for (std::size_t end = header_read_size; end < records * header_record_size; end += header_read_size) {
    const std::size_t cut = end / header_record_size;  // the record that the piece ends in
    downloaded.insert(downloaded.end(), {cut - 1, cut, cut + 1});
  }
  board_builder board;
  board.area(1, "Long", 0);
  std::vector<std::string> names;
  for (std::size_t n = 0; n < records; ++n) {
    const bool counted = std::find(downloaded.begin(), downloaded.end(), n) != downloaded.end();
    const std::string name = "F" + std::to_string(n) + ".ZIP";
    board.file(1, name, counted ? static_cast<std::uint16_t>(n + 1) : 0, "File " + std::to_string(n) + ".");
    if (counted) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  scan_run s{board};
  ASSERT_EQ(std::nullopt, s.scan());
  EXPECT_EQ(names, s.table_names());
  for (const std::size_t n : downloaded)
    EXPECT_EQ("File " + std::to_string(n) + ".", s.description_of("F" + std::to_string(n) + ".ZIP"));
}

TEST(ScanFileAreas, WholeRunOverSeveralAreas) {
  fake_host fake;
  fake.environment.set("RA", "C:\\RA");
  board_builder()
      .no_language_file()
      .area(1, "Utilities", 10)
      .area(2, "Games", 10)
      .area(3, "Sysop's Corner", 100)
      .file(1, "PKZ204G.EXE", 1422, "PKZIP 2.04g.\r\n")
      .file(1, "ARJ241A.EXE", 811, "ARJ 2.41a.\r\n")
      .file(2, "DOOM1_9S.ZIP", 40211, "Doom shareware 1.9\r\n")
      .file(3, "RAKEYS.ZIP", 3, "Registration keys.\r\n")
      .write_to(fake.files);
  // NOENTER: the missing language file is never asked for.
  EXPECT_EQ(0, run_program(fake, {"SEC=10", "NOENTER"}));
  const std::string& shown = fake.console.transcript;
  const std::size_t games = shown.find(area_line(" 2", "Games"));
  EXPECT_NE(std::string::npos, shown.find(area_line(" 1", "Utilities")));
  EXPECT_NE(std::string::npos, games);
  EXPECT_EQ(std::string::npos, shown.find("Sysop's Corner"));
  EXPECT_LT(games, shown.find("Sorting "));
  EXPECT_NE(std::string::npos, shown.find("Sorting {15}3 {3}files ..."));
}

TEST(ScanFileAreas, TableMatchesTheLiteralRankingOnABoardOfTies) {
  // Few distinct counts and names that differ only in case, so that ties are everywhere and the
  // selection sort's exchanges decide which of the equal files stay and in what order.
  const char* const names[] = {"A.ZIP", "a.zip", "README", "readme", "readme.txt", "README.TXT", "_NEW.ZIP",
                               "ZOO.ZIP", "Zoo.Zip", "FILE.ARJ", "file.arj", "X."};
  board_builder board;
  std::mt19937 random(1994);
  for (int area = 1; area <= 12; ++area) {
    board.area(area, "Area " + std::to_string(area), 0);
    for (int n = 0; n < 150; ++n) {
      const std::uint32_t r = random();
      // Mostly 0 to 3 downloads, now and then a higher count that pushes the lowest one up.
      const auto downloads = static_cast<std::uint16_t>(r % 50 == 0 ? 4 + r % 7 : r % 4);
      const std::uint8_t attributes = r % 23 == 0 ? 0x02 : 0;
      board.file(area, names[(r >> 8) % std::size(names)], downloads,
                 "area " + std::to_string(area) + " file " + std::to_string(n) + std::string((r >> 20) % 60, '-'),
                 attributes);
    }
  }
  // Read ahead too, in a window wide and narrow, with slots that fit some areas' records and not others.
  const std::optional<reader_settings> readings[] = {
      std::nullopt, reader_settings{3, 6, 16 * 1024, 1024, true}, reader_settings{2, 2, 40 * header_record_size, 512, false}};
  for (const int max_downloads : {1, 7, 40}) {
    for (const std::optional<reader_settings>& reading : readings) {
      SCOPED_TRACE("max " + std::to_string(max_downloads) + (reading ? ", reading ahead" : ""));
      scan_run s{board};
      s.max_downloads = max_downloads;
      s.reading = reading;

      // The same records, in the scan's order, through the algorithm as it is written down.
      rank_table literal;
      const std::vector<std::string> header_names = s.fake.files.find_files(s.board.header_search_pattern).value();
      for (const std::string& header_name : header_names) {
        const std::string& headers = s.fake.files.contents(hdr + header_name);
        const std::string& descriptions =
            s.fake.files.contents(txt + header_name.substr(0, header_name.rfind('.')) + ".TXT");
        for (std::size_t at = 0; at + header_record_size <= headers.size(); at += header_record_size) {
          header_record record;
          std::memcpy(record.bytes.data(), headers.data() + at, header_record_size);
          if (header_attributes(record) & 0x03) continue;
          const std::string_view name =
              unpack_prefixed_string(std::span(record.bytes).subspan(header_name_offset, header_name_room + 1));
          if (name.empty() || header_downloads(record) == 0) continue;
          if (const auto index = literal_offer_record(literal, max_downloads, record)) {
            const std::string text = descriptions.c_str() + header_description_pointer(record);
            std::memcpy(literal.descriptions[*index].data(), text.c_str(), text.size() + 1);
          }
        }
      }

      ASSERT_EQ(std::nullopt, s.scan());
      rank_table& scanned = s.table;
      for (const bool sorted : {false, true}) {
        // A record the readers drop would have sorted the full table as it was refused; with it
        // gone, the table may end the scan unsorted, and the final sort gives the same order.
        if (reading && !sorted) continue;
        SCOPED_TRACE(sorted ? "after the final sort" : "after the scan");
        if (sorted) {
          sort_rank_table(scanned);
          literal_sort_rank_table(literal);
        }
        ASSERT_EQ(literal.count, scanned.count);
        for (int i = 0; i < rank_capacity; ++i) {
          EXPECT_EQ(literal.headers[i].view(), scanned.headers[i].view()) << "entry " << i;
          EXPECT_EQ(0, std::memcmp(literal.descriptions[i].data(), scanned.descriptions[i].data(), description_size))
              << "entry " << i << ": " << entry_description(scanned, i);
        }
      }
      // The same lines shown, in the same order.
      if (reading) {
        scan_run plain{board};
        plain.max_downloads = max_downloads;
        ASSERT_EQ(std::nullopt, plain.scan());
        EXPECT_EQ(plain.fake.console.transcript, s.fake.console.transcript);
      }
    }
  }
}

TEST(ScanFileAreas, ReadingAheadWritesEveryListByteForByteAsReadingAlone) {
  // Ties everywhere, areas above the list security and one without files: each list besides the
  // main one needs records the main table refuses, and the readers must keep them; the file
  // selection leaves records out, which the readers must not count as offered; RISING= notes every
  // record, hidden and never downloaded ones too.
  const char* const names[] = {"A.ZIP", "a.zip", "README", "readme.txt", "ZOO.ZIP", "Zoo.Zip", "FILE.ARJ", "X."};
  const char* const uploaders[] = {"Sysop", "SYSOP", "Jane Doe", "J. Random", ""};
  board_builder board;
  std::mt19937 random(2026);
  for (int area = 1; area <= 40; ++area) {
    board.area(area, "Area " + std::to_string(area), area % 9 == 0 ? 100 : 10);
    if (area == 17) {
      board.empty_area_files(area);
      continue;
    }
    for (int n = 0; n < 60; ++n) {
      const std::uint32_t r = random();
      board.file(area, names[(r >> 8) % std::size(names)], static_cast<std::uint16_t>(r % 40 == 0 ? 5 + r % 9 : r % 5),
                 "area " + std::to_string(area) + " file " + std::to_string(n))
          .uploader(uploaders[(r >> 16) % std::size(uploaders)]);
      // Uploaded and last downloaded in August or September 1994, as DOS packs dates.
      const auto date = [](std::uint32_t day_of_two_months) {
        const std::uint32_t month = 8 + day_of_two_months / 31, day = 1 + day_of_two_months % 31;
        return ((1994u - 1980u) << 9 | month << 5 | day) << 16;
      };
      board.file_dates(date((r >> 20) % 33), date((r >> 26) % 33));
    }
  }
  const auto run = [&](const std::vector<std::string>& arguments, const std::optional<reader_settings>& reading,
                       std::map<std::string, std::string>& written, std::string& shown,
                       std::vector<std::string>& journal) {
    fake_host fake;
    fake.environment.set("RA", "C:\\RA");
    board.write_to(fake.files);
    std::optional<reading_ahead_files> files;
    if (reading) files.emplace(fake.files, *reading);
    const host machine = files ? host{*files, fake.console, fake.clock, fake.environment} : host(fake);
    const int status = run_program(machine, arguments);
    for (const std::string& path : fake.files.paths()) written[path] = fake.files.contents(path);
    shown = fake.console.transcript;
    journal = fake.files.journal;
    return status;
  };
  const std::vector<std::string> switch_sets[] = {
      {"LOG", "SEC=10"}, {"LOG", "AREAS"}, {"UPLOADERS", "MAX=3"}, {"AREAS", "UPLOADERS", "MAX=1", "NOFULLDESC"},
      {"AREAS", "MAX=7", "SEC=10"}, {"LOG", "SKIP=3,7-9", "EXCLUDE=A.*", "MAX=5"}, {"NEW=10", "AREAS"},
      {"ACTIVE=5", "MAX=4"}, {"RISING=7"}, {"RISING=3", "AREAS", "UPLOADERS", "EXCLUDE=X.*"}};
  for (const std::vector<std::string>& arguments : switch_sets) {
    std::string label;
    for (const std::string& a : arguments) label += a + " ";
    SCOPED_TRACE(label);
    std::map<std::string, std::string> alone, ahead;
    std::string alone_shown, ahead_shown;
    std::vector<std::string> alone_journal, ahead_journal;
    EXPECT_EQ(0, run(arguments, std::nullopt, alone, alone_shown, alone_journal));
    EXPECT_EQ(0, run(arguments, reader_settings{3, 4, 8 * 1024, 1024, false}, ahead, ahead_shown, ahead_journal));
    EXPECT_EQ(alone, ahead);
    EXPECT_EQ(alone_shown, ahead_shown);
    // Readers open no file the scan itself would not.
    const std::set<std::string> opened_alone(alone_journal.begin(), alone_journal.end());
    for (const std::string& operation : ahead_journal) EXPECT_TRUE(opened_alone.count(operation)) << operation;
  }
}
