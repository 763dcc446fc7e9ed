#include "run/rising_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "history/history_file.h"
#include "platform/fake_host.h"
#include "run/run_sequence.h"
#include "testing/board_builder.h"

namespace {

constexpr const char* history_path = "C:\\RA\\HITBO.HIS";
constexpr const char* history_temp = "C:\\RA\\$HITBO$.HIS";
constexpr const char* log_path = "C:\\RA\\HITBO.LOG";
const std::vector<std::string> bulletins = {"C:\\RA\\TXT\\HITBO.ASC", "C:\\RA\\TXT\\HITBO.ANS", "C:\\RA\\TXT\\HITBO.AVT"};
const std::vector<std::string> rising_lists = {"C:\\RA\\TXT\\HITRISE.ASC", "C:\\RA\\TXT\\HITRISE.ANS",
                                               "C:\\RA\\TXT\\HITRISE.AVT"};

void set_day(fake_host& fake, int year, int month, int day) {
  fake.clock.time.year = year;
  fake.clock.time.month = month;
  fake.clock.time.day = day;
}

fake_host& with_ra(fake_host& fake) {
  fake.environment.set("RA", "C:\\RA");
  return fake;
}

// A board on the fake host with RA set, on a day of December 2026.
void put_board(fake_host& fake, const board_builder& board, int december_day) {
  with_ra(fake);
  board.write_to(fake.files);
  set_day(fake, 2026, 12, december_day);
}

board_builder small_board(std::uint16_t grown = 0) {
  board_builder board;
  board.area(1, "Utilities", 10).area(2, "Games", 10).area(3, "Sysop", 100);
  board.file(1, "PKZ204G.EXE", static_cast<std::uint16_t>(1422 + grown), "PKZIP 2.04g.\r\n")
      .file(1, "ARJ241A.EXE", 811, "ARJ.\r\n")
      .file(1, "GONE.ZIP", 5, "Deleted, awaiting a pack.\r\n", 0x01)
      .file(1, "HIDDEN.ZIP", 9, "Unlisted.\r\n", 0x02)
      .file(2, "DOOM19S.ZIP", static_cast<std::uint16_t>(40211 + 2 * grown), "Doom.\r\n")
      .file(2, "README", 0, "Never downloaded.\r\n")
      .file(3, "RAKEYS.ZIP", 52113, "Keys.\r\n");
  return board;
}

// The log's lines of the last run, without their times: "> Comparing ...".
std::vector<std::string> last_log_block(const fake_host& fake) {
  const std::string& log = fake.files.contents(log_path);
  const std::size_t start = log.rfind("----------");
  std::vector<std::string> lines;
  for (std::size_t at = log.find("\r\n", start) + 2; at < log.size();) {
    const std::size_t end = log.find("\r\n", at);
    const std::string line = log.substr(at, end - at);
    if (line.size() > 12) lines.push_back(line.substr(0, 2) + line.substr(12));
    at = end + 2;
  }
  return lines;
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct stored_history {
  history_damage damage;
  std::vector<calendar_date> snapshots;
  std::vector<std::uint16_t> areas;
};

stored_history read_history(fake_host& fake) {
  history_reader reader(fake.files.open_read(history_path));
  stored_history stored{reader.check(), reader.snapshots(), reader.areas()};
  return stored;
}

}  // namespace

TEST(RisingRun, StepLinesOnTheConsoleAndInTheLog) {
  fake_host fake;
  put_board(fake, small_board(), 15);
  ASSERT_EQ(0, run_program(fake, {"LOG", "RISING=7"}));
  EXPECT_TRUE(has_line(last_log_block(fake), "> No history yet: the list fills from tomorrow."));
  // A history that is missing is no history, not one that cannot be read.
  EXPECT_EQ(std::string::npos, fake.console.plain_text().find("cannot be read"));
  EXPECT_TRUE(has_line(last_log_block(fake), "> Writing history file: C:\\RA\\HITBO.HIS ..."));

  set_day(fake, 2026, 12, 19);
  fake.console = fake_console();
  ASSERT_EQ(0, run_program(fake, {"LOG", "RISING=7"}));
  const std::vector<std::string> lines = last_log_block(fake);
  EXPECT_TRUE(has_line(lines, "> Comparing with the counts of Dec 15, 2026 ..."));
  // Before the scan, after the settings.
  const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
  EXPECT_LT(at("> Using full descriptions."), at("> Comparing with the counts of Dec 15, 2026 ..."));
  EXPECT_LT(at("> Comparing with the counts of Dec 15, 2026 ..."), at("> Reading file area # 1; Utilities"));
  EXPECT_EQ(lines.size() - 1, static_cast<std::size_t>(at("> Writing history file: C:\\RA\\HITBO.HIS ...")));
  // The settings line of the switch, under those of the others.
  EXPECT_LT(at("> Using full descriptions."), at("> Also creating HITRISE.*, the list of the last 7 days' favourites."));
  EXPECT_LT(at("> Also creating HITRISE.*, the list of the last 7 days' favourites."),
            at("> Comparing with the counts of Dec 15, 2026 ..."));
  const std::string console = fake.console.plain_text();
  EXPECT_NE(std::string::npos, console.find("\xfe Comparing with the counts of Dec 15, 2026, done.\n"));
  EXPECT_NE(std::string::npos, console.find("\xfe Writing history file: C:\\RA\\HITBO.HIS, done.\n"));
}

TEST(RisingRun, HistoryHoldsEveryNamedRecordOfEveryScannedArea) {
  fake_host fake;
  put_board(fake, small_board(), 15);
  ASSERT_EQ(0, run_program(fake, {"SEC=10", "RISING=7"}));
  history_reader reader(fake.files.open_read(history_path));
  ASSERT_EQ(history_damage::none, reader.check());
  EXPECT_EQ((std::vector<calendar_date>{{2026, 12, 15}}), reader.snapshots());
  EXPECT_EQ((std::vector<std::uint16_t>{1, 2}), reader.areas());  // area 3 lies above SEC=10
  const std::optional<history_area> utilities = reader.read_area(1);
  std::vector<std::string> names;
  for (const history_name& name : utilities->names) names.emplace_back(name.view());
  // Deleted and unlisted files too, so that one shown again later is not counted as new.
  EXPECT_EQ((std::vector<std::string>{"ARJ241A.EXE", "GONE.ZIP", "HIDDEN.ZIP", "PKZ204G.EXE"}), names);
  EXPECT_EQ((std::vector<std::uint16_t>{811, 5, 9, 1422}), utilities->counts);
  EXPECT_EQ((std::vector<std::uint16_t>{40211, 0}), reader.read_area(2)->counts);  // README's 0 too
}

TEST(RisingRun, DamagedHistoryIsSaidAndStartedAnew) {
  fake_host sound;
  put_board(sound, small_board(), 15);
  ASSERT_EQ(0, run_program(sound, {"RISING=7"}));
  const std::string history = sound.files.contents(history_path);

  struct row {
    std::string bytes;
    const char* damage;
  };
  std::string other_version = history;
  other_version[8] = '\x07';
  std::string unsorted = history;
  std::swap(unsorted[unsorted.find("ARJ")], unsorted[unsorted.find("ARJ") + 1]);
  const row rows[] = {
      {"MZ" + history, "not a history file"},
      {other_version, "unknown version"},
      {history.substr(0, history.size() - 2), "truncated"},
      {unsorted, "out of order"},
      {history + '\0', "bad values"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.damage);
    fake_host fake;
    with_ra(fake);
    small_board(5).write_to(fake.files);
    fake.files.add_file(log_path, "");
    fake.files.add_file(history_path, r.bytes);
    set_day(fake, 2026, 12, 22);
    fake_host plain;
    put_board(plain, small_board(5), 22);
    ASSERT_EQ(0, run_program(plain, {}));

    ASSERT_EQ(0, run_program(fake, {"LOG", "RISING=7"}));
    const std::string line = std::string("The history file C:\\RA\\HITBO.HIS is damaged (") + r.damage +
                             "): a new one is started.";
    EXPECT_NE(std::string::npos, fake.console.plain_text().find("\xfe " + line + "\n"));
    const std::vector<std::string> lines = last_log_block(fake);
    EXPECT_TRUE(has_line(lines, "> " + line));
    EXPECT_TRUE(has_line(lines, "> No history yet: the list fills from tomorrow."));
    for (const std::string& bulletin : bulletins) EXPECT_EQ(plain.files.contents(bulletin), fake.files.contents(bulletin));
    const stored_history now = read_history(fake);
    EXPECT_EQ(history_damage::none, now.damage);
    EXPECT_EQ((std::vector<calendar_date>{{2026, 12, 22}}), now.snapshots);
  }
}

namespace {

// The files of one state of a board, for the tables of the list tests.
struct board_file_state {
  int area;
  const char* name;
  std::uint16_t downloads;
  std::uint8_t attributes = 0;
};

board_builder board_of(const std::vector<std::pair<int, const char*>>& areas, const std::vector<board_file_state>& files) {
  board_builder board;
  for (const auto& [number, name] : areas) board.area(number, name, 10).empty_area_files(number);
  for (const board_file_state& f : files)
    board.file(f.area, f.name, f.downloads, std::string("About ") + f.name + ".\r\n", f.attributes);
  return board;
}

// The lines of a bulletin, without the one that holds `title`.
std::vector<std::string> lines_without(const std::string& bytes, const std::string& title) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = std::min(bytes.find("\r\n", at), bytes.size());
    const std::string line = bytes.substr(at, end - at);
    if (line.find(title) == std::string::npos) lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

// The rows of HITRISE.ASC: "name count" of each file's first row.
std::vector<std::string> listed(const fake_host& fake) {
  const std::string& text = fake.files.contents("C:\\RA\\TXT\\HITRISE.ASC");
  std::vector<std::string> rows;
  for (std::size_t at = 0; (at = text.find("\r\n|", at)) != std::string::npos; ++at) {
    int rank = 0, count = 0;
    char name[13] = {};
    if (std::sscanf(text.c_str() + at + 2, "| %d | %12s | %d |", &rank, name, &count) == 3)
      rows.push_back(std::string(name) + " " + std::to_string(count));
  }
  return rows;
}

std::string notice_row_of(const fake_host& fake) {
  const std::string& text = fake.files.contents("C:\\RA\\TXT\\HITRISE.ASC");
  std::size_t at = 0;
  for (int row = 0; row < 3; ++row) at = text.find("\r\n", at) + 2;
  return text.substr(at, text.find("\r\n", at) - at);
}

}  // namespace

TEST(RisingRun, HistoryThatCannotBeWrittenOrReadEndsWithCode18AfterEveryList) {
  struct row {
    bool directory;
    file_operation operation;
    const char* path;
    bool first_run;  // the rising list is made as on a first run
    bool said;       // the run says the history cannot be read
    const char* what;
  };
  const row rows[] = {
      {true, file_operation::open, history_temp, true, false, "a directory in the history's place"},
      {false, file_operation::create, history_temp, false, false, "the system directory refuses the temporary file"},
      {false, file_operation::write, history_temp, false, false, "the disk is full"},
      // No damage of its content: it must not be lost.
      {false, file_operation::open, history_path, true, true, "no permission, a broken link, a lock"},
      {false, file_operation::read, history_path, true, true, "a read the disk fails"},
  };
  fake_host plain;
  put_board(plain, small_board(5), 22);
  ASSERT_EQ(0, run_program(plain, {}));
  const std::string line = "The history file C:\\RA\\HITBO.HIS cannot be read: it is left as it is.";
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    fake_host fake;
    put_board(fake, small_board(), 15);
    ASSERT_EQ(0, run_program(fake, {"RISING=7"}));
    const std::string old = fake.files.contents(history_path);
    if (r.directory) {
      fake.files.remove(history_path);
      fake.files.add_directory(history_path);
    } else {
      fake.files.fail_on(r.operation, r.path);
    }
    put_board(fake, small_board(5), 22);
    fake.files.add_file(log_path, "");
    fake.console = fake_console();
    EXPECT_EQ(18, run_program(fake, {"LOG", "RISING=7"}));
    for (const std::string& bulletin : bulletins) EXPECT_EQ(plain.files.contents(bulletin), fake.files.contents(bulletin));
    for (const std::string& list : rising_lists) EXPECT_TRUE(fake.files.exists(list)) << list;
    EXPECT_EQ(r.first_run, notice_row_of(fake).find("No history yet: the list fills from tomorrow") != std::string::npos);
    const std::vector<std::string> rising_rows = {"DOOM19S.ZIP 10", "PKZ204G.EXE 5"};
    EXPECT_EQ(r.first_run ? std::vector<std::string>{} : rising_rows, listed(fake));
    if (!r.directory) {
      EXPECT_EQ(old, fake.files.contents(history_path));
    }
    EXPECT_FALSE(fake.files.exists(history_temp));
    const std::string console = fake.console.plain_text();
    const std::vector<std::string> lines = last_log_block(fake);
    EXPECT_EQ(r.said, console.find("\xfe " + line + "\n") != std::string::npos);
    EXPECT_EQ(r.said, has_line(lines, "> " + line));
    if (r.said) {
      EXPECT_NE(std::string::npos, fake.console.transcript.find("{12}" + line));
    }
    // The step's line gives way to the message, as a bulletin's does.
    EXPECT_TRUE(console.ends_with(
        "\xfe Creating AVATAR file: C:\\RA\\TXT\\HITRISE.AVT, done.\n"
        "\xfe The history file (C:\\RA\\HITBO.HIS) could not be written!\n"));
    EXPECT_EQ("! The history file (C:\\RA\\HITBO.HIS) could not be written!", lines.back());
    EXPECT_EQ(std::vector<int>{1}, fake.clock.waits);
  }
}

TEST(RisingList, IsTheMainListOfABoardCountingTheWindowsDownloads) {
  const std::vector<std::pair<int, const char*>> then_areas = {{1, "Utilities"}, {2, "Games"}, {3, "Removed since"}};
  const std::vector<board_file_state> then = {
      {1, "UP.ZIP", 100},     {1, "SAME.ZIP", 50}, {1, "RESET.ZIP", 400}, {1, "GONE.ZIP", 30},
      {1, "readme.txt", 7},   {1, "HIDDEN.ZIP", 3}, {2, "DOOM.ZIP", 40211}, {3, "OLD.ZIP", 99},
  };
  const std::vector<std::pair<int, const char*>> now_areas = {{1, "Utilities"}, {2, "Games"}, {4, "Added since"}};
  struct row {
    board_file_state now;
    std::uint16_t window;  // the count the same file has on the board of the window's downloads
  };
  const row rows[] = {
      {{1, "UP.ZIP", 130}, 30},       // counts up
      {{1, "SAME.ZIP", 50}, 0},       // unchanged: not listed
      {{1, "RESET.ZIP", 12}, 0},      // reset below the old count: never negative
      {{1, "NEW.ZIP", 25}, 25},       // new since the snapshot: its whole count
      {{1, "README.TXT", 9}, 2},      // known without regard to case
      {{1, "DUP.ZIP", 15}, 15},       // new, and tied with the one of area 2
      {{1, "HIDDEN.ZIP", 80, 0x02}, 77},  // unlisted: in the history, never listed
      {{2, "DOOM.ZIP", 40241}, 30},   // tied with UP.ZIP across areas
      {{2, "DUP.ZIP", 15}, 15},
      {{4, "ADDED.ZIP", 60}, 0},      // an area the snapshot does not hold stays out
  };
  std::vector<board_file_state> now, window;
  for (const row& r : rows) {
    now.push_back(r.now);
    window.push_back({r.now.area, r.now.name, r.window, r.now.attributes});
  }

  for (const std::vector<std::string>& more : {std::vector<std::string>{}, std::vector<std::string>{"AREAS", "UPLOADERS"}}) {
    SCOPED_TRACE(more.empty() ? "alone" : "with AREAS and UPLOADERS");
    std::vector<std::string> arguments = more;
    arguments.push_back("RISING=7");
    fake_host fake;
    put_board(fake, board_of(then_areas, then), 15);
    ASSERT_EQ(0, run_program(fake, arguments));
    fake.files.remove("C:\\RA\\FILES\\HDR\\FDB3.HDR");
    fake.files.remove("C:\\RA\\FILES\\TXT\\FDB3.TXT");
    board_of(now_areas, now).write_to(fake.files);
    set_day(fake, 2026, 12, 22);
    ASSERT_EQ(0, run_program(fake, arguments));

    fake_host window_board;
    put_board(window_board, board_of(now_areas, window), 22);
    ASSERT_EQ(0, run_program(window_board, {}));
    fake_host plain;
    put_board(plain, board_of(now_areas, now), 22);
    ASSERT_EQ(0, run_program(plain, more));

    EXPECT_EQ((std::vector<std::string>{"DOOM.ZIP 30", "UP.ZIP 30", "NEW.ZIP 25", "DUP.ZIP 15", "DUP.ZIP 15",
                                        "README.TXT 2"}),
              listed(fake));
    for (const char* extension : {"ASC", "ANS", "AVT"}) {
      SCOPED_TRACE(extension);
      EXPECT_EQ(lines_without(window_board.files.contents(std::string("C:\\RA\\TXT\\HITBO.") + extension),
                              "40 Most Downloaded Files on The Sample Board"),
                lines_without(fake.files.contents(std::string("C:\\RA\\TXT\\HITRISE.") + extension),
                              "40 Most Downloaded in 7 Days on The Sample Board"));
    }
    // Every other file of the run is what it is without RISING=.
    for (const std::string& path : plain.files.paths()) {
      if (path.find("HITBO.LOG") != std::string::npos) continue;
      EXPECT_EQ(plain.files.contents(path), fake.files.contents(path)) << path;
    }
  }
}

TEST(RisingList, NoticeAndTitleAsTheWindowFillsUp) {
  fake_host fake;
  with_ra(fake);
  struct night {
    int day;
    const char* notice;  // the notice row's text
    std::vector<std::string> rows;
  };
  const night nights[] = {
      {15, "No history yet: the list fills from tomorrow", {}},
      {19, "Downloads since Dec 15, 2026", {"A.ZIP 4"}},
      {22, "Counted over every file area open to callers", {"A.ZIP 7"}},
      {26, "Counted over every file area open to callers", {"A.ZIP 7"}},  // since Dec 19
  };
  for (const night& n : nights) {
    SCOPED_TRACE(n.day);
    board_of({{1, "Utilities"}}, {{1, "A.ZIP", static_cast<std::uint16_t>(n.day)}, {1, "B.ZIP", 9}})
        .write_to(fake.files);
    set_day(fake, 2026, 12, n.day);
    ASSERT_EQ(0, run_program(fake, {"RISING=7"}));
    // Centred as the title is: a text of 44 characters has 16 blanks before it, one fewer than
    // the fixed notice.
    const std::size_t blanks = n.day < 22 ? 38 - std::string_view(n.notice).size() / 2 : 17;
    EXPECT_EQ("|" + std::string(blanks, ' ') + n.notice, notice_row_of(fake).substr(0, 1 + blanks + std::string_view(n.notice).size()));
    EXPECT_EQ(n.rows, listed(fake));
  }
  EXPECT_EQ((std::vector<calendar_date>{{2026, 12, 19}, {2026, 12, 22}, {2026, 12, 26}}), read_history(fake).snapshots);
  EXPECT_NE(std::string::npos,
            fake.files.contents("C:\\RA\\TXT\\HITRISE.ASC").find("|" + std::string(14, ' ') +
                                                                 "40 Most Downloaded in 7 Days on The Sample Board "));
  ASSERT_EQ(0, run_program(fake, {"MAX=5", "RISING=1"}));
  EXPECT_NE(std::string::npos, fake.files.contents("C:\\RA\\TXT\\HITRISE.ASC").find("5 Most Downloaded in 1 Day on The Sample Board"));
}

TEST(RisingSwitch, DaysFromOneTo365) {
  struct row {
    const char* argument;
    const char* reason;  // nothing for a value that can be used
  };
  // One reason for every value it cannot use, a number or not.
  const char* const bad = "not a number of days from 1 to 365";
  const row rows[] = {
      {"RISING=1", nullptr},  {"rising=365", nullptr}, {"RISING=007", nullptr}, {"RISING=0", bad},
      {"RISING=366", bad},    {"RISING=65536", bad},   {"RISING=", bad},        {"RISING=7x", bad},
      {"RISING=-7", bad},     {"RISING=-1", bad},      {"RISING= 7", bad},      {"RISING=abc", bad},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.argument);
    fake_host fake;
    put_board(fake, small_board(), 22);
    fake.files.add_file(history_path, "kept as it was");
    const int status = run_program(fake, {"LOG", r.argument});
    if (!r.reason) {
      EXPECT_EQ(0, status);
      EXPECT_TRUE(fake.files.exists("C:\\RA\\TXT\\HITRISE.ASC"));
      continue;
    }
    EXPECT_EQ(17, status);
    EXPECT_TRUE(fake.console.plain_text().ends_with(std::string("\xfe The switch ") + r.argument + " cannot be used: " +
                                                    r.reason + ".\n"));
    EXPECT_EQ("kept as it was", fake.files.contents(history_path));
    for (const std::string& bulletin : bulletins) EXPECT_FALSE(fake.files.exists(bulletin));
  }
}

TEST(RisingList, TakesTheSelectionAndTheSysopsTexts) {
  const std::vector<std::pair<int, const char*>> areas = {{1, "Utilities"}, {2, "Games"}};
  fake_host fake;
  put_board(fake, board_of(areas, {{1, "PKZ.EXE", 10}, {1, "PKZ.NFO", 10}, {2, "DOOM.ZIP", 10}}), 15);
  ASSERT_EQ(0, run_program(fake, {"RISING=7"}));
  put_board(fake, board_of(areas, {{1, "PKZ.EXE", 15}, {1, "PKZ.NFO", 14}, {2, "DOOM.ZIP", 13}}), 19);
  ASSERT_EQ(0, run_program(fake, {"RISING=7", "EXCLUDE=*.NFO", "SKIP=2", "TITLE=This Week", "NOTICE=Hot"}));
  EXPECT_EQ((std::vector<std::string>{"PKZ.EXE 5"}), listed(fake));
  const std::string& text = fake.files.contents("C:\\RA\\TXT\\HITRISE.ASC");
  EXPECT_NE(std::string::npos, text.find("|" + std::string(34, ' ') + "This Week" + std::string(34, ' ') + "|"));
  EXPECT_EQ("|" + std::string(37, ' ') + "Hot", notice_row_of(fake).substr(0, 41));  // not "Downloads since ..."
  // A file left out is still counted in the history; a skipped area keeps its earlier counts.
  history_reader reader(fake.files.open_read(history_path));
  ASSERT_EQ(history_damage::none, reader.check());
  const history_area utilities = *reader.read_area(1);
  EXPECT_EQ((std::vector<std::uint16_t>{10, 15, 10, 14}), utilities.counts);  // PKZ.EXE, then PKZ.NFO
  EXPECT_EQ((std::vector<std::uint16_t>{0}), reader.read_area(2)->held);
}

namespace {

// A board of a few areas that the nights below change: names out of order and in either case, a
// name twice, a deleted and an unlisted file, an area above SEC=10, files that come and go.
board_builder carried_board(int night) {
  board_builder board;
  board.area(1, "Utilities", 10).area(2, "Games", 10).area(3, "Sysop", 100).area(5, "New", 10);
  for (int i = 0; i < 40; ++i) {
    const int n = (i * 17) % 40;  // the board's order is not the names' order
    const std::string name = (n % 3 == 0 ? "util" : "UTIL") + std::to_string(n) + ".ZIP";
    if (night == 1 && n % 7 == 0) continue;  // uploaded after the first night
    board.file(1, name, static_cast<std::uint16_t>(100 + n * 13 + night * (n % 5)), "U.\r\n", n == 9 ? 0x01 : 0);
  }
  board.file(1, "UTIL3.ZIP", 7, "The same name again.\r\n");
  for (int i = 0; i < 30; ++i) {
    if (night == 3 && i % 4 == 0) continue;  // removed before the third night
    board.file(2, "GAME" + std::to_string(i) + ".ARJ", static_cast<std::uint16_t>(50 + i * night * 3), "G.\r\n",
               i == 5 ? 0x02 : 0);
  }
  board.file(3, "RAKEYS.ZIP", static_cast<std::uint16_t>(52113 + night), "Keys.\r\n");
  if (night == 1) board.area(4, "Gone", 10).file(4, "OLD.ZIP", 3, "Old.\r\n");
  if (night >= 2) board.file(5, "NEWEST.ZIP", static_cast<std::uint16_t>(10 * night), "New.\r\n");
  return board;
}

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(HITBO_HISTORY_FIXTURES) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The history a build of the same format wrote on two nights is carried on by a third with the
// same bytes and the same list as that build gave.
TEST(RisingRun, CarriesOnAHistoryAnEarlierBuildWrote) {
  fake_host fake;
  put_board(fake, carried_board(3), 18);
  fake.files.add_file(history_path, fixture("before.his"));
  ASSERT_EQ(0, run_program(fake, {"SEC=10", "RISING=7", "NOANSI", "NOAVT"}));
  EXPECT_EQ(fixture("after.his"), fake.files.contents(history_path));
  EXPECT_EQ(fixture("hitrise.asc"), fake.files.contents("C:\\RA\\TXT\\HITRISE.ASC"));
}
