#include "bulletin/bulletin_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bulletin/bulletin_colors.h"
#include "bulletin/bulletin_fixture.h"
#include "bulletin/bulletin_layout.h"
#include "platform/fake_host.h"
#include "run/fatal_exit.h"
#include "run/run_sequence.h"
#include "testing/board_builder.h"

namespace {

struct bulletin_case {
  bulletin_kind kind;
  const char* path;
  const char* temporary;
  exit_code failure;
  std::string (*writer)(const bulletin_list&);
};
const bulletin_case bulletins[] = {
    {bulletin_kind::ascii, "C:\\OUT\\HITBO.ASC", "C:\\OUT\\$HITBO$.ASC", exit_code::ascii_not_created,
     write_ascii_bulletin},
    {bulletin_kind::ansi, "C:\\OUT\\HITBO.ANS", "C:\\OUT\\$HITBO$.ANS", exit_code::ansi_not_created,
     write_ansi_bulletin},
    {bulletin_kind::avatar, "C:\\OUT\\HITBO.AVT", "C:\\OUT\\$HITBO$.AVT", exit_code::avatar_not_created,
     write_avatar_bulletin},
};

// The files a list is published among: an output directory C:\OUT on a fake host.
struct publish_fixture : bulletin_fixture {
  fake_host fake;
  publish_fixture() { fake.files.add_directory("C:\\OUT"); }
  // The failure the step reported, or nothing.
  std::optional<step_failure> publish(const bulletin_case& b) {
    try {
      publish_bulletin(fake.files, fake.clock, list, b.kind, b.path);
    } catch (const step_failure& failure) {
      return failure;
    }
    return std::nullopt;
  }
};

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(PublishBulletin, ReplacesTheOldBulletinThroughANewTemporaryFile) {
  for (const bulletin_case& b : bulletins) {
    SCOPED_TRACE(b.path);
    publish_fixture f;
    f.entry("TOOLS.ZIP", 123, "Packs files.");
    f.fake.files.add_file(b.path, "the previous bulletin");
    f.fake.files.add_file(b.temporary, "left by a run that was stopped");

    EXPECT_FALSE(f.publish(b));
    EXPECT_EQ(b.writer(f.list), f.fake.files.contents(b.path));
    EXPECT_FALSE(f.fake.files.exists(b.temporary));
    const std::vector<std::string> expected_journal = {
        std::string("delete ") + b.temporary,
        std::string("create-new ") + b.temporary,
        std::string("rename ") + b.temporary + " " + b.path,
    };
    EXPECT_EQ(expected_journal, f.fake.files.journal);
  }
}

TEST(PublishBulletin, AnyFailureIsReportedAndKeepsThePreviousBulletin) {
  struct failure { const char* name; file_operation op; bool on_target; std::size_t after_bytes; };
  const failure failures[] = {
      {"create", file_operation::create, false, 0},
      {"first write", file_operation::write, false, 0},
      {"full disk", file_operation::write, false, 200},
      {"close", file_operation::close, false, 0},
      {"rename", file_operation::rename, true, 0},
  };
  for (const bulletin_case& b : bulletins) {
    for (const failure& fail : failures) {
      SCOPED_TRACE(std::string(b.path) + ", " + fail.name);
      publish_fixture f;
      f.entry("TOOLS.ZIP", 123, "Packs files.");
      f.fake.files.add_file(b.path, "the previous bulletin");
      f.fake.files.fail_on(fail.op, fail.on_target ? b.path : b.temporary, fail.after_bytes);

      const std::optional<step_failure> failure = f.publish(b);
      ASSERT_TRUE(failure);
      EXPECT_EQ(b.failure, failure->code);
      EXPECT_EQ("the previous bulletin", f.fake.files.contents(b.path));
      EXPECT_FALSE(f.fake.files.exists(b.temporary));
      const std::string message =
          std::string("The output file C:\\OUT\\") + std::string(bulletin_file_name(b.kind)) + " could not be created.";
      EXPECT_EQ(message, message_text(failure->code, failure->detail));
    }
  }
}

// A whole run from a board's files to the three bulletins in its text directory.
TEST(BulletinRun, BoardToThreeBulletins) {
  fake_host fake;
  fake.environment.set("RA", "C:\\RA");
  board_builder()
      .board_name("Night Owl BBS")
      .prompt_color(0x1E)
      .language_prompt("Press ENTER", 0)  // colour 0 leaves CONFIG.RA's yellow on blue
      .area(1, "Utilities", 10)
      .file(1, "ZETA.ARJ", 7, "Packs files.")
      .file(1, "ALPHA.ZIP", 300, "Unpacks files.")
      .area(2, "Games", 10)
      .file(2, "DOOM.ZIP", 4000, "A game.")
      .write_to(fake.files);

  ASSERT_EQ(0, run_program(fake, {"COLOR=2"}));
  const std::string sp(48, ' ');
  EXPECT_EQ(std::string("\x04\x0c+") + std::string(77, '-') + "+\r\n" +                                 //
                "|" + sp.substr(0, 18) + "40 Most Downloaded Files on Night Owl BBS" + sp.substr(0, 18) + "|\r\n" +
                "|" + sp.substr(0, 13) + "This list was created Sep 2, 1994 by Hitboard 1.00" + sp.substr(0, 14) +
                "|\r\n" +                                                                             //
                "|" + sp.substr(0, 17) + std::string(notice_text) + sp.substr(0, 16) + "|\r\n" +         //
                "|" + std::string(77, '=') + "|\r\n" +                                                 //
                "|  # | File Name    | #DL  | Description" + sp.substr(0, 38) + "|\r\n" +                //
                "|----|--------------|------|" + std::string(50, '-') + "|\r\n" +                      //
                "|  1 | DOOM.ZIP     | 4000 | A game." + sp.substr(0, 41) + " |\r\n" +                  //
                "|  2 | ALPHA.ZIP    |  300 | Unpacks files." + sp.substr(0, 34) + " |\r\n" +           //
                "|  3 | ZETA.ARJ     |    7 | Packs files." + sp.substr(0, 36) + " |\r\n" +             //
                "+" + std::string(77, '-') + "+\r\n" +                                                 //
                "\r\nPress ENTER\x01",
            fake.files.contents("C:\\RA\\TXT\\HITBO.ASC"));

  // Template 2; the prompt's attribute has a background, so its ANSI sequence only resets.
  const std::string ansi = fake.files.contents("C:\\RA\\TXT\\HITBO.ANS");
  const std::string ansi_start = "\x04\x1b[40m\x1b[2J\x1b[0;0;37m\xda";
  EXPECT_EQ(ansi_start, ansi.substr(0, ansi_start.size()));
  EXPECT_NE(std::string::npos, ansi.find("\r\n\xb3\x1b[1;37m  1 \x1b[0;37m\xb3\x1b[0;36m DOOM.ZIP     \x1b[0;37m"
                                         "\xb3\x1b[0;32m 4000 \x1b[0;37m\xb3\x1b[1;33m A game." +
                                         sp.substr(0, 41) + " \x1b[0;37m\xb3\r\n\xb3\x1b[1;37m  2 "));
  const std::string ansi_end = "\xd9\r\n\r\n\x1b[0;0mPress ENTER\x1b[0m\x01";
  EXPECT_EQ(ansi_end, ansi.substr(ansi.size() - ansi_end.size()));

  const std::string avatar = fake.files.contents("C:\\RA\\TXT\\HITBO.AVT");
  const std::string avatar_start = "\x04\x16\x01\x03\x0c\x16\x01\x07\xda";
  EXPECT_EQ(avatar_start, avatar.substr(0, avatar_start.size()));
  EXPECT_NE(std::string::npos, avatar.find("\r\n\xb3\x16\x01\x0f  1 \x16\x01\x07\xb3\x16\x01\x03 DOOM.ZIP     "
                                           "\x16\x01\x07\xb3\x16\x01\x02 4000 \x16\x01\x07\xb3\x16\x01\x0e A game."
                                           "\x19 \x29 \x16\x01\x07\xb3\r\n\xb3\x16\x01\x0f  2 "));
  const std::string avatar_end = "\xd9\r\n\r\n\x16\x01\x1ePress ENTER\x16\x01\x07\x01";
  EXPECT_EQ(avatar_end, avatar.substr(avatar.size() - avatar_end.size()));

  const std::string console = fake.console.plain_text();
  for (const char* line : {"\xfe Sorting 3 files, done.\n\n",
                           "\xfe Creating ASCII file: C:\\RA\\TXT\\HITBO.ASC, done.\n"
                           "\xfe Creating ANSI file: C:\\RA\\TXT\\HITBO.ANS, done.\n"
                           "\xfe Creating AVATAR file: C:\\RA\\TXT\\HITBO.AVT, done.\n"}) {
    EXPECT_NE(std::string::npos, console.find(line)) << line;
  }
  for (const std::string& path : fake.files.paths()) EXPECT_EQ(std::string::npos, path.find('$')) << path;
}

// A whole run: the bulletins come in the order ASCII, ANSI, AVATAR, and one that fails leaves those
// before it finished and those after it untouched.
TEST(BulletinRun, FailedAnsiFileKeepsTheAsciiFileAndTouchesNoAvatarFile) {
  fake_host fake;
  fake.environment.set("RA", "C:\\RA");
  board_builder().area(1, "Utilities", 10).file(1, "ZETA.ARJ", 7, "Packs files.").write_to(fake.files);
  fake.files.add_directory("C:\\OUT");
  fake.files.add_file("C:\\OUT\\HITBO.ANS", "yesterday's ANSI");
  fake.files.add_file("C:\\OUT\\HITBO.AVT", "yesterday's AVATAR");
  fake.files.fail_on(file_operation::write, "C:\\OUT\\$HITBO$.ANS", 100);

  EXPECT_EQ(5, run_program(fake, {"OUT=C:\\OUT"}));
  EXPECT_EQ(std::string("\x04\x0c+-"), fake.files.contents("C:\\OUT\\HITBO.ASC").substr(0, 4));
  EXPECT_EQ("yesterday's ANSI", fake.files.contents("C:\\OUT\\HITBO.ANS"));
  EXPECT_EQ("yesterday's AVATAR", fake.files.contents("C:\\OUT\\HITBO.AVT"));
  EXPECT_FALSE(fake.files.exists("C:\\OUT\\$HITBO$.ANS"));
  EXPECT_FALSE(contains(fake.files.journal, "create-new C:\\OUT\\$HITBO$.AVT"));
  const std::string console = fake.console.plain_text();
  EXPECT_NE(std::string::npos, console.find("\xfe Creating ASCII file: C:\\OUT\\HITBO.ASC, done.\n"));
  EXPECT_NE(std::string::npos, console.find("\xfe The output file C:\\OUT\\HITBO.ANS could not be created.\n"));
}

TEST(BulletinRun, SwitchedOffBulletinsAreNeitherWrittenNorTouched) {
  struct row { std::vector<std::string> switches; std::vector<bool> written; };
  const row rows[] = {
      {{"OUT=C:\\OUT", "NOASCII", "NOANSI", "NOAVT"}, {false, false, false}},
      {{"OUT=C:\\OUT", "NOANSI"}, {true, false, true}},
      {{"OUT=C:\\OUT", "NOASCII", "NOAVT"}, {false, true, false}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.switches.size());
    fake_host fake;
    fake.environment.set("RA", "C:\\RA");
    board_builder().area(1, "Utilities", 10).file(1, "ZETA.ARJ", 7, "Packs files.").write_to(fake.files);
    fake.files.add_directory("C:\\OUT");
    for (const bulletin_case& b : bulletins) fake.files.add_file(b.path, "yesterday's");

    EXPECT_EQ(0, run_program(fake, r.switches));
    for (std::size_t i = 0; i < 3; ++i) {
      const bulletin_case& b = bulletins[i];
      SCOPED_TRACE(b.path);
      EXPECT_EQ(r.written[i], fake.files.contents(b.path) != "yesterday's");
      EXPECT_EQ(r.written[i], contains(fake.files.journal, std::string("create-new ") + b.temporary));
      EXPECT_FALSE(fake.files.exists(b.temporary));
    }
    // The ranking runs whatever is switched off.
    EXPECT_NE(std::string::npos, fake.console.plain_text().find("Word-wrapping descriptions, done."));
  }
}
