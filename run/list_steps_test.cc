// The lists besides the main one, through whole runs on the fake host: one per file area (AREAS),
// the top uploaders (UPLOADERS) and the callers' lists (CALLERS=).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <random>
#include <string>
#include <vector>

#include "common/text_format.h"
#include "platform/fake_host.h"
#include "run/run_sequence.h"
#include "screen/caller_screen.h"
#include "testing/board_builder.h"
#include "testing/disk_lines.h"

namespace {

constexpr const char* out = "C:\\RA\\TXT\\";
const char* const extensions[] = {".ASC", ".ANS", ".AVT"};
constexpr bulletin_encoding encodings[] = {bulletin_encoding::ascii, bulletin_encoding::ansi,
                                           bulletin_encoding::avatar};

struct board_area {
  int number;
  std::string name;
  std::uint16_t security;
};

struct board_file_entry {
  int area;
  std::string name;
  std::uint16_t downloads;
  std::string description;
  std::uint8_t attributes;
  std::string uploader;
};

struct random_board {
  std::vector<board_area> areas;
  std::vector<board_file_entry> files;

  // The board, or only the areas and files of one area when `only` is set.
  board_builder builder(int only = 0) const {
    board_builder board;
    for (const board_area& a : areas) {
      if (only && a.number != only) continue;
      board.area(a.number, a.name, a.security);
      board.empty_area_files(a.number);
    }
    for (const board_file_entry& f : files) {
      if (only && f.area != only) continue;
      board.file(f.area, f.name, f.downloads, f.description, f.attributes);
      board.uploader(f.uploader);
    }
    return board;
  }
};

// Areas of every kind: many files with ties, a long name, none downloaded, none at all, and one
// above the callers' security.
random_board make_random_board(std::uint32_t seed) {
  std::mt19937 random(seed);
  random_board board;
  board.areas = {{1, "Utilities", 10},
                 {2, "Games of every kind, shareware and demos from the CD", 10},
                 {3, "Nothing downloaded", 10},
                 {4, "Empty", 10},
                 {5, "Sysop", 100},
                 {7, "Communications", 10}};
  const char* const uploaders[] = {"Mark Hollister", "MARK HOLLISTER  ", "Dana", "", "   ", "Chuck\x01", "chuck"};
  for (const int area : {1, 2, 3, 5, 7}) {
    const int count = area == 2 ? 70 : 25;
    for (int n = 0; n < count; ++n) {
      const std::uint32_t r = random();
      std::uint16_t downloads = static_cast<std::uint16_t>(r % 7 == 0 ? r % 60000 : r % 12);
      if (area == 3) downloads = 0;
      std::string description = format_text("area %d file %d", area, n);
      if (r % 5 == 0) description += " and a long tale of what it does, far more than one row can hold for it";
      if (r % 11 == 0) description += "\r\nsecond line";
      const std::uint8_t attributes = r % 17 == 0 ? 0x01 : 0;
      board.files.push_back({area, format_text("F%d_%02d.%s", area, n % 40, r % 3 ? "ZIP" : "ARJ"), downloads,
                             description, attributes, uploaders[(r >> 8) % std::size(uploaders)]});
    }
  }
  return board;
}

struct run_result {
  int status = 0;
  fake_host fake;
};

std::unique_ptr<run_result> run_board(const board_builder& board, const std::vector<std::string>& arguments) {
  auto result = std::make_unique<run_result>();
  result->fake.environment.set("RA", "C:\\RA");
  board.write_to(result->fake.files);
  result->status = run_program(result->fake, arguments);
  return result;
}

std::vector<std::string> with(std::vector<std::string> arguments, const std::string& more) {
  arguments.push_back(more);
  return arguments;
}

// The rows of a caller's screen, each as its characters.
std::vector<std::string> screen_texts(const std::string& bytes, bulletin_encoding encoding) {
  const caller_screen screen = interpret_bulletin(bytes, encoding);
  EXPECT_FALSE(screen.fault.has_value());
  std::vector<std::string> rows;
  for (const screen_row& row : screen.rows) {
    std::string text;
    for (const screen_cell& cell : row) text += static_cast<char>(cell.character);
    rows.push_back(text);
  }
  return rows;
}

}  // namespace

TEST(AreaLists, EachIsTheMainListOfABoardOfThatAreaAlone) {
  const random_board board = make_random_board(14);
  struct switch_set {
    std::vector<std::string> switches;
    int max_downloads;
  };
  const switch_set sets[] = {{{"SEC=10"}, 40},
                             {{"SEC=10", "MAX=3", "NOFULLDESC"}, 3},
                             {{"SEC=10", "COLOR=2", "NOENTER", "NOMORE", "MAX=12"}, 12}};
  for (const switch_set& set : sets) {
    SCOPED_TRACE(set.switches.back());
    const auto plain = run_board(board.builder(), set.switches);
    const auto with_areas = run_board(board.builder(), with(set.switches, "AREAS"));
    ASSERT_EQ(0, plain->status);
    ASSERT_EQ(0, with_areas->status);
    for (const char* extension : extensions) {
      // The main list is the same with or without the area lists.
      EXPECT_EQ(plain->fake.files.contents(std::string(out) + "HITBO" + extension),
                with_areas->fake.files.contents(std::string(out) + "HITBO" + extension));
    }
    for (const board_area& area : board.areas) {
      SCOPED_TRACE(area.name);
      const std::string stem = std::string(out) + "HB" + std::to_string(area.number);
      if (area.security > 10) {
        EXPECT_FALSE(with_areas->fake.files.exists(stem + ".ASC"));
        continue;
      }
      const auto alone = run_board(board.builder(area.number), set.switches);
      ASSERT_EQ(0, alone->status);
      for (const char* extension : extensions) {
        SCOPED_TRACE(extension);
        std::vector<std::string> listed = disk_lines(with_areas->fake.files.contents(stem + extension));
        std::vector<std::string> main = disk_lines(alone->fake.files.contents(std::string(out) + "HITBO" + extension));
        ASSERT_GT(listed.size(), 2u);
        // The title row apart.
        const std::string title = format_text("%d Most Downloaded Files in ", set.max_downloads) + area.name.substr(0, 40);
        EXPECT_NE(std::string::npos, listed[1].find(title)) << listed[1];
        EXPECT_NE(std::string::npos, main[1].find("Most Downloaded Files on The Sample Board")) << main[1];
        listed[1] = main[1] = "";
        EXPECT_EQ(main, listed);
      }
    }
  }
}

TEST(UploaderList, GroupsAndOrdersTheCountedFiles) {
  board_builder board;
  board.area(1, "Utilities", 10).area(2, "Games", 10).area(3, "Sysop", 100);
  board.file(1, "A.ZIP", 100, "").uploader("Mark Hollister");
  board.file(2, "B.ZIP", 50, "").uploader("MARK HOLLISTER   ");  // grouped with the first
  board.file(1, "C.ZIP", 150, "").uploader("Dana\x01\x02");       // a control byte
  board.file(2, "D.ZIP", 75, "").uploader("Zoe");                 // ties with E on downloads,
  board.file(2, "E.ZIP", 75, "").uploader("amy");                 // and on files: by name
  board.file(1, "F.ZIP", 9, "").uploader("Amy\x07Lee");
  board.file(1, "G.ZIP", 1000, "").uploader("   ");               // no name: not counted
  board.file(1, "H.ZIP", 1000, "", 0x01).uploader("Deleted");     // not listed, as in the main list
  board.file(1, "I.ZIP", 0, "").uploader("Never Downloaded");
  board.file(3, "J.ZIP", 9000, "").uploader("Sysop");             // above SEC=10
  board.file(2, "K.ZIP", 1, "").uploader("mark hollister");
  const auto result = run_board(board, {"SEC=10", "UPLOADERS"});
  ASSERT_EQ(0, result->status);
  const std::vector<std::string> lines = disk_lines(result->fake.files.contents(std::string(out) + "HITUP.ASC"));
  const std::vector<std::string> expected = {
      "|" + std::string(20, ' ') + "40 Top Uploaders on The Sample Board" + std::string(21, ' ') + "|",
      "|  # | Uploader                                |      Files |       Downloads |",
      "|----|-----------------------------------------|------------|-----------------|",
      "|  1 | Mark Hollister                          |          3 |             151 |",
      "|  2 | Dana                                    |          1 |             150 |",
      "|  3 | amy                                     |          1 |              75 |",
      "|  4 | Zoe                                     |          1 |              75 |",
      "|  5 | Amy Lee                                 |          1 |               9 |",
      "+-----------------------------------------------------------------------------+",
  };
  ASSERT_EQ(15u, lines.size());
  EXPECT_EQ(expected[0], lines[1]);
  for (std::size_t i = 1; i < expected.size(); ++i) EXPECT_EQ(expected[i], lines[i + 4]);
  // MAX= keeps the first rows.
  const auto two = run_board(board, {"SEC=10", "UPLOADERS", "MAX=2"});
  const std::vector<std::string> short_lines = disk_lines(two->fake.files.contents(std::string(out) + "HITUP.ASC"));
  ASSERT_EQ(12u, short_lines.size());
  EXPECT_EQ(expected[4], short_lines[8]);
  EXPECT_EQ(expected.back(), short_lines[9]);
}

// On a board of hostile names and descriptions: every row of every list is 79 columns on a
// caller's screen, no list holds 0x1A, and no control byte of an upload reaches a row.
TEST(ExtraLists, EveryRowFillsTheBoxAndCarriesNoControlByte) {
  board_builder board;
  board.area(1, "Utilities", 10).area(2, "Games", 10);
  std::string controls;
  for (int c = 1; c < 0x20; ++c) controls += static_cast<char>(c);
  board.file(1, "CTRL\x1a.ZIP", 65535, "Esc\x1b[2J ^X\x18 Tab\t BS\x08 EOF\x1a " + controls).uploader(controls + "Name");
  board.file(1, "BIG.ZIP", 10000, std::string(200, 'w')).uploader(std::string(35, 'N'));
  board.file(2, "MANY.ZIP", 65535, "short\r\nbreak").uploader("Hoarder");
  // A name of 14 characters leaves 26 blanks in its cell: in HITUP.AVT a repeat of 25 and one.
  board.file(2, "FOURTEEN.ZIP", 3, "").uploader("Fourteen chars");
  for (int n = 0; n < 30; ++n)
    board.file(2, format_text("G%02d.ZIP", n), 65535, std::string(26 + n, 'x')).uploader("Hoarder");
  board_caller hostile;
  hostile.name = controls.substr(0, 31) + "Name";
  hostile.messages = 65535;
  hostile.calls = hostile.downloads = 4294967295u;
  board.caller(hostile);
  board_caller longest;
  longest.handle = std::string(35, 'N');
  longest.messages = 1;
  longest.calls = longest.downloads = 4294967294u;
  board.caller(longest);
  const auto result = run_board(board, {"AREAS", "UPLOADERS", "CALLERS=DL", "CALLERS=MSGS"});
  ASSERT_EQ(0, result->status);
  for (const char* stem : {"HB1", "HB2", "HITUP", "HITDL", "HITMSGS"}) {
    for (int e = 0; e < 3; ++e) {
      SCOPED_TRACE(std::string(stem) + extensions[e]);
      const std::string& bytes = result->fake.files.contents(std::string(out) + stem + extensions[e]);
      EXPECT_EQ(std::string::npos, bytes.find('\x1a'));
      const std::vector<std::string> rows = screen_texts(bytes, encodings[e]);
      std::size_t box_rows = 0;
      for (const std::string& row : rows) {
        if (std::string_view("|+\xb3\xda\xc6\xc3\xc0").find(row[0]) == std::string_view::npos) continue;
        const std::size_t last = row.find_last_not_of(' ');
        ++box_rows;
        EXPECT_EQ(78u, last) << row;
        for (const char c : row) EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << row;
      }
      EXPECT_GE(box_rows, 10u);
    }
  }
}

TEST(ExtraLists, StepLinesOnTheConsoleAndInTheLog) {
  board_builder board;
  board.area(1, "Utilities", 10).area(2, "Games", 10).area(3, "Sysop", 100);
  board.file(1, "A.ZIP", 5, "").uploader("Al");
  board.file(2, "B.ZIP", 7, "").uploader("Bo");
  board.empty_area_files(3);
  const auto result = run_board(board, {"LOG", "SEC=10", "AREAS", "UPLOADERS", "NOAVT"});
  ASSERT_EQ(0, result->status);
  const std::string shown = result->fake.console.plain_text();
  EXPECT_NE(std::string::npos, shown.find("\xfe The AVATAR file will not be created.\n"
                                          "\xfe Using full descriptions.\n"
                                          "\xfe Also creating HB<area>.*, the list of each file area.\n"
                                          "\xfe Also creating HITUP.*, the list of top uploaders.\n"
                                          "\xfe Creating ASCII file: C:\\RA\\TXT\\HB1.ASC, done.\n"
                                          "\xfe Creating ANSI file: C:\\RA\\TXT\\HB1.ANS, done.\n"
                                          "\xfe Creating ASCII file: C:\\RA\\TXT\\HB2.ASC, done.\n"
                                          "\xfe Creating ANSI file: C:\\RA\\TXT\\HB2.ANS, done.\n"
                                          "\xfe Sorting 2 files, done.\n"))
      << shown;
  EXPECT_NE(std::string::npos, shown.find("\xfe Creating ANSI file: C:\\RA\\TXT\\HITBO.ANS, done.\n"
                                          "\xfe Creating ASCII file: C:\\RA\\TXT\\HITUP.ASC, done.\n"
                                          "\xfe Creating ANSI file: C:\\RA\\TXT\\HITUP.ANS, done.\n"))
      << shown;
  std::vector<std::string> log_texts;
  for (const std::string& line : disk_lines(result->fake.files.contents("C:\\RA\\HITBO.LOG")))
    if (line.starts_with("> ")) log_texts.push_back(line.substr(12));
  const std::vector<std::string> expected = {
      "RemoteAccess version 2.50 detected.",
      "The AVATAR file will not be created.",
      "Using full descriptions.",
      "Also creating HB<area>.*, the list of each file area.",
      "Also creating HITUP.*, the list of top uploaders.",
      "Reading file area # 1; Utilities",
      "Creating ASCII file: C:\\RA\\TXT\\HB1.ASC ...",
      "Creating ANSI file: C:\\RA\\TXT\\HB1.ANS ...",
      "Reading file area # 2; Games",
      "Creating ASCII file: C:\\RA\\TXT\\HB2.ASC ...",
      "Creating ANSI file: C:\\RA\\TXT\\HB2.ANS ...",
      "Skipping file area # 3; Sysop",
      "Sorting 2 files ...",
      "Word-wrapping descriptions ...",
      "Creating ASCII file: C:\\RA\\TXT\\HITBO.ASC ...",
      "Creating ANSI file: C:\\RA\\TXT\\HITBO.ANS ...",
      "Creating ASCII file: C:\\RA\\TXT\\HITUP.ASC ...",
      "Creating ANSI file: C:\\RA\\TXT\\HITUP.ANS ...",
  };
  // The path and maximum lines of LOG stand between the version and the suppressed bulletin.
  ASSERT_GE(log_texts.size(), 4u);
  log_texts.erase(log_texts.begin() + 1, log_texts.begin() + 5);
  EXPECT_EQ(expected, log_texts);
  for (const char* name : {"HB1.AVT", "HB2.AVT", "HB3.ASC", "HITUP.AVT"})
    EXPECT_FALSE(result->fake.files.exists(std::string(out) + name)) << name;
}

TEST(ExtraLists, AListThatCannotBePutInPlaceEndsWithItsEncodingsCode) {
  struct row {
    std::vector<std::string> arguments;
    file_operation op;
    std::string path;
    int status;
    const char* failing;               // the list file the message names
    std::vector<std::string> written;  // list files finished before the failure
  };
  const std::string hdr = std::string(out);
  const row rows[] = {
      {{"AREAS"}, file_operation::rename, hdr + "HB2.ASC", 6, "HB2.ASC", {"HB1.ASC", "HB1.ANS", "HB1.AVT"}},
      // The area lists come before the main list: the first ANSI file written is HB1.ANS, the
      // second of its batch.
      {{"AREAS"}, file_operation::write, hdr + "$HB$0001.ANS", 5, "HB1.ANS", {"HB1.ASC"}},
      {{"AREAS"}, file_operation::rename, hdr + "HB1.AVT", 8, "HB1.AVT", {"HB1.ASC", "HB1.ANS"}},
      {{"UPLOADERS"}, file_operation::rename, hdr + "HITUP.ASC", 6, "HITUP.ASC", {"HITBO.ASC", "HITBO.ANS", "HITBO.AVT"}},
      {{"UPLOADERS"}, file_operation::rename, hdr + "HITUP.AVT", 8, "HITUP.AVT",
       {"HITBO.ASC", "HITBO.ANS", "HITBO.AVT", "HITUP.ASC", "HITUP.ANS"}},
  };
  board_builder board;
  board.area(1, "Utilities", 10).area(2, "Games", 10);
  board.file(1, "A.ZIP", 5, "").uploader("Al");
  board.file(2, "B.ZIP", 7, "").uploader("Bo");
  const char* const names[] = {"HITBO.ASC", "HITBO.ANS", "HITBO.AVT", "HB1.ASC", "HB1.ANS",   "HB1.AVT",
                               "HB2.ASC",   "HB2.ANS",   "HB2.AVT",   "HITUP.ASC", "HITUP.ANS", "HITUP.AVT"};
  for (const row& r : rows) {
    SCOPED_TRACE(r.path);
    fake_host fake;
    fake.environment.set("RA", "C:\\RA");
    board.write_to(fake.files);
    for (const char* name : names) fake.files.add_file(hdr + name, std::string("earlier ") + name);
    fake.files.fail_on(r.op, r.path);
    EXPECT_EQ(r.status, run_program(fake, r.arguments));
    EXPECT_NE(std::string::npos,
              fake.console.plain_text().find("\xfe The output file " + hdr + r.failing + " could not be created.\n"))
        << fake.console.plain_text();
    // Nothing that would have come after the failing file, had each file been written alone.
    const std::string console = fake.console.plain_text();
    EXPECT_EQ(std::string::npos, console.find("Creating", console.find(hdr + r.failing))) << console;
    for (const char* name : names) {
      SCOPED_TRACE(name);
      const bool written = std::find(r.written.begin(), r.written.end(), name) != r.written.end();
      EXPECT_EQ(written, fake.files.contents(hdr + name) != std::string("earlier ") + name);
    }
    for (const std::string& path : fake.files.paths())
      EXPECT_TRUE(path.find('$') == std::string::npos) << path << " left";
  }
}

// An area's list a node holds open takes its bytes in place, said where it would be said had the
// file been written alone; one whose in-place write fails too ends the run there.
TEST(ExtraLists, AnAreaListANodeHoldsOpenIsWrittenInPlace) {
  board_builder board;
  board.area(1, "Utilities", 10).area(2, "Games", 10);
  board.file(1, "A.ZIP", 5, "").file(2, "B.ZIP", 7, "");
  const std::string hdr = std::string(out);
  for (const bool in_place_fails : {false, true}) {
    SCOPED_TRACE(in_place_fails);
    fake_host fake;
    fake.environment.set("RA", "C:\\RA");
    board.write_to(fake.files);
    fake.files.add_file(hdr + "HB1.ANS", "earlier");
    fake.files.hold_open(hdr + "HB1.ANS");
    if (in_place_fails) fake.files.fail_on(file_operation::in_place, hdr + "HB1.ANS");
    EXPECT_EQ(in_place_fails ? 5 : 0, run_program(fake, {"LOG", "AREAS"}));
    const std::string console = fake.console.plain_text();
    const std::string& log = fake.files.contents("C:\\RA\\HITBO.LOG");
    if (in_place_fails) {
      EXPECT_EQ("earlier", fake.files.contents(hdr + "HB1.ANS"));
      EXPECT_NE(std::string::npos, fake.files.contents(hdr + "HB1.ASC").find("A.ZIP"));
      EXPECT_FALSE(fake.files.exists(hdr + "HB1.AVT"));
      EXPECT_EQ(std::string::npos, console.find("Creating", console.find("HB1.ANS"))) << console;
      EXPECT_EQ(std::string::npos, log.find("Creating", log.find("HB1.ANS"))) << log;
      continue;
    }
    EXPECT_NE(std::string::npos, fake.files.contents(hdr + "HB1.ANS").find("A.ZIP"));
    const std::string line = "HB1.ANS is open on the board: written in place.";
    EXPECT_NE(std::string::npos, console.find("HB1.ANS, done.\n\xfe " + line + "\n\xfe Creating AVATAR file: " + hdr +
                                              "HB1.AVT")) << console;
    EXPECT_NE(std::string::npos, log.find("HB1.ANS ...\r\n> 00:00:00  " + line + "\r\n> 00:00:00  Creating AVATAR"))
        << log;
  }
}

// More lists than a batch holds: a batch goes to the disk while the next is written, and a failure
// or a held file in either shows on the console and in the log as with each file written alone.
TEST(ExtraLists, BatchesOfAreaListsFailAndSayHeldFilesInOrder) {
  board_builder board;
  // 40 areas, 120 files: three batches.
  for (int area = 1; area <= 40; ++area) {
    board.area(area, "Area " + std::to_string(area), 10);
    board.file(area, "F" + std::to_string(area) + ".ZIP", static_cast<std::uint16_t>(area), "");
  }
  const std::string hdr = std::string(out);
  const auto run = [&](const std::function<void(fake_files&)>& prepare, fake_host& fake) {
    fake.environment.set("RA", "C:\\RA");
    board.write_to(fake.files);
    for (int area = 1; area <= 40; ++area) fake.files.add_file(hdr + "HB" + std::to_string(area) + ".ANS", "earlier");
    prepare(fake.files);
    return run_program(fake, {"LOG", "AREAS"});
  };
  fake_host clean;
  ASSERT_EQ(0, run([](fake_files&) {}, clean));
  const std::string clean_log = clean.files.contents("C:\\RA\\HITBO.LOG");

  // The areas are scanned in the order of their header files' names: 1, 10 to 19, 2, 20 to 29, 3,
  // ..., 4, 40, 5 to 9. HB14.ANS is the 17th file, in the first batch, which is put in place while
  // the scan is in the third; HB8.AVT the 114th, in the last.
  struct row {
    const char* failing;  // the list whose rename fails
    int status;
  };
  for (const row& r : {row{"HB14.ANS", 5}, row{"HB8.AVT", 8}}) {
    SCOPED_TRACE(r.failing);
    fake_host fake;
    EXPECT_EQ(r.status, run([&](fake_files& files) { files.fail_on(file_operation::rename, hdr + r.failing); }, fake));
    const std::string console = fake.console.plain_text();
    EXPECT_NE(std::string::npos, console.find("\xfe The output file " + hdr + r.failing + " could not be created.\n"));
    EXPECT_EQ(std::string::npos, console.find("Creating", console.find(hdr + r.failing))) << console;
    const std::string& log = fake.files.contents("C:\\RA\\HITBO.LOG");
    const std::string failing_line = "file: " + hdr + r.failing + " ...\r\n";
    // The clean run's log up to the failing file's line, then the failure.
    const std::size_t cut = clean_log.find(failing_line) + failing_line.size();
    EXPECT_EQ(clean_log.substr(0, cut), log.substr(0, cut));
    EXPECT_EQ(std::string::npos, log.find("Creating", cut)) << log;
    // The failing list as it was, the one before it new, nothing after it.
    if (std::string(r.failing) == "HB14.ANS") {
      EXPECT_EQ("earlier", fake.files.contents(hdr + "HB14.ANS"));
      EXPECT_NE("earlier", fake.files.contents(hdr + "HB13.ANS"));
      EXPECT_FALSE(fake.files.exists(hdr + "HB14.AVT"));
      EXPECT_FALSE(fake.files.exists(hdr + "HB3.ASC"));  // in the second batch
    } else {
      EXPECT_FALSE(fake.files.exists(hdr + "HB8.AVT"));
      EXPECT_NE("earlier", fake.files.contents(hdr + "HB8.ANS"));
    }
  }

  // A held file in the first batch: its line where a lone file's would be, the log one line longer.
  fake_host held;
  ASSERT_EQ(0, run([&](fake_files& files) { files.hold_open(hdr + "HB2.ANS"); }, held));
  const std::string line = "HB2.ANS is open on the board: written in place.";
  EXPECT_NE(std::string::npos, held.console.plain_text().find("HB2.ANS, done.\n\xfe " + line + "\n\xfe Creating AVATAR file: " +
                                                              hdr + "HB2.AVT"));
  const std::string& log = held.files.contents("C:\\RA\\HITBO.LOG");
  EXPECT_EQ(clean_log.size() + 12 + line.size() + 2, log.size());
  EXPECT_NE(std::string::npos, log.find("HB2.ANS ...\r\n> 00:00:00  " + line + "\r\n> 00:00:00  Creating AVATAR")) << log;
  EXPECT_EQ(clean.console.plain_text().size() + line.size() + 3, held.console.plain_text().size());
}

// A run cut short may leave the area lists' temporary files behind: the next one removes them,
// and nothing else of a like name.
TEST(ExtraLists, TemporaryFilesLeftByARunCutShortAreRemoved) {
  board_builder board;
  board.area(1, "Utilities", 10);
  board.file(1, "A.ZIP", 5, "");
  fake_host fake;
  fake.environment.set("RA", "C:\\RA");
  board.write_to(fake.files);
  const std::string hdr = std::string(out);
  const char* const theirs[] = {"$HB$0000.ASC", "$hb$0017.avt", "$HB$0050.OLD", "$HB$OLD\\$HB$0003.OLD"};
  const char* const others[] = {"$HB$12.ASC", "$HB$0001.TXT", "X$HB$001.ASC", "$HB$OLD\\KEEP.TXT"};
  for (const char* name : theirs) fake.files.add_file(hdr + name, "left");
  for (const char* name : others) fake.files.add_file(hdr + name, "left");
  ASSERT_EQ(0, run_program(fake, {"AREAS"}));
  for (const char* name : theirs) EXPECT_FALSE(fake.files.exists(hdr + name)) << name;
  for (const char* name : others) EXPECT_EQ("left", fake.files.contents(hdr + name));
  EXPECT_NE(std::string::npos, fake.files.contents(hdr + "HB1.ASC").find("A.ZIP"));
}

// The old list a new one replaces keeps a spare name until the next batch is flushed, in a
// directory of their own made for the run, or beside the lists where that cannot be made: whether
// the spare cannot be made or cannot be removed, every list is replaced, and a spare left behind
// goes with the next run.
TEST(ExtraLists, SpareNamesOfReplacedListsNeverStayOrStopARun) {
  board_builder board;
  board.area(1, "Utilities", 10).area(2, "Games", 10);
  board.file(1, "A.ZIP", 5, "").file(2, "B.ZIP", 7, "");
  const std::string hdr = std::string(out), apart = hdr + "$HB$OLD";
  const char* const lists[] = {"HB1.ASC", "HB1.ANS", "HB1.AVT", "HB2.ASC", "HB2.ANS", "HB2.AVT"};
  struct row {
    std::string fails;       // the spare-name step that fails, on this path
    bool apart;              // whether the spares' directory can be made
    std::string spare_of_4;  // where the fifth file's spare is asked for
    bool left;               // whether that spare stays behind
  };
  for (const row& r : {row{"", true, apart + "\\$HB$0004.OLD", false},
                       row{hdr + "HB2.ANS", true, apart + "\\$HB$0004.OLD", false},
                       row{apart + "\\$HB$0004.OLD", true, apart + "\\$HB$0004.OLD", true},
                       row{"", false, hdr + "$HB$0004.OLD", false},
                       row{hdr + "$HB$0004.OLD", false, hdr + "$HB$0004.OLD", true}}) {
    SCOPED_TRACE(r.fails + (r.apart ? "" : ", no directory of spares"));
    fake_host fake;
    fake.environment.set("RA", "C:\\RA");
    board.write_to(fake.files);
    for (const char* name : lists) fake.files.add_file(hdr + name, std::string("earlier ") + name);
    if (!r.fails.empty()) fake.files.fail_on(file_operation::spare, r.fails);
    if (!r.apart) fake.files.fail_on(file_operation::directory, apart);
    ASSERT_EQ(0, run_program(fake, {"AREAS"}));
    EXPECT_EQ(1, std::count(fake.files.journal.begin(), fake.files.journal.end(),
                            "spare " + hdr + "HB2.ANS " + r.spare_of_4));
    for (const char* name : lists) EXPECT_NE(std::string("earlier ") + name, fake.files.contents(hdr + name)) << name;
    for (const std::string& path : fake.files.paths()) {
      if (r.left && path == r.spare_of_4) continue;
      EXPECT_EQ(std::string::npos, path.find('$')) << path << " left";
    }
    // Its directory goes with the spares, unless one stays in it.
    EXPECT_EQ(r.apart && r.left, fake.files.directory_exists(apart));
    if (!r.left) continue;
    EXPECT_EQ("earlier HB2.ANS", fake.files.contents(r.spare_of_4));
    fake_host next;
    next.environment.set("RA", "C:\\RA");
    for (const std::string& path : fake.files.paths()) next.files.add_file(path, fake.files.contents(path));
    ASSERT_EQ(0, run_program(next, {"AREAS"}));
    EXPECT_FALSE(next.files.exists(r.spare_of_4));
    EXPECT_FALSE(next.files.directory_exists(apart));
  }
}

// TITLE=, NOTICE=, HEADER= and FOOTER= dress the area lists, the uploaders' list and the
// callers' lists as they dress the main one.
TEST(ExtraLists, TakeTheTitleNoticeAndArtOfTheMainList) {
  board_builder board;
  board.area(1, "Utilities", 10);
  board.file(1, "A.ZIP", 5, "").uploader("Al");
  board.extra_file("C:\\RA\\TXT\\TOP.ASC", "[top]");
  board.extra_file("C:\\RA\\TXT\\END.ASC", "[end]");
  board_caller dana;
  dana.name = "Dana";
  dana.downloads = 1;
  board.caller(dana);
  const auto result = run_board(
      board, {"AREAS", "UPLOADERS", "CALLERS", "TITLE=Our own title", "NOTICE=Our notice", "HEADER=TOP", "FOOTER=END"});
  ASSERT_EQ(0, result->status);
  const char* const clears[] = {"\x0c", "\x1b[40m\x1b[2J", "\x16\x01\x03\x0c"};
  const char* const bottom_ends[] = {"-+\r\n", "\xd9\r\n", "\xd9\r\n"};
  for (const char* stem : {"HB1", "HITUP", "HITDL"}) {
    for (int e = 0; e < 3; ++e) {
      SCOPED_TRACE(std::string(stem) + extensions[e]);
      const std::string& bytes = result->fake.files.contents(std::string(out) + stem + extensions[e]);
      EXPECT_EQ(1u, bytes.find(std::string(clears[e]) + "[top]"));
      EXPECT_NE(std::string::npos, bytes.find(std::string(bottom_ends[e]) + "[end]"));
      const std::vector<std::string> rows = screen_texts(bytes, encodings[e]);
      ASSERT_GT(rows.size(), 4u);
      // The header's row, then the box: its title and notice rows centred as the main list's are.
      EXPECT_EQ(std::string(32, ' ') + "Our own title" + std::string(32, ' '), rows[2].substr(1, 77));
      EXPECT_EQ(std::string(33, ' ') + "Our notice" + std::string(34, ' '), rows[4].substr(1, 77));
    }
  }
}
