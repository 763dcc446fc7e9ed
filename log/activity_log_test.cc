#include "log/activity_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fake_host.h"
#include "platform/native_host.h"
#include "platform/text_mode.h"
#include "run/fatal_exit.h"
#include "run/run_context.h"
#include "run/run_sequence.h"
#include "testing/board_builder.h"
#include "testing/disk_lines.h"
#include "testing/run_stop.h"
#include "testing/symbolic_link.h"
#include "testing/temporary_folder.h"

static void PrintTo(const calendar_date& date, std::ostream* out) {
  *out << date.year << "-" << date.month << "-" << date.day;
}

namespace {

constexpr const char* log_path = "C:\\RA\\HITBO.LOG";
constexpr const char* temp_path = "C:\\RA\\$HITBO$.TMP";

// A fake host with the system directory C:\RA, and a log on it not yet opened.
struct log_fixture {
  fake_host fake;
  log_stream log{fake};
  log_fixture() { fake.files.add_directory("C:\\RA"); }
};

date_time at(int year, int month, int day, int weekday, int hour = 0, int minute = 0, int second = 0) {
  date_time t;
  t.year = year, t.month = month, t.day = day, t.weekday = weekday;
  t.hour = hour, t.minute = minute, t.second = second;
  return t;
}

}  // namespace

TEST(LogLines, BlocksAreAppendedInTextMode) {
  log_fixture f;
  f.fake.files.add_file(log_path, "earlier run\r\n\r\n");
  f.fake.clock.time = at(1994, 9, 2, 5, 9, 5, 1);
  log_open(f.log, log_path);
  f.fake.clock.time.second = 3;  // each line takes the time of its own writing
  log_info(f.log, "Sorting 3 files ...");
  log_close(f.log);

  f.fake.clock.time = at(2025, 12, 14, 0, 23, 59, 59);
  log_open(f.log, log_path);
  log_error(f.log, "Not enough memory to allocate buffer!");
  EXPECT_EQ(nullptr, f.log.file);

  // A failure the run goes on after keeps the block open for the steps that follow.
  log_open(f.log, log_path);
  log_failure(f.log, "The history file (C:\\RA\\HITBO.HIS) could not be written!");
  EXPECT_NE(nullptr, f.log.file);
  log_info(f.log, "Creating ASCII file: C:\\RA\\TXT\\HITDL.ASC ...");
  log_close(f.log);

  EXPECT_EQ(
      "earlier run\r\n\r\n"
      "----------  Fri  2 Sep 1994, HITBO 1.00\r\n"
      "> 09:05:03  Sorting 3 files ...\r\n"
      "\r\n"
      "----------  Sun 14 Dec 2025, HITBO 1.00\r\n"
      "! 23:59:59  Not enough memory to allocate buffer!\r\n"
      "\r\n"
      "----------  Sun 14 Dec 2025, HITBO 1.00\r\n"
      "! 23:59:59  The history file (C:\\RA\\HITBO.HIS) could not be written!\r\n"
      "> 23:59:59  Creating ASCII file: C:\\RA\\TXT\\HITDL.ASC ...\r\n"
      "\r\n",
      f.fake.files.contents(log_path));
  EXPECT_EQ(nullptr, f.log.file);
}

TEST(LogLines, MissingLogIsCreated) {
  log_fixture f;
  log_open(f.log, log_path);
  log_close(f.log);
  EXPECT_EQ("----------  Fri  2 Sep 1994, HITBO 1.00\r\n\r\n", f.fake.files.contents(log_path));
}

TEST(LogLines, NothingIsWrittenWhileTheLogIsClosed) {
  log_fixture f;
  log_info(f.log, "step");
  log_error(f.log, "error");
  log_failure(f.log, "failure");
  log_close(f.log);
  EXPECT_FALSE(f.fake.files.exists(log_path));
  EXPECT_TRUE(f.fake.files.journal.empty());
}

TEST(LogLines, FailingWritesDoNotStopTheRun) {
  log_fixture f;
  f.fake.files.add_file(log_path, "earlier run\r\n\r\n");
  f.fake.files.fail_on(file_operation::write, log_path, 10);
  log_open(f.log, log_path);
  log_info(f.log, "step");
  log_close(f.log);
  // The disk took ten bytes of the block: they are cut off again, and the earlier runs stay.
  EXPECT_EQ("earlier run\r\n\r\n", f.fake.files.contents(log_path));
}

TEST(ActivityLog, DispatchesByOperationCode) {
  log_fixture f;
  EXPECT_EQ(0, activity_log(f.log, log_operation::open, log_path));
  EXPECT_EQ(0, activity_log(f.log, log_operation::info, "step"));
  EXPECT_EQ(0, activity_log(f.log, static_cast<log_operation>(4), "ignored"));
  EXPECT_EQ(0, activity_log(f.log, static_cast<log_operation>(0xFFFF), "ignored"));
  EXPECT_EQ(0, activity_log(f.log, log_operation::error, "failure"));
  EXPECT_EQ(0, activity_log(f.log, log_operation::close, {}));
  EXPECT_EQ(
      "----------  Fri  2 Sep 1994, HITBO 1.00\r\n"
      "> 00:00:00  step\r\n"
      "! 00:00:00  failure\r\n"
      "\r\n",
      f.fake.files.contents(log_path));
}

TEST(LogHeader, DateReadsBackFromItsColumns) {
  const date_time dates[] = {at(1994, 9, 2, 5), at(2000, 2, 29, 2), at(2025, 12, 31, 3), at(1, 1, 1, 1),
                             at(10000, 1, 9, 1)};  // a five-digit year still reads back
  for (const date_time& t : dates) {
    const std::string header = log_header(t);
    SCOPED_TRACE(header);
    EXPECT_EQ((calendar_date{static_cast<std::uint16_t>(t.year), static_cast<std::uint16_t>(t.month),
                             static_cast<std::uint16_t>(t.day)}),
              header_date(header + "\n"));
  }
  EXPECT_EQ("----------  Fri  2 Sep 1994, HITBO 1.00", log_header(at(1994, 9, 2, 5)));
  EXPECT_EQ("----------  Sat 12 Mar  812, HITBO 1.00", log_header(at(812, 3, 12, 6)));
}

TEST(LogHeader, PiecesWithoutAReadableDate) {
  const char* pieces[] = {
      "----------  Fri  2 sep 1994, HITBO 1.00\n",  // month names compare exactly
      "----------  Fri  2 Foo 1994, HITBO 1.00\n",
      "----------  Fri    Sep 1994, HITBO 1.00\n",  // no day
      "----------  Fri  0 Sep 1994, HITBO 1.00\n",
      "----------  Fri  2 Sep     , HITBO 1.00\n",  // no year
      "----------  Fri  2 Sep 99999, HITBO 1.00\n",
      "---------- Fri  2 Sep 1994, HITBO 1.00\n",   // one column out
      "----------  Fri  2 Sep\n",                   // too short for the year
      "----------  Fri  2 Se",
      "----------\n",
      "---------  Fri  2 Sep 1994, HITBO 1.00\n",   // nine dashes: no header at all
      "> 00:00:00  ----------  Fri  2 Sep 1994\n",
  };
  for (const char* piece : pieces) EXPECT_EQ(std::nullopt, header_date(piece)) << piece;
}

TEST(TrimCutOff, DaysBeforeToday) {
  struct row { calendar_date today; std::int16_t days; calendar_date cut_off; };
  const row rows[] = {
      {{1994, 9, 2}, 30, {1994, 8, 3}},
      {{1995, 1, 5}, 10, {1994, 12, 26}},
      {{1996, 3, 1}, 1, {1996, 2, 29}},
      {{1995, 3, 1}, 1, {1995, 2, 28}},
      {{1994, 9, 2}, 0, {1994, 9, 2}},
      {{1994, 9, 2}, -3, {1994, 9, 5}},
      {{1994, 9, 2}, -32768, {2084, 5, 20}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.today) + " TRIM=" + std::to_string(r.days));
    EXPECT_EQ(r.cut_off, trim_cut_off(r.today, r.days));
  }
}

TEST(TrimLog, KeepsTheBlocksFromTheCutOffOn) {
  const std::string long_line = "> 00:00:00  Reading file area #12; " + std::string(200, 'x');
  struct row {
    const char* name;
    calendar_date today;
    std::int16_t days;
    std::string log;  // as the disk holds it
    std::string kept;
  };
  const row rows[] = {
      {"the cut-off day itself stays", {1994, 9, 2}, 30,
       "----------  Tue  2 Aug 1994, HITBO 1.00\r\n> 00:00:00  old\r\n\r\n"
       "----------  Wed  3 Aug 1994, HITBO 1.00\r\n> 00:00:00  new\r\n\r\n",
       "----------  Wed  3 Aug 1994, HITBO 1.00\r\n> 00:00:00  new\r\n\r\n"},
      {"dates compare year first", {1995, 1, 5}, 10,
       "----------  Sun 25 Dec 1994, HITBO 1.00\r\n\r\n"
       "----------  Tue 27 Dec 1994, HITBO 1.00\r\n\r\n"
       "----------  Mon  2 Jan 1995, HITBO 1.00\r\n\r\n",
       "----------  Tue 27 Dec 1994, HITBO 1.00\r\n\r\n"
       "----------  Mon  2 Jan 1995, HITBO 1.00\r\n\r\n"},
      {"each block is judged on its own", {1994, 9, 2}, 5,
       "----------  Fri  2 Sep 1994, HITBO 1.00\r\na\r\n"
       "----------  Mon  1 Aug 1994, HITBO 1.00\r\nb\r\n"
       "----------  Thu  1 Sep 1994, HITBO 1.00\r\nc\r\n",
       "----------  Fri  2 Sep 1994, HITBO 1.00\r\na\r\n"
       "----------  Thu  1 Sep 1994, HITBO 1.00\r\nc\r\n"},
      {"TRIM=0 keeps today only", {1994, 9, 2}, 0,
       "----------  Thu  1 Sep 1994, HITBO 1.00\r\n\r\n----------  Fri  2 Sep 1994, HITBO 1.00\r\n\r\n",
       "----------  Fri  2 Sep 1994, HITBO 1.00\r\n\r\n"},
      {"a negative TRIM= drops today as well", {1994, 9, 2}, -1,
       "----------  Thu  1 Sep 1994, HITBO 1.00\r\n\r\n----------  Fri  2 Sep 1994, HITBO 1.00\r\n\r\n", ""},
      {"an empty log stays empty", {1994, 9, 2}, 30, "", ""},
      {"text before the first header goes", {1994, 9, 2}, 30,
       "hand-written note\r\n> 00:00:00  orphan\r\n----------  Fri  2 Sep 1994, HITBO 1.00\r\n\r\n",
       "----------  Fri  2 Sep 1994, HITBO 1.00\r\n\r\n"},
      {"a long line is copied whole", {1994, 9, 2}, 30,
       "----------  Fri  2 Sep 1994, HITBO 1.00\r\n" + long_line + "\r\n\r\n",
       "----------  Fri  2 Sep 1994, HITBO 1.00\r\n" + long_line + "\r\n\r\n"},
      {"a long line goes whole with its block", {1994, 9, 2}, 30,
       "----------  Tue  2 Aug 1994, HITBO 1.00\r\n" + long_line + "\r\n\r\n", ""},
      {"a header without a readable date keeps its block", {1994, 9, 2}, 30,
       "----------  Tue  2 Aug 1994, HITBO 1.00\r\nold\r\n"
       "----------  Tue  2 ??? 1994, HITBO 1.00\r\ndoubtful\r\n"
       "----------  Tue\r\nshort\r\n"
       "----------  Tue  2 Aug 1994, HITBO 1.00\r\nold\r\n",
       "----------  Tue  2 ??? 1994, HITBO 1.00\r\ndoubtful\r\n"
       "----------  Tue\r\nshort\r\n"},
      {"a last line without its line end is kept", {1994, 9, 2}, 30,
       "----------  Fri  2 Sep 1994, HITBO 1.00\r\n> 00:00:00  cut sh",
       "----------  Fri  2 Sep 1994, HITBO 1.00\r\n> 00:00:00  cut sh"},
      {"lines come out with CR LF, and a Ctrl-Z loses nothing after it", {1994, 9, 2}, 30,
       "----------  Fri  2 Sep 1994, HITBO 1.00\n> 00:00:00  edited\n\x1A" "after the mark\r\n"
       "----------  Thu  1 Sep 1994, HITBO 1.00\r\n> 00:00:00  Reading file area # 1; A\x1A" "B\r\n",
       "----------  Fri  2 Sep 1994, HITBO 1.00\r\n> 00:00:00  edited\r\n\x1A" "after the mark\r\n"
       "----------  Thu  1 Sep 1994, HITBO 1.00\r\n> 00:00:00  Reading file area # 1; A\x1A" "B\r\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    log_fixture f;
    f.fake.files.add_file(log_path, r.log);
    trim_log(f.fake, log_path, r.today, r.days);
    EXPECT_EQ(r.kept, f.fake.files.contents(log_path));
    EXPECT_FALSE(f.fake.files.exists(temp_path));
  }
}

// The reading drops a CR and takes the byte after it as text, a second CR included. The trim
// judges that text, and the log it leaves reads back as the same text: a second trim on the same
// day changes nothing.
TEST(TrimLog, StrayCarriageReturnsReadBackAsTheTrimJudgedThem) {
  const std::string kept_header = "----------  Wed  3 Aug 1994, HITBO 1.00\r\n";
  const std::string old_header = "----------  Tue  2 Aug 1994, HITBO 1.00\r\n";
  struct row { const char* name; std::string log, kept; };
  const row rows[] = {
      {"two CRs before an old date: no header, kept with its block",
       kept_header + "\r\r" + old_header + "> 00:00:00  kept\r\n", kept_header + "\r\r" + old_header + "> 00:00:00  kept\r\n"},
      {"three CRs: the one kept before the dashes is stored as two", kept_header + "\r\r\r" + old_header,
       kept_header + "\r\r" + old_header},
      {"one CR before an old date: a header, dropped with its block",
       kept_header + "new\r\n\r" + old_header + "old\r\n", kept_header + "new\r\n"},
      {"two CRs before the dashes of the first line: no header, dropped as no block's",
       "\r\r" + old_header + kept_header, kept_header},
      {"a CR kept before a line end", "----------  Wed  3 Aug 1994, HITBO 1.00\r\r\n> 00:00:00  a\r\r\n" + old_header,
       "----------  Wed  3 Aug 1994, HITBO 1.00\r\r\r\n> 00:00:00  a\r\r\r\n"},
      {"a CR that ends the log is no text", kept_header + "last\r", kept_header + "last"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    log_fixture f;
    f.fake.files.add_file(log_path, r.log);
    trim_log(f.fake, log_path, {1994, 9, 2}, 30);
    EXPECT_EQ(r.kept, f.fake.files.contents(log_path));
    trim_log(f.fake, log_path, {1994, 9, 2}, 30);
    EXPECT_EQ(r.kept, f.fake.files.contents(log_path));
  }
}

TEST(TrimLog, ProgressLineVanishesAndTheRunsHeaderFollows) {
  log_fixture f;
  f.fake.files.add_file(log_path,
                        "----------  Mon  1 Aug 1994, HITBO 1.00\r\n\r\n----------  Thu  1 Sep 1994, HITBO 1.00\r\n\r\n");
  f.log.trim_days = 30;
  log_open(f.log, log_path);
  log_close(f.log);
  EXPECT_EQ("----------  Thu  1 Sep 1994, HITBO 1.00\r\n\r\n----------  Fri  2 Sep 1994, HITBO 1.00\r\n\r\n",
            f.fake.files.contents(log_path));
  EXPECT_EQ("{15}\xfe {2}Trimming log file ...\r{clr}", f.fake.console.transcript);
  EXPECT_EQ("", f.fake.console.plain_text());
}

TEST(TrimLog, StaleTemporaryFileIsReplacedNotWrittenThrough) {
  log_fixture f;
  f.fake.files.add_file(log_path, "----------  Fri  2 Sep 1994, HITBO 1.00\r\n\r\n");
  f.fake.files.add_file(temp_path, "left over from a run cut short\r\n");
  trim_log(f.fake, log_path, {1994, 9, 2}, 0);
  EXPECT_EQ("----------  Fri  2 Sep 1994, HITBO 1.00\r\n\r\n", f.fake.files.contents(log_path));
  EXPECT_FALSE(f.fake.files.exists(temp_path));
  const std::vector<std::string> expected = {
      std::string("open ") + log_path,
      std::string("delete ") + temp_path,
      std::string("create-new ") + temp_path,
      std::string("rename ") + temp_path + " " + log_path,
  };
  EXPECT_EQ(expected, f.fake.files.journal);
}

TEST(TrimLog, LinkInPlaceOfTheTemporaryFileIsNeverFollowed) {
  namespace fs = std::filesystem;
  temporary_folder folder;
  const fs::path& root = folder.path;
  fs::create_directories(root / "ra");
  std::ofstream(root / "ra" / "HITBO.LOG", std::ios::binary)
      << "----------  Mon  1 Aug 1994, HITBO 1.00\r\nold\r\n----------  Fri  2 Sep 1994, HITBO 1.00\r\nnew\r\n";
  std::ofstream(root / "precious", std::ios::binary) << "not the log's";
  if (!make_symbolic_link(root / "precious", root / "ra" / "$HITBO$.TMP")) GTEST_SKIP() << "no symbolic links here";

  native_files disk;
  fake_host fake;
  trim_log(host{disk, fake.console, fake.clock, fake.environment}, (root / "ra").string() + "\\HITBO.LOG",
           {1994, 9, 2}, 30);

  const auto read = [](const fs::path& path) {
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
  };
  EXPECT_EQ("not the log's", read(root / "precious"));
  EXPECT_EQ("----------  Fri  2 Sep 1994, HITBO 1.00\r\nnew\r\n", read(root / "ra" / "HITBO.LOG"));
  EXPECT_FALSE(fs::is_symlink(root / "ra" / "HITBO.LOG"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "ra" / "$HITBO$.TMP")));
}

TEST(TrimLog, FailureLeavesTheLogAsItWasAndEndsWithCode16) {
  const std::string old_log =
      "----------  Mon  1 Aug 1994, HITBO 1.00\r\n> 00:00:00  old\r\n\r\n"
      "----------  Thu  1 Sep 1994, HITBO 1.00\r\n> 00:00:00  kept\r\n\r\n"
      "----------  Fri  2 Sep 1994, HITBO 1.00\r\n> 00:00:00  kept too\r\n\r\n";
  struct row { const char* name; file_operation op; const char* path; std::size_t after_bytes; };
  const row rows[] = {
      {"the log cannot be read", file_operation::open, log_path, 0},
      {"a read fails halfway", file_operation::read, log_path, 100},
      {"the copy cannot be created", file_operation::create, temp_path, 0},
      {"the disk is full at once", file_operation::write, temp_path, 0},
      {"the disk fills halfway", file_operation::write, temp_path, 50},
      {"the copy does not close", file_operation::close, temp_path, 0},
      {"the rename fails", file_operation::rename, temp_path, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    fake_host fake;
    fake.environment.set("RA", "C:\\RA");
    fake.files.add_file(log_path, old_log);
    fake.files.fail_on(r.op, r.path, r.after_bytes);
    EXPECT_EQ(16, run_program(fake, {"LOG", "TRIM=30"}));
    EXPECT_EQ(old_log, fake.files.contents(log_path));
    EXPECT_FALSE(fake.files.exists(temp_path));
    EXPECT_NE(std::string::npos, fake.console.plain_text().find("Error opening log file!"));
    EXPECT_EQ(std::vector<int>{1}, fake.clock.waits);
  }
}

// The first night: no log yet is nothing to trim, and the run creates it as any run with LOG does.
TEST(RunLog, TrimBeforeTheFirstLogCreatesIt) {
  fake_host fake;
  fake.environment.set("RA", "C:\\RA");
  board_builder().area(1, "Utilities", 10).file(1, "ZETA.ARJ", 7, "Packs files.\r\n").write_to(fake.files);
  ASSERT_EQ(0, run_program(fake, {"LOG", "SEC=10", "TRIM=30"}));
  const std::vector<std::string> lines = disk_lines(fake.files.contents(log_path));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ("----------  Fri  2 Sep 1994, HITBO 1.00", lines[0]);
  EXPECT_EQ("> 00:00:00  Creating ANSI file: C:\\RA\\TXT\\HITBO.ANS ...", lines[lines.size() - 3]);
  EXPECT_EQ("", lines.back());
  EXPECT_NE(std::string::npos, fake.files.contents("C:\\RA\\TXT\\HITBO.ASC").find("ZETA.ARJ"));
  EXPECT_FALSE(fake.files.exists(temp_path));
}

TEST(RunLog, TrimOfALogThatMayBeThereButCannotBeReadEndsWithCode16) {
  struct row { const char* name; const char* directory; bool log; };
  const row rows[] = {
      {"the log is a directory", log_path, false},
      {"a directory stands in the temporary file's place", temp_path, true},
      {"no log, but the system directory cannot be listed to tell", nullptr, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    fake_host fake;
    fake.environment.set("RA", "C:\\RA");
    board_builder().area(1, "Utilities", 10).file(1, "ZETA.ARJ", 7, "Packs files.\r\n").write_to(fake.files);
    if (r.log) fake.files.add_file(log_path, "----------  Fri  2 Sep 1994, HITBO 1.00\r\n\r\n");
    if (r.directory) fake.files.add_directory(r.directory);
    if (!r.directory) fake.files.fail_on(file_operation::find, "C:\\RA\\");
    EXPECT_EQ(16, run_program(fake, {"LOG", "TRIM=30"}));
    EXPECT_FALSE(fake.files.exists("C:\\RA\\TXT\\HITBO.ASC"));
    if (r.directory) {
      EXPECT_TRUE(fake.files.directory_exists(r.directory));
    }
  }
}

// The same on a disk, where a directory can be opened and fails only at its first read.
TEST(RunLog, TrimOnADiskTellsAMissingLogFromOneThatCannotBeRead) {
  struct row { const char* name; const char* directory; std::optional<exit_code> stop; std::vector<std::string> left; };
  const row rows[] = {
      {"no log yet", nullptr, std::nullopt, {}},
      {"the log is a directory", "HITBO.LOG", exit_code::log_not_opened, {"HITBO.LOG"}},
      {"a directory with a file in it stands in the temporary file's place", "$HITBO$.TMP", exit_code::log_not_opened,
       {"$HITBO$.TMP", "HITBO.LOG"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    temporary_folder folder;
    const std::string log_file = (folder.path / "HITBO.LOG").string();
    if (r.directory) std::filesystem::create_directories(folder.path / r.directory / "inside");
    if (r.directory && r.directory != std::string("HITBO.LOG")) std::ofstream(log_file) << "kept as it is\r\n";
    native_files disk;
    fake_host fake;
    const host machine{disk, fake.console, fake.clock, fake.environment};
    EXPECT_EQ(r.stop, stop_code([&] { trim_log(machine, log_file, {1994, 9, 2}, 30); }));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(r.left, names);
  }
}

TEST(RunLog, LogThatCannotBeOpenedEndsWithCode16) {
  fake_host fake;
  fake.environment.set("RA", "C:\\RA");
  fake.files.add_directory(log_path);  // a directory where the log should be
  EXPECT_EQ(16, run_program(fake, {"LOG"}));
  EXPECT_EQ((std::vector<std::string>{"lock C:\\RA\\HITBO.LCK", std::string("append ") + log_path}), fake.files.journal);
}

TEST(RunLog, NoLogWithoutTheLogSwitch) {
  struct row { const char* name; std::vector<std::string> arguments; int status; };
  const row rows[] = {
      {"TRIM= without LOG", {"TRIM=1"}, 0},
      {"an unknown switch after LOG", {"LOG", "TRIM=1", "LOGFILE"}, 7},
  };
  const std::string old_log = "----------  Mon  1 Aug 1994, HITBO 1.00\r\n\r\n";
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    for (const bool log_exists : {false, true}) {
      fake_host fake;
      fake.environment.set("RA", "C:\\RA");
      board_builder().area(1, "Utilities", 10).write_to(fake.files);
      if (log_exists) fake.files.add_file(log_path, old_log);
      EXPECT_EQ(r.status, run_program(fake, r.arguments));
      EXPECT_EQ(log_exists, fake.files.exists(log_path));
      if (log_exists) {
        EXPECT_EQ(old_log, fake.files.contents(log_path));
      }
      EXPECT_FALSE(fake.files.exists(temp_path));
      for (const std::string& step : fake.files.journal) {
        EXPECT_EQ(std::string::npos, step.find("HITBO.LOG")) << step;
        EXPECT_EQ(std::string::npos, step.find("$HITBO$.TMP")) << step;
      }
    }
  }
}

TEST(RunLog, FatalConditionEndsTheBlockWithItsLineAndOneEmptyLine) {
  fake_host fake;
  fake.files.add_file(log_path, "");
  auto run = std::make_unique<run_context>(fake);
  run->options.log_enabled = true;
  log_open(run->log, log_path);
  log_info(run->log, "RemoteAccess version 1.11 detected.");
  EXPECT_THROW(fatal_exit(*run, exit_code::wrong_version), run_stopped);
  run.reset();  // the program ends: nothing more reaches the log
  const std::vector<std::string> expected = {
      "----------  Fri  2 Sep 1994, HITBO 1.00",
      "> 00:00:00  RemoteAccess version 1.11 detected.",
      "! 00:00:00  This program is designed to work with RemoteAccess version 2.xx.",
      "",
  };
  EXPECT_EQ(expected, disk_lines(fake.files.contents(log_path)));
}

TEST(RunLog, BlockOfACompleteRunHasStepLinesAndOneEmptyLine) {
  fake_host fake;
  fake.environment.set("RA", "C:\\RA");
  board_builder().area(1, "Utilities", 10).file(1, "ZETA.ARJ", 7, "Packs files.\r\n").write_to(fake.files);
  fake.files.add_file(log_path, "----------  Thu  1 Sep 1994, HITBO 1.00\r\n\r\n");
  ASSERT_EQ(0, run_program(fake, {"LOG"}));
  const std::vector<std::string> lines = disk_lines(fake.files.contents(log_path));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ("----------  Thu  1 Sep 1994, HITBO 1.00", lines[0]);
  EXPECT_EQ("", lines[1]);
  EXPECT_EQ("----------  Fri  2 Sep 1994, HITBO 1.00", lines[2]);
  for (std::size_t i = 3; i + 1 < lines.size(); ++i) EXPECT_EQ("> 00:00:00  ", lines[i].substr(0, 12)) << lines[i];
  EXPECT_EQ("", lines.back());
}

// The lines that the configuration and the scan contribute: these pass once CONFIG.RA is read and
// the file areas are scanned.
TEST(RunLog, CompleteRunLineByLine) {
  fake_host fake;
  fake.environment.set("RA", "C:\\RA");
  board_builder()
      .config_version(0x0202)
      .area(1, "Utilities", 10)
      .file(1, "ZETA.ARJ", 7, "Packs files.\r\n")
      .area(2, "Sysop only", 200)
      .file(2, "SECRET.ZIP", 90, "Not for callers.\r\n")
      .write_to(fake.files);
  fake.clock.time = at(1994, 9, 2, 5, 4, 30, 0);
  ASSERT_EQ(0, run_program(fake, {"LOG", "SEC=100", "NOAVT"}));
  const std::vector<std::string> expected = {
      "----------  Fri  2 Sep 1994, HITBO 1.00",
      "> 04:30:00  RemoteAccess version 2.02 detected.",
      "> 04:30:00  Path to headers: C:\\RA\\FILES\\HDR\\",
      "> 04:30:00  Path to descriptions: C:\\RA\\FILES\\TXT\\",
      "> 04:30:00  Output path: C:\\RA\\TXT\\",
      "> 04:30:00  Maximum downloads: 40",
      "> 04:30:00  The AVATAR file will not be created.",
      "> 04:30:00  Using full descriptions.",
      "> 04:30:00  Reading file area # 1; Utilities",
      "> 04:30:00  Skipping file area # 2; Sysop only",
      "> 04:30:00  Sorting 1 files ...",
      "> 04:30:00  Word-wrapping descriptions ...",
      "> 04:30:00  Creating ASCII file: C:\\RA\\TXT\\HITBO.ASC ...",
      "> 04:30:00  Creating ANSI file: C:\\RA\\TXT\\HITBO.ANS ...",
      "",
  };
  EXPECT_EQ(expected, disk_lines(fake.files.contents(log_path)));
}

// Passes once CONFIG.RA is read and the directories are checked.
TEST(RunLog, FatalRunLineByLine) {
  struct row { const char* name; std::vector<std::string> arguments; bool config; int status; std::vector<std::string> lines; };
  const row rows[] = {
      {"CONFIG.RA missing", {"LOG"}, false, 2,
       {"----------  Fri  2 Sep 1994, HITBO 1.00",
        "! 00:00:00  The config file (C:\\RA\\CONFIG.RA) could not be opened!", ""}},
      {"output directory missing", {"LOG", "OUT=c:\\nowhere"}, true, 11,
       {"----------  Fri  2 Sep 1994, HITBO 1.00",
        "> 00:00:00  RemoteAccess version 2.02 detected.",
        "> 00:00:00  Path to headers: C:\\RA\\FILES\\HDR\\",
        "> 00:00:00  Path to descriptions: C:\\RA\\FILES\\TXT\\",
        "> 00:00:00  Output path: C:\\NOWHERE\\",
        "> 00:00:00  Maximum downloads: 40",
        "> 00:00:00  Using full descriptions.",
        "! 00:00:00  Invalid output directory!  (C:\\NOWHERE\\)", ""}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    fake_host fake;
    fake.environment.set("RA", "C:\\RA");
    board_builder().config_version(0x0202).area(1, "Utilities", 10).write_to(fake.files);
    if (!r.config) fake.files.remove("C:\\RA\\CONFIG.RA");
    EXPECT_EQ(r.status, run_program(fake, r.arguments));
    EXPECT_EQ(r.lines, disk_lines(fake.files.contents(log_path)));
  }
}
