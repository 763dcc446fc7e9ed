#include "run/rising_run.h"

#include <gtest/gtest.h>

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
  with_ra(fake);
  small_board().write_to(fake.files);
  set_day(fake, 2026, 12, 15);
  ASSERT_EQ(0, run_program(fake, {"LOG", "RISING=7"}));
  EXPECT_TRUE(has_line(last_log_block(fake), "> No history yet: the list fills from tomorrow."));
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
  const std::string console = fake.console.plain_text();
  EXPECT_NE(std::string::npos, console.find("\xfe Comparing with the counts of Dec 15, 2026, done.\n"));
  EXPECT_NE(std::string::npos, console.find("\xfe Writing history file: C:\\RA\\HITBO.HIS, done.\n"));
}

TEST(RisingRun, HistoryHoldsEveryNamedRecordOfEveryScannedArea) {
  fake_host fake;
  with_ra(fake);
  small_board().write_to(fake.files);
  set_day(fake, 2026, 12, 15);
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
  with_ra(sound);
  small_board().write_to(sound.files);
  set_day(sound, 2026, 12, 15);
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
    with_ra(plain);
    small_board(5).write_to(plain.files);
    set_day(plain, 2026, 12, 22);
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

TEST(RisingRun, HistoryThatCannotBeWrittenEndsWithCode18AfterTheBulletins) {
  struct row {
    bool directory;
    file_operation operation;
    const char* what;
  };
  const row rows[] = {
      {true, file_operation::open, "a directory in the history's place"},
      {false, file_operation::create, "the system directory refuses the temporary file"},
      {false, file_operation::write, "the disk is full"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    fake_host fake;
    with_ra(fake);
    small_board().write_to(fake.files);
    fake.files.add_file(log_path, "");
    if (r.directory) {
      fake.files.add_directory(history_path);
    } else {
      fake.files.fail_on(r.operation, history_temp);
    }
    EXPECT_EQ(18, run_program(fake, {"LOG", "RISING=7"}));
    for (const std::string& bulletin : bulletins) EXPECT_TRUE(fake.files.exists(bulletin)) << bulletin;
    for (const std::string& list : rising_lists) EXPECT_TRUE(fake.files.exists(list)) << list;
    EXPECT_FALSE(fake.files.exists(history_temp));
    // The step's line gives way to the message, as a bulletin's does.
    EXPECT_TRUE(fake.console.plain_text().ends_with(
        "\xfe Creating AVATAR file: C:\\RA\\TXT\\HITRISE.AVT, done.\n"
        "\xfe The history file (C:\\RA\\HITBO.HIS) could not be written!\n"));
    EXPECT_EQ("! The history file (C:\\RA\\HITBO.HIS) could not be written!", last_log_block(fake).back());
    EXPECT_EQ(std::vector<int>{1}, fake.clock.waits);
  }
}
