// The switches that choose which files are ranked (SKIP=, EXCLUDE=, NEW=, ACTIVE=) and how the
// lists are dressed (TITLE=, NOTICE=, HEADER=, FOOTER=), through whole runs on the fake host.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/calendar.h"
#include "platform/fake_host.h"
#include "run/run_sequence.h"
#include "testing/board_builder.h"

namespace {

const char* const ascii = "C:\\RA\\TXT\\HITBO.ASC";
const char* const ansi = "C:\\RA\\TXT\\HITBO.ANS";
const char* const avatar = "C:\\RA\\TXT\\HITBO.AVT";
const char* const bulletins[] = {ascii, ansi, avatar};

// The packed DOS form of a date, at 13:45.
std::uint32_t dos_date(unsigned year, unsigned month, unsigned day) {
  return ((year - 1980u) << 25) | (month << 21) | (day << 16) | (13u << 11) | (45u << 5);
}

// The fake clock's day is Friday 2 September 1994.
board_builder small_board() {
  return board_builder()
      .area(1, "Utilities", 10)
      .area(2, "Games", 10)
      .area(3, "Sysop", 10)
      .file(1, "TOOLS.ZIP", 40, "Disk tools")
      .file_dates(dos_date(1994, 9, 2), dos_date(1994, 9, 2))
      .file(1, "RELEASE.NFO", 90, "The release notes")
      .file_dates(dos_date(1994, 8, 26), dos_date(1994, 9, 1))
      .file(2, "DOOM.ZIP", 500, "The game")
      .file_dates(dos_date(1993, 12, 10), dos_date(1994, 8, 3))
      .file(2, "FILE_ID.DIZ", 300, "Description")
      .file_dates(dos_date(1994, 8, 27), 0)
      .file(3, "PRIVATE.ARJ", 700, "Mine")
      .file_dates(0, dos_date(1994, 13, 1));
}

struct run_result {
  int status = 0;
  fake_host fake;
};

void prepare(fake_host& fake, const board_builder& board) {
  fake.environment.set("RA", "C:\\RA");
  board.write_to(fake.files);
}

int run_on(fake_host& fake, const std::vector<std::string>& arguments) { return run_program(fake, arguments); }

// The names of the files a bulletin lists, in their order.
std::vector<std::string> listed_names(const std::string& bulletin) {
  std::vector<std::string> names;
  for (const char* name : {"TOOLS.ZIP", "RELEASE.NFO", "DOOM.ZIP", "FILE_ID.DIZ", "PRIVATE.ARJ"}) {
    const std::size_t at = bulletin.find(name);
    if (at != std::string::npos) names.push_back(std::to_string(at) + " " + name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::stoul(a) < std::stoul(b);
  });
  for (std::string& name : names) name = name.substr(name.find(' ') + 1);
  return names;
}

}  // namespace

TEST(ListSelection, EachSwitchLeavesOutItsFiles) {
  using names = std::vector<std::string>;
  struct row { std::vector<std::string> arguments; names listed; };
  const row rows[] = {
      {{}, {"PRIVATE.ARJ", "DOOM.ZIP", "FILE_ID.DIZ", "RELEASE.NFO", "TOOLS.ZIP"}},
      {{"SKIP=3"}, {"DOOM.ZIP", "FILE_ID.DIZ", "RELEASE.NFO", "TOOLS.ZIP"}},
      {{"skip=2-3"}, {"RELEASE.NFO", "TOOLS.ZIP"}},
      {{"SKIP=1", "SKIP=3"}, {"DOOM.ZIP", "FILE_ID.DIZ"}},  // the lists add up
      {{"SKIP=4-9"}, {"PRIVATE.ARJ", "DOOM.ZIP", "FILE_ID.DIZ", "RELEASE.NFO", "TOOLS.ZIP"}},
      {{"EXCLUDE=*.NFO,file_id.diz"}, {"PRIVATE.ARJ", "DOOM.ZIP", "TOOLS.ZIP"}},
      {{"EXCLUDE=*.NFO", "Exclude=*.ARJ"}, {"DOOM.ZIP", "FILE_ID.DIZ", "TOOLS.ZIP"}},
      {{"EXCLUDE=*.*"}, {}},
      {{"NEW=0"}, {"TOOLS.ZIP"}},
      {{"NEW=6"}, {"FILE_ID.DIZ", "TOOLS.ZIP"}},  // 27 August is 6 days before
      {{"NEW=7"}, {"FILE_ID.DIZ", "RELEASE.NFO", "TOOLS.ZIP"}},
      {{"NEW=00007"}, {"FILE_ID.DIZ", "RELEASE.NFO", "TOOLS.ZIP"}},
      {{"NEW=65535"}, {"DOOM.ZIP", "FILE_ID.DIZ", "RELEASE.NFO", "TOOLS.ZIP"}},  // a zero date is not known
      {{"ACTIVE=1"}, {"RELEASE.NFO", "TOOLS.ZIP"}},
      {{"ACTIVE=29"}, {"RELEASE.NFO", "TOOLS.ZIP"}},
      {{"ACTIVE=30"}, {"DOOM.ZIP", "RELEASE.NFO", "TOOLS.ZIP"}},  // 3 August is 30 days before
      {{"ACTIVE=30", "ACTIVE=29"}, {"RELEASE.NFO", "TOOLS.ZIP"}},  // the last value wins
      {{"ACTIVE=65535"}, {"DOOM.ZIP", "RELEASE.NFO", "TOOLS.ZIP"}},  // month 13 is not known either
      {{"NEW=7", "ACTIVE=1", "EXCLUDE=T*"}, {"RELEASE.NFO"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.arguments));
    fake_host fake;
    prepare(fake, small_board());
    ASSERT_EQ(0, run_on(fake, r.arguments));
    for (const char* bulletin : bulletins) EXPECT_EQ(r.listed, listed_names(fake.files.contents(bulletin))) << bulletin;
    const std::string sorting = "{3}Sorting {15}" + std::to_string(r.listed.size()) + " {3}files";
    EXPECT_NE(std::string::npos, fake.console.transcript.find(sorting));
  }
}

TEST(ListSelection, SkippedAreasAreNotOpenedShownOrLogged) {
  fake_host fake;
  // Area 2's files are broken: without SKIP= they end the run.
  prepare(fake, small_board().extra_file("C:\\RA\\FILES\\HDR\\FDB5.HDR", "x"));
  fake.files.remove("C:\\RA\\FILES\\TXT\\FDB2.TXT");
  fake.files.fail_on(file_operation::open, "C:\\RA\\FILES\\HDR\\FDB2.HDR");
  fake.files.fail_on(file_operation::open, "C:\\RA\\FILES\\HDR\\FDB5.HDR");
  ASSERT_EQ(4, run_on(fake, {"NOASCII", "NOANSI", "NOAVT"}));

  fake_host skipping;
  prepare(skipping, small_board().extra_file("C:\\RA\\FILES\\HDR\\FDB5.HDR", "x"));
  skipping.files.remove("C:\\RA\\FILES\\TXT\\FDB2.TXT");
  skipping.files.fail_on(file_operation::open, "C:\\RA\\FILES\\HDR\\FDB2.HDR");
  skipping.files.fail_on(file_operation::open, "C:\\RA\\FILES\\HDR\\FDB5.HDR");
  ASSERT_EQ(0, run_on(skipping, {"SKIP=2,5", "LOG"}));
  for (const std::string& entry : skipping.files.journal) {
    EXPECT_EQ(std::string::npos, entry.find("FDB2.")) << entry;
    EXPECT_EQ(std::string::npos, entry.find("FDB5.")) << entry;
  }
  EXPECT_EQ(std::string::npos, skipping.console.transcript.find("Games"));
  const std::string log = skipping.files.contents("C:\\RA\\HITBO.LOG");
  EXPECT_EQ(std::string::npos, log.find("Games"));
  EXPECT_NE(std::string::npos, log.find("Reading file area # 1; Utilities"));
  EXPECT_NE(std::string::npos, log.find("Reading file area # 3; Sysop"));
}

TEST(ListSelection, SettingsLinesOnConsoleAndInLog) {
  fake_host fake;
  prepare(fake, small_board());
  fake.files.add_file("C:\\RA\\TXT\\TOP.ASC", "top");
  fake.files.add_file("C:\\RA\\TXT\\END.ASC", "end");
  ASSERT_EQ(0, run_on(fake, {"SKIP=3,7-9", "EXCLUDE=*.NFO", "SKIP=12", "EXCLUDE=FILE_ID.DIZ", "NEW=30",
                             "ACTIVE=0", "TITLE=Caf\xC3\xA9 list", "NOTICE=", "HEADER=TOP", "FOOTER=END",
                             "LOG"}));
  const std::string lines =
      "{15}\xfe {7}Using full descriptions.\r\n"
      "{15}\xfe {7}Skipping file areas: {11}3,7-9,12\r\n{7}"
      "{15}\xfe {7}Leaving out files: {11}*.NFO,FILE_ID.DIZ\r\n{7}"
      "{15}\xfe {7}Only files uploaded in the last {11}30{7} days.\r\n"
      "{15}\xfe {7}Only files downloaded {11}today{7}.\r\n"
      "{15}\xfe {7}Title of the lists: {11}Caf\x82 list\r\n{7}"
      "{15}\xfe {7}Notice of the lists: {11}\r\n{7}"
      "{15}\xfe {7}Art above the lists: {11}TOP\r\n{7}"
      "{15}\xfe {7}Art below the lists: {11}END\r\n{7}";
  EXPECT_NE(std::string::npos, fake.console.transcript.find(lines)) << fake.console.transcript;
  const std::string log = fake.files.contents("C:\\RA\\HITBO.LOG");
  for (const char* text : {"  Using full descriptions.\r\n", "  Skipping file areas: 3,7-9,12\r\n",
                           "  Leaving out files: *.NFO,FILE_ID.DIZ\r\n", "  Only files uploaded in the last 30 days.\r\n",
                           "  Only files downloaded today.\r\n", "  Title of the lists: Caf\x82 list\r\n",
                           "  Notice of the lists: \r\n", "  Art above the lists: TOP\r\n",
                           "  Art below the lists: END\r\n"})
    EXPECT_NE(std::string::npos, log.find(text)) << text;

  fake_host one_day;
  prepare(one_day, small_board());
  ASSERT_EQ(0, run_on(one_day, {"NEW=1", "ACTIVE=1"}));
  EXPECT_NE(std::string::npos, one_day.console.transcript.find("uploaded in the last {11}1{7} day.\r\n"));
  EXPECT_NE(std::string::npos, one_day.console.transcript.find("downloaded in the last {11}1{7} day.\r\n"));
}

// Every selection switch gives the lists of a default run on a board whose left-out files have a
// download count of 0.
TEST(ListSelection, SameListsAsABoardWithoutTheLeftOutDownloads) {
  std::mt19937 random(1994);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* const stems[] = {"DOOM", "FILE_ID", "RELEASE", "A", "README", "QWK", "Z_"};
  const char* const extensions[] = {".ZIP", ".NFO", ".DIZ", "", ".ARJ", ".nfo"};
  constexpr int unknown = -1;  // a zero date, a month 13 or a day after today
  struct dated { int age; std::uint32_t packed; };
  const auto random_date = [&]() -> dated {
    switch (pick(6)) {
      case 0: return {unknown, 0};
      case 1: return {unknown, dos_date(1994, 13, 1)};
      case 2: return {unknown, dos_date(1994, 9, 3 + static_cast<unsigned>(pick(20)))};
      default: {
        const int age = pick(60);
        const calendar_date date = day_number_to_date(date_to_day_number(1994, 9, 2) - age);
        return {age, dos_date(date.year, date.month, date.day)};
      }
    }
  };
  struct file { int area; std::string stem, extension; std::uint16_t downloads; dated uploaded, downloaded; std::string uploader; };
  const auto within = [](const dated& date, int days) { return date.age != unknown && date.age <= days; };
  struct selection {
    std::vector<std::string> arguments;
    std::function<bool(const file&)> left_out;
    std::vector<int> skipped_areas = {};  // whose lists are not written
  };
  const selection selections[] = {
      {{"SKIP=2,4-5"}, [](const file& f) { return f.area == 2 || f.area == 4 || f.area == 5; }, {2, 4, 5}},
      {{"SKIP=1-3", "SKIP=3-4"}, [](const file& f) { return f.area <= 4; }, {1, 2, 3, 4}},
      {{"EXCLUDE=*.NFO,FILE_ID1.DIZ"},
       [](const file& f) { return f.extension == ".NFO" || f.extension == ".nfo" || f.stem + f.extension == "FILE_ID1.DIZ"; }},
      {{"EXCLUDE=?_*,*."}, [](const file& f) { return f.stem.starts_with("Z_"); }},  // no name ends in a dot
      {{"EXCLUDE=A?", "EXCLUDE=*.*"}, [](const file&) { return true; }},
      {{"NEW=0"}, [&](const file& f) { return !within(f.uploaded, 0); }},
      {{"NEW=20"}, [&](const file& f) { return !within(f.uploaded, 20); }},
      {{"ACTIVE=7"}, [&](const file& f) { return !within(f.downloaded, 7); }},
      {{"ACTIVE=45", "NEW=30", "EXCLUDE=R*"},
       [&](const file& f) { return !within(f.downloaded, 45) || !within(f.uploaded, 30) || f.stem.starts_with("R"); }},
  };
  // The uploaders' list counts only the files the selection keeps, under names spelt two ways.
  const char* const uploader_names[] = {"Mark", "MARK ", "Dana", ""};
  for (int board_number = 0; board_number < 12; ++board_number) {
    std::vector<file> files;
    const int areas = 1 + pick(6);
    for (int i = 0, n = pick(40); i < n; ++i) {
      files.push_back({1 + pick(areas), std::string(stems[pick(7)]), extensions[pick(6)],
                       static_cast<std::uint16_t>(pick(4) == 0 ? 0 : 1 + pick(pick(2) ? 5 : 400)), random_date(),
                       random_date(), std::string(uploader_names[pick(4)])});
      files.back().stem += std::to_string(pick(2));
    }
    const auto build = [&](const std::function<bool(const file&)>& left_out) {
      board_builder board;
      for (int a = 1; a <= areas; ++a) board.area(a, "Area " + std::to_string(a), 0).empty_area_files(a);
      for (const file& f : files) {
        board.file(f.area, f.stem + f.extension, left_out(f) ? 0 : f.downloads, "About " + f.stem)
            .file_dates(f.uploaded.packed, f.downloaded.packed)
            .uploader(f.uploader);
      }
      return board;
    };
    for (const selection& s : selections) {
      SCOPED_TRACE("board " + std::to_string(board_number) + ", " + testing::PrintToString(s.arguments));
      std::vector<std::string> arguments = s.arguments;
      arguments.insert(arguments.end(), {"AREAS", "UPLOADERS"});
      fake_host selected;
      prepare(selected, build([](const file&) { return false; }));
      ASSERT_EQ(0, run_on(selected, arguments));
      fake_host zeroed;
      prepare(zeroed, build(s.left_out));
      ASSERT_EQ(0, run_on(zeroed, {"AREAS", "UPLOADERS"}));
      // Every list: the main one, each area's and the uploaders'. A skipped area has no list.
      std::vector<std::pair<std::string, bool>> lists = {{"HITBO", true}, {"HITUP", true}};
      for (int a = 1; a <= areas; ++a)
        lists.emplace_back("HB" + std::to_string(a), std::find(s.skipped_areas.begin(), s.skipped_areas.end(), a) == s.skipped_areas.end());
      for (const auto& [list, written] : lists) {
        for (const char* extension : {".ASC", ".ANS", ".AVT"}) {
          const std::string path = "C:\\RA\\TXT\\" + list + extension;
          ASSERT_TRUE(zeroed.files.exists(path)) << path;
          ASSERT_EQ(written, selected.files.exists(path)) << path;
          if (written) {
            EXPECT_EQ(zeroed.files.contents(path), selected.files.contents(path)) << path;
          }
        }
      }
    }
  }
}

TEST(ListSwitches, MatchedAfterTheOthersWithTheSameRules) {
  struct row { std::vector<std::string> arguments; int status; };
  const row rows[] = {
      {{"skip=1", "Exclude=X", "new=1", "aCTIVE=1", "title=T", "notice=N"}, 0},
      {{"SKIP"}, 7}, {{"SKIPS=1"}, 7}, {{"NEWS=1"}, 7}, {{"TITLE"}, 7}, {{"HEADERS=X"}, 7},
      {{"SKIP=x", "bogus"}, 17},  // the first argument that fails decides
      {{"bogus", "SKIP=x"}, 7},
      {{"NEW=x", "MAX=0"}, 17},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.arguments));
    fake_host fake;
    prepare(fake, small_board());
    EXPECT_EQ(r.status, run_on(fake, r.arguments));
  }
}

TEST(ListSwitches, EveryBadValueEndsWith17AndLeavesTheBulletins) {
  const std::string sixty(60, 'x');
  // `shown`: the argument as the message gives it, when it is not the last argument as given.
  struct row { std::vector<std::string> arguments; const char* shown; const char* reason; bool logged; };
  const row rows[] = {
      {{"SKIP="}, nullptr, "an empty list", false},
      {{"SKIP=3,,4"}, nullptr, "an empty item", false},
      {{"SKIP=3a"}, nullptr, "not an area number", false},
      {{"SKIP=-3"}, nullptr, "not an area number", false},
      {{"SKIP=9-7"}, nullptr, "a range whose end is below its start", false},
      {{"SKIP=0"}, nullptr, "an area number outside 1-65535", false},
      {{"SKIP=1", "skip=70000"}, nullptr, "an area number outside 1-65535", false},
      {{"EXCLUDE="}, nullptr, "an empty list", false},
      {{"EXCLUDE=*.NFO,"}, nullptr, "an empty item", false},
      {{"EXCLUDE=\xE2\x82\xAC*"}, "EXCLUDE=?*", "a character code page 437 cannot show", false},
      {{"EXCLUDE=@C:\\LISTS\\NONE.LST"}, nullptr, "the file cannot be opened", false},
      {{"EXCLUDE=@C:\\LISTS\\BAD.LST"}, nullptr, "the file cannot be read", false},
      {{"NEW="}, nullptr, "not a number of days from 0 to 65535", false},
      {{"NEW=-1"}, nullptr, "not a number of days from 0 to 65535", false},
      {{"NEW=65536"}, nullptr, "not a number of days from 0 to 65535", false},
      {{"ACTIVE=7d"}, nullptr, "not a number of days from 0 to 65535", false},
      {{"TITLE=" + sixty + "x"}, nullptr, "longer than 60 characters", false},
      {{"TITLE=Snow \xE2\x98\x83"}, "TITLE=Snow ?", "a character code page 437 cannot show", false},
      {{"NOTICE=Tab\there"}, "NOTICE=Tab?here", "a control character", false},
      {{"LOG", "NOTICE=" + sixty + "x"}, nullptr, "longer than 60 characters", false},
      {{"HEADER=NONE"}, nullptr, "C:\\RA\\TXT\\NONE.ASC cannot be opened", false},
      {{"NOASCII", "FOOTER=NONE"}, "FOOTER=NONE",
       "neither C:\\RA\\TXT\\NONE.ANS nor C:\\RA\\TXT\\NONE.ASC can be opened", false},
      {{"HEADER=ART\\LOGO"}, nullptr, "ART\\LOGO.ASC cannot be opened", false},
      {{"HEADER="}, nullptr, "no file named", false},
      {{"FOOTER=BIG", "LOG"}, "FOOTER=BIG", "C:\\RA\\TXT\\BIG.ASC is over 64 KiB", true},
      {{"LOG", "NOASCII", "NOAVT", "HEADER=SHORT"}, nullptr, "C:\\RA\\TXT\\SHORT.ANS cannot be read", true},
      {{"CALLERS="}, nullptr, "not one of DL, DLK, UL, ULK, CALLS and MSGS", false},
      {{"CALLERS=DL", "callers=DLX"}, nullptr, "not one of DL, DLK, UL, ULK, CALLS and MSGS", false},
      {{"CALLERS=DL,UL"}, nullptr, "not one of DL, DLK, UL, ULK, CALLS and MSGS", false},
      {{"HIDE="}, nullptr, "an empty list", false},
      {{"HIDE=The Sysop,"}, nullptr, "an empty item", false},
      {{"HIDE=  "}, nullptr, "an empty name", false},
      {{"HIDE=The Sysop, Test"}, nullptr, "a name beginning with a blank", false},
      {{"HIDE=" + std::string(36, 'n')}, nullptr, "a name of more than 35 characters", false},
      {{"HIDE=Tab\there"}, "HIDE=Tab?here", "a control character", false},
      {{"HIDE=\xE2\x82\xAC"}, "HIDE=?", "a character code page 437 cannot show", false},
      {{"HIDE=@"}, nullptr, "no file named", false},
      {{"HIDE=@C:\\LISTS\\NONE.LST"}, nullptr, "the file cannot be opened", false},
      {{"HIDE=@C:\\LISTS\\BAD.LST"}, nullptr, "the file cannot be read", false},
      {{"HIDE=@C:\\LISTS\\LONG.LST"}, nullptr, "line 3 holds a name of more than 35 characters", false},
      {{"WAIT="}, nullptr, "not a number of seconds from 0 to 3600", false},
      {{"WAIT=3601"}, nullptr, "not a number of seconds from 0 to 3600", false},
      {{"WAIT=-1"}, nullptr, "not a number of seconds from 0 to 3600", false},
      {{"LOG", "WAIT=5s"}, nullptr, "not a number of seconds from 0 to 3600", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.arguments));
    fake_host fake;
    prepare(fake, small_board());
    for (const char* bulletin : bulletins) fake.files.add_file(bulletin, std::string("old ") + bulletin);
    fake.files.add_file("C:\\LISTS\\BAD.LST", "*.NFO\r\n");
    fake.files.fail_on(file_operation::read, "C:\\LISTS\\BAD.LST");
    fake.files.add_file("C:\\LISTS\\LONG.LST", "The Sysop\r\n; test accounts\n" + std::string(36, 'n') + "\r\n");
    fake.files.add_file("C:\\RA\\TXT\\BIG.ASC", std::string(64 * 1024 + 1, 'x') + "\x1A");
    fake.files.add_file("C:\\RA\\TXT\\SHORT.ANS", "art");
    fake.files.fail_on(file_operation::read, "C:\\RA\\TXT\\SHORT.ANS");
    const std::vector<std::string> before = fake.files.paths();

    EXPECT_EQ(17, run_on(fake, r.arguments));
    const std::string shown = r.shown ? r.shown : r.arguments.back();
    const std::string message = "The switch " + shown + " cannot be used: " + r.reason + ".";
    const std::string ending = "{15}\r{clr}{15}\xfe {12}" + message + "\r\n";
    const std::string& transcript = fake.console.transcript;
    EXPECT_TRUE(transcript.ends_with(ending)) << transcript.substr(transcript.size() - std::min<std::size_t>(transcript.size(), 200));
    EXPECT_EQ("\a", fake.console.standard_output);
    EXPECT_EQ(std::vector<int>{1}, fake.clock.waits);
    for (const char* bulletin : bulletins) EXPECT_EQ(std::string("old ") + bulletin, fake.files.contents(bulletin));
    std::vector<std::string> after = fake.files.paths();
    if (r.logged) {
      const std::string log = fake.files.contents("C:\\RA\\HITBO.LOG");
      EXPECT_TRUE(log.ends_with("  " + message + "\r\n\r\n")) << log;
      std::erase(after, "C:\\RA\\HITBO.LOG");
      std::erase(after, "C:\\RA\\HITBO.LCK");
    }
    EXPECT_EQ(before, after);  // nothing written, not even a temporary file
  }
}

TEST(ListSwitches, PatternFileFromTheCurrentDirectory) {
  fake_host fake;
  prepare(fake, small_board());
  fake.files.add_file("LISTS\\NAMES.LST", "; every release's extras\r\n*.NFO\r\n\r\nfile_id.diz\r\n");
  fake.files.add_file("SKIPPED.LST", "*.ARJ\n");
  ASSERT_EQ(0, run_on(fake, {"EXCLUDE=@LISTS\\NAMES.LST", "EXCLUDE=@SKIPPED.LST"}));
  EXPECT_EQ((std::vector<std::string>{"DOOM.ZIP", "TOOLS.ZIP"}), listed_names(fake.files.contents(ascii)));
}

namespace {

const std::string bottom_ascii = "+" + std::string(77, '-') + "+\r\n";

// The bytes of the three bulletins, by path.
std::map<std::string, std::string> lists_of(const std::vector<std::string>& arguments,
                                            const std::map<std::string, std::string>& extra_files = {}) {
  fake_host fake;
  prepare(fake, small_board());
  for (const auto& [path, bytes] : extra_files) fake.files.add_file(path, bytes);
  EXPECT_EQ(0, run_on(fake, arguments));
  std::map<std::string, std::string> lists;
  for (const char* bulletin : bulletins) {
    if (fake.files.exists(bulletin)) lists[bulletin] = fake.files.contents(bulletin);
  }
  return lists;
}

// The text with the first (or the last) place of `from` replaced.
std::string replaced_once(std::string text, const std::string& from, const std::string& to, bool last = false) {
  const std::size_t at = last ? text.rfind(from) : text.find(from);
  EXPECT_NE(std::string::npos, at) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

TEST(ArtAroundLists, HeaderAfterTheScreenClearFooterAfterTheBottomBorder) {
  const std::map<std::string, std::string> art = {
      {"C:\\RA\\TXT\\TOP.ASC", "plain top\n"},  // copied raw, even into HITBO.ASC
      {"C:\\RA\\TXT\\TOP.ANS", "\x1B[1;33mansi top\r\n\x1A" "SAUCE00 and what follows"},
      {"C:\\RA\\TXT\\TOP.AVT", "\x16\x01\x0E" "avatar top\r\n"},
      {"C:\\RA\\TXT\\END.ASC", "plain end\r\n\x1A"},  // the only footer: every list takes it
  };
  for (const bool prompt : {true, false}) {
    SCOPED_TRACE(prompt ? "with the Enter prompt" : "NOENTER");
    std::vector<std::string> plain_run, art_run = {"HEADER=TOP", "FOOTER=END"};
    if (!prompt) plain_run.push_back("NOENTER"), art_run.push_back("NOENTER");
    const auto plain = lists_of(plain_run);
    const auto dressed = lists_of(art_run, art);
    const std::string ascii_top = "\x0C+", ansi_top = "\x1B[40m\x1B[2J", avatar_top = "\x16\x01\x03\x0C";
    EXPECT_EQ(replaced_once(replaced_once(plain.at(ascii), ascii_top, "\x0C" "plain top\n+"), bottom_ascii,
                            bottom_ascii + "plain end\r\n", true),
              dressed.at(ascii));
    EXPECT_EQ(replaced_once(replaced_once(plain.at(ansi), ansi_top, ansi_top + "\x1B[1;33mansi top\r\n"),
                            "\xD9\r\n", "\xD9\r\nplain end\r\n"),
              dressed.at(ansi));
    EXPECT_EQ(replaced_once(replaced_once(plain.at(avatar), avatar_top, avatar_top + "\x16\x01\x0E" "avatar top\r\n"),
                            "\xD9\r\n", "\xD9\r\nplain end\r\n"),
              dressed.at(avatar));
  }
}

TEST(ArtAroundLists, ReadOnlyForTheListsWritten) {
  // Only TOP.ANS: the ANSI list alone can be dressed with it.
  const std::map<std::string, std::string> art = {{"C:\\RA\\TXT\\TOP.ANS", "ansi top"}};
  const auto dressed = lists_of({"NOASCII", "NOAVT", "HEADER=TOP"}, art);
  EXPECT_NE(std::string::npos, dressed.at(ansi).find("\x1B[2Jansi top\x1B[0;1;32m\xDA"));
}

TEST(ListTexts, TitleAndNoticeCentredInEveryEncoding) {
  const std::string sixty = "A" + std::string(58, '-') + "Z";
  const std::string forty_four(44, 'n');
  const std::string fixed_notice = "Counted over every file area open to callers";
  const auto plain = lists_of({});
  const std::string title = "40 Most Downloaded Files on The Sample Board";  // 44 characters: 16 and 17 blanks
  struct row { std::string argument, from, to; };
  const row rows[] = {
      {"TITLE=" + sixty, std::string(16, ' ') + title + std::string(17, ' '), std::string(8, ' ') + sixty + std::string(9, ' ')},
      {"TITLE=", std::string(16, ' ') + title + std::string(17, ' '), std::string(77, ' ')},
      {"TITLE=  100%  ", std::string(16, ' ') + title + std::string(17, ' '), std::string(34, ' ') + "  100%  " + std::string(35, ' ')},
      // A notice of 44 characters is centred as the title is: one blank fewer before it than the
      // fixed notice has.
      {"NOTICE=" + forty_four, std::string(17, ' ') + fixed_notice + std::string(16, ' '),
       std::string(16, ' ') + forty_four + std::string(17, ' ')},
      {"NOTICE=", std::string(17, ' ') + fixed_notice + std::string(16, ' '), std::string(77, ' ')},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.argument);
    const auto dressed = lists_of({r.argument});
    EXPECT_EQ(replaced_once(plain.at(ascii), "|" + r.from + "|", "|" + r.to + "|"), dressed.at(ascii));
    EXPECT_EQ(replaced_once(plain.at(ansi), "m" + r.from + "\x1B", "m" + r.to + "\x1B"), dressed.at(ansi));
  }
  // AVATAR centres with repeat codes: the blanks before, the text, the blanks after.
  const auto avatar_title = lists_of({"TITLE=" + sixty}).at(avatar);
  EXPECT_EQ(replaced_once(plain.at(avatar), "\x19 \x10" + title + "\x19 \x11", "\x19 \x08" + sixty + "\x19 \x09"),
            avatar_title);
  const auto avatar_notice = lists_of({"NOTICE=" + forty_four}).at(avatar);
  EXPECT_EQ(replaced_once(plain.at(avatar), "\x19 \x10" + fixed_notice + "\x19 \x11",
                          "\x19 \x10" + forty_four + "\x19 \x11"),
            avatar_notice);
  const auto avatar_empty = lists_of({"TITLE="}).at(avatar);
  EXPECT_EQ(replaced_once(plain.at(avatar), "\x19 \x10" + title + "\x19 \x11", "\x19 \x26\x19 \x27"), avatar_empty);
}
