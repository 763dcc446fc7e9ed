// The callers' lists from the user file (CALLERS=, HIDE=), through whole runs on the fake host.
#include "run/callers_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "callers/user_record.h"
#include "platform/fake_host.h"
#include "run/run_sequence.h"
#include "testing/board_builder.h"
#include "testing/disk_lines.h"

namespace {

constexpr const char* out = "C:\\RA\\TXT\\";
constexpr const char* users_path = "C:\\RA\\MSGS\\USERS.BBS";
constexpr const char* log_path = "C:\\RA\\HITBO.LOG";
const char* const extensions[] = {".ASC", ".ANS", ".AVT"};

board_caller caller(std::string name, std::string handle, std::uint32_t downloads, std::uint32_t download_kb,
                    std::uint32_t calls, std::uint16_t messages, std::uint8_t attribute = 0,
                    std::uint8_t attribute2 = 0) {
  board_caller c;
  c.name = std::move(name);
  c.handle = std::move(handle);
  c.downloads = downloads;
  c.download_kb = download_kb;
  c.calls = calls;
  c.messages = messages;
  c.attribute = attribute;
  c.attribute2 = attribute2;
  return c;
}

board_builder callers_board() {
  board_builder board;
  board.area(1, "Utilities", 10).area(2, "Games", 10);
  board.file(1, "A.ZIP", 5, "").uploader("Al");
  board.file(2, "B.ZIP", 7, "").uploader("Bo");
  board.caller(caller("The Sysop", "", 900, 90000, 5000, 3000))
      .caller(caller("Tester", "", 800, 1, 1, 1))
      .caller(caller("Guest", "", 1000, 1, 1, 1, 0, 0x40))
      .caller(caller("Deleted One", "", 999, 1, 1, 1, 0x01))
      .caller(caller("Hidden Person", "", 998, 1, 1, 1, 0, 0x08))
      .caller(caller("Mark Hollister", "Darkstar", 50, 4000, 300, 12))
      .caller(caller("Dana Scully", "", 50, 4000, 4294967295u, 7))
      .caller(caller("Zero Downloads", "", 0, 0, 5, 65535));
  return board;
}

struct run_result {
  int status = 0;
  fake_host fake;
};

std::unique_ptr<run_result> run_board(const board_builder& board, const std::vector<std::string>& arguments,
                                      const std::function<void(fake_host&)>& prepare = {}) {
  auto result = std::make_unique<run_result>();
  result->fake.environment.set("RA", "C:\\RA");
  board.write_to(result->fake.files);
  result->fake.files.add_file("C:\\LISTS\\HIDDEN.LST", "; our own accounts\r\nThe Sysop\r\ntester  \r\n");
  if (prepare) prepare(result->fake);
  result->status = run_program(result->fake, arguments);
  return result;
}

// The log's step and error lines of the run, without their times: "> Sorting 2 files ...".
std::vector<std::string> log_texts(const fake_host& fake) {
  std::vector<std::string> texts;
  for (const std::string& line : disk_lines(fake.files.contents(log_path)))
    if (line.starts_with("> ") || line.starts_with("! ")) texts.push_back(line.substr(0, 2) + line.substr(12));
  return texts;
}

std::vector<std::string> from(const std::vector<std::string>& lines, const std::string& first) {
  const auto at = std::find(lines.begin(), lines.end(), first);
  return {at, lines.end()};
}

// The rows of a list's ASCII file between its column rule and its bottom border.
std::vector<std::string> ascii_rows(const fake_host& fake, const std::string& stem) {
  const std::vector<std::string> lines = disk_lines(fake.files.contents(std::string(out) + stem + ".ASC"));
  std::vector<std::string> rows;
  bool in_rows = false;
  for (const std::string& line : lines) {
    if (line.starts_with("+---")) break;
    if (in_rows) rows.push_back(line);
    if (line.starts_with("|----|")) in_rows = true;
  }
  return rows;
}

}  // namespace

TEST(CallersRun, ListsComeAfterTheOthersAndBeforeTheHistory) {
  const auto result = run_board(callers_board(), {"LOG", "AREAS", "UPLOADERS", "RISING=7", "CALLERS=MSGS", "callers=dl",
                                                  "CALLERS", "HIDE=@C:\\LISTS\\HIDDEN.LST", "HIDE=Nobody,Else"});
  ASSERT_EQ(0, result->status);
  const std::vector<std::string> texts = log_texts(result->fake);
  const std::vector<std::string> settings = {
      "> Leaving out callers: @C:\\LISTS\\HIDDEN.LST,Nobody,Else",
      "> Also creating HB<area>.*, the list of each file area.",
      "> Also creating HITUP.*, the list of top uploaders.",
      "> Also creating HITRISE.*, the list of the last 7 days' favourites.",
      "> Also creating HITDL.*, the list of callers who downloaded most files.",
      "> Also creating HITMSGS.*, the list of callers who wrote most messages.",
  };
  const std::vector<std::string> after_settings = from(texts, settings[0]);
  ASSERT_GE(after_settings.size(), settings.size());
  EXPECT_EQ(settings, std::vector<std::string>(after_settings.begin(), after_settings.begin() + 6));
  const std::vector<std::string> end = {
      "> Creating AVATAR file: C:\\RA\\TXT\\HITRISE.AVT ...",
      "> Reading user file: C:\\RA\\MSGS\\USERS.BBS",
      "> Creating ASCII file: C:\\RA\\TXT\\HITDL.ASC ...",
      "> Creating ANSI file: C:\\RA\\TXT\\HITDL.ANS ...",
      "> Creating AVATAR file: C:\\RA\\TXT\\HITDL.AVT ...",
      "> Creating ASCII file: C:\\RA\\TXT\\HITMSGS.ASC ...",
      "> Creating ANSI file: C:\\RA\\TXT\\HITMSGS.ANS ...",
      "> Creating AVATAR file: C:\\RA\\TXT\\HITMSGS.AVT ...",
      "> Writing history file: C:\\RA\\HITBO.HIS ...",
  };
  EXPECT_EQ(end, from(texts, end[0]));
  EXPECT_NE(std::string::npos, result->fake.console.plain_text().find(
                                   "\xfe Creating AVATAR file: C:\\RA\\TXT\\HITRISE.AVT, done.\n"
                                   "\xfe Creating ASCII file: C:\\RA\\TXT\\HITDL.ASC, done.\n"))
      << result->fake.console.plain_text();

  EXPECT_EQ((std::vector<std::string>{
                "|  1 | Dana Scully                             |         50 |            4000 |",
                "|  2 | Darkstar                                |         50 |            4000 |",
            }),
            ascii_rows(result->fake, "HITDL"));
  EXPECT_EQ((std::vector<std::string>{
                "|  1 | Zero Downloads                          |      65535 |               5 |",
                "|  2 | Darkstar                                |         12 |             300 |",
                "|  3 | Dana Scully                             |          7 |      4294967295 |",
            }),
            ascii_rows(result->fake, "HITMSGS"));
  for (const char* stem : {"HITDLK", "HITUL", "HITULK", "HITCALLS"})
    for (const char* extension : extensions) EXPECT_FALSE(result->fake.files.exists(std::string(out) + stem + extension));
}

TEST(CallersRun, TheListsFileAsTheBoardShowsIt) {
  const auto result = run_board(callers_board(), {"CALLERS=CALLS", "HIDE=The Sysop,Tester", "MAX=2", "NOENTER"});
  ASSERT_EQ(0, result->status);
  const std::vector<std::string> lines = disk_lines(result->fake.files.contents(std::string(out) + "HITCALLS.ASC"));
  const std::vector<std::string> expected = {
      "\x04\x0c+-----------------------------------------------------------------------------+",
      "|" + std::string(16, ' ') + "2 Callers Who Called Most on The Sample Board" + std::string(16, ' ') + "|",
      "|" + std::string(13, ' ') + "This list was created Sep 2, 1994 by Hitboard 1.00" + std::string(14, ' ') + "|",
      "|" + std::string(17, ' ') + "Counted over the callers in the user list" + std::string(19, ' ') + "|",
      "|=============================================================================|",
      "|  # | Caller                                  |      Calls |        Messages |",
      "|----|-----------------------------------------|------------|-----------------|",
      "|  1 | Dana Scully                             | 4294967295 |               7 |",
      "|  2 | Darkstar                                |        300 |              12 |",
      "+-----------------------------------------------------------------------------+",
  };
  EXPECT_EQ(expected, lines);
}

TEST(CallersRun, EmptyUserFileAndWhereItLies) {
  struct row {
    const char* message_base;  // in CONFIG.RA
    const char* path;          // where the user file is looked for
    std::string bytes;
    std::size_t rows;
  };
  const std::string one = user_record_bytes(caller("Dana", "", 3, 0, 0, 0));
  const row rows[] = {
      {"C:\\RA\\MSGS\\", users_path, "", 0},
      {"C:\\RA\\MSGS\\", users_path, std::string(user_record_size - 1, '\x7f'), 0},  // no whole record
      {"C:\\RA\\MSGS\\", users_path, one + one.substr(0, 100), 1},
      {"C:\\RA\\MSGS", users_path, one, 1},  // the backslash is added
      {"", "C:\\RA\\USERS.BBS", one, 1},      // none: the system directory
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.path);
    board_builder board;
    board.area(1, "Utilities", 10).message_base(r.message_base).extra_file(r.path, r.bytes);
    const auto result = run_board(board, {"CALLERS=DL"});
    EXPECT_EQ(0, result->status);
    EXPECT_EQ(r.rows, ascii_rows(result->fake, "HITDL").size());
    EXPECT_TRUE(result->fake.files.exists(std::string(out) + "HITDL.AVT"));
  }
  // Without CALLERS= the user file is never looked at.
  const auto plain = run_board(callers_board(), {"LOG"});
  ASSERT_EQ(0, plain->status);
  for (const std::string& entry : plain->fake.files.journal) EXPECT_EQ(std::string::npos, entry.find("USERS.BBS")) << entry;
}

TEST(CallersRun, UserFileThatCannotBeReadEndsWith20AndTheRunGoesOn) {
  struct row {
    std::function<void(fake_host&)> damage;
    const char* what;
  };
  const row rows[] = {
      {[](fake_host& fake) { fake.files.remove(users_path); }, "a missing user file"},
      {[](fake_host& fake) { fake.files.fail_on(file_operation::open, users_path); }, "one that cannot be opened"},
      {[](fake_host& fake) { fake.files.fail_on(file_operation::read, users_path, 3000); }, "a read that fails"},
      {[](fake_host& fake) {
         fake.files.remove(users_path);
         fake.files.add_directory(users_path);
       },
       "a directory in its place"},
  };
  const std::vector<std::string> arguments = {"LOG", "UPLOADERS", "RISING=7"};
  const auto plain = run_board(callers_board(), arguments);
  ASSERT_EQ(0, plain->status);
  std::vector<std::string> written;
  for (const std::string& path : plain->fake.files.paths())
    if (path.starts_with(out) || path.ends_with("HITBO.HIS")) written.push_back(path);
  ASSERT_EQ(11u, written.size());  // the lists, HITBO.LCK and the history
  const std::string message = "The user file C:\\RA\\MSGS\\USERS.BBS could not be read.";
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<std::string> with_callers = arguments;
    with_callers.insert(with_callers.end(), {"CALLERS=DL", "CALLERS=CALLS"});
    const auto result = run_board(callers_board(), with_callers, [&](fake_host& fake) {
      for (const char* extension : extensions) fake.files.add_file(std::string(out) + "HITDL" + extension, "earlier");
      r.damage(fake);
    });
    EXPECT_EQ(20, result->status);
    // Every other file is written as without CALLERS=, the history too; the earlier callers'
    // lists stay as they were, and no new one is begun.
    for (const std::string& path : written) EXPECT_EQ(plain->fake.files.contents(path), result->fake.files.contents(path)) << path;
    for (const char* extension : extensions) {
      EXPECT_EQ("earlier", result->fake.files.contents(std::string(out) + "HITDL" + extension));
      EXPECT_FALSE(result->fake.files.exists(std::string(out) + "HITCALLS" + extension));
    }
    for (const std::string& path : result->fake.files.paths()) EXPECT_EQ(std::string::npos, path.find("$HITBO$")) << path;
    EXPECT_TRUE(result->fake.console.plain_text().ends_with("\xfe " + message + "\n"
                                                            "\xfe Writing history file: C:\\RA\\HITBO.HIS, done.\n"))
        << result->fake.console.plain_text();
    EXPECT_NE(std::string::npos, result->fake.console.transcript.find("{15}\r{clr}{15}\xfe {12}" + message + "\r\n"));
    EXPECT_EQ("\a", result->fake.console.standard_output);
    EXPECT_EQ(std::vector<int>{1}, result->fake.clock.waits);
    const std::vector<std::string> texts = log_texts(result->fake);
    EXPECT_EQ((std::vector<std::string>{"> Reading user file: C:\\RA\\MSGS\\USERS.BBS", "! " + message,
                                        "> Writing history file: C:\\RA\\HITBO.HIS ..."}),
              from(texts, "> Reading user file: C:\\RA\\MSGS\\USERS.BBS"));
    EXPECT_TRUE(result->fake.files.contents(log_path).ends_with("could not be read.\r\n> " +
                                                                  texts.back().substr(2).insert(0, "00:00:00  ") + "\r\n\r\n"));
  }
}

TEST(CallersRun, TheFirstExtrasFailureIsTheExitStatus) {
  const auto result = run_board(callers_board(), {"LOG", "RISING=7", "CALLERS"}, [](fake_host& fake) {
    fake.files.remove(users_path);
    fake.files.fail_on(file_operation::create, "C:\\RA\\$HITBO$.HIS");
  });
  EXPECT_EQ(20, result->status);
  EXPECT_TRUE(result->fake.console.plain_text().ends_with(
      "\xfe The user file C:\\RA\\MSGS\\USERS.BBS could not be read.\n"
      "\xfe The history file (C:\\RA\\HITBO.HIS) could not be written!\n"))
      << result->fake.console.plain_text();
  EXPECT_EQ("\a\a", result->fake.console.standard_output);
  EXPECT_EQ((std::vector<int>{1, 1}), result->fake.clock.waits);
  const std::vector<std::string> texts = log_texts(result->fake);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ("! The history file (C:\\RA\\HITBO.HIS) could not be written!", texts.back());
}
