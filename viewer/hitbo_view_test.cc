#include "viewer/hitbo_view.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/fake_host.h"
#include "testing/run_binary.h"
#include "testing/temporary_folder.h"

TEST(HitboView, EncodingFollowsTheNameUnlessGiven) {
  struct row { const char* name; std::vector<std::string> options; int status; const char* shown; };
  // The same bytes mean different screens: AVATAR repeats, or the PC glyphs of 0x19 and 'x'.
  const row rows[] = {
      {"C:\\RA\\TXT\\HITBO.AVT", {}, 0, "xxx"},
      {"C:\\RA\\TXT\\hitbo.avt", {}, 0, "xxx"},
      {"C:\\RA\\TXT\\HITBO.ASC", {}, 0, "\u2193x\u2665"},
      {"C:\\RA\\TXT\\HITBO.ANS", {}, 0, "\u2193x\u2665"},
      {"C:\\RA\\TXT\\HITBO.TXT", {"--avatar"}, 0, "xxx"},
      {"C:\\RA\\TXT\\HITBO.AVT", {"--ascii"}, 0, "\u2193x\u2665"},
      {"C:\\RA\\TXT\\HITBO.TXT", {}, 2, nullptr},
      {"C:\\RA\\TXT\\HITBO", {}, 2, nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    fake_host fake;
    fake.files.add_file(r.name, "\x19x\x03");
    std::vector<std::string> arguments = r.options;
    arguments.push_back(r.name);
    const view_outcome outcome = view_program(fake, arguments);
    EXPECT_EQ(r.status, outcome.status);
    if (r.shown) {
      EXPECT_NE(std::string::npos, fake.console.standard_output.find(r.shown)) << fake.console.standard_output;
    } else {
      EXPECT_NE(std::string::npos, outcome.message.find("--ascii, --ansi or --avatar"));
      EXPECT_EQ("", fake.console.standard_output);
    }
  }
}

TEST(HitboView, WaitsAtTheEnterPromptOnlyWhenSomeoneCanAnswer) {
  for (const bool keyboard : {true, false}) {
    SCOPED_TRACE(keyboard);
    fake_host fake;
    fake.console.keyboard = keyboard;
    fake.files.add_file("HITBO.ASC", "\x04\x0cList\r\n\r\nPress (Enter) to continue...\x01");
    EXPECT_EQ(0, view_program(fake, {"HITBO.ASC"}).status);
    EXPECT_EQ(keyboard ? 1 : 0, fake.console.keys_read);
    EXPECT_NE(std::string::npos, fake.console.standard_output.find("Press (Enter) to continue..."));
  }
  // A web page never waits.
  fake_host fake;
  fake.files.add_file("HITBO.ASC", "List\x01");
  EXPECT_EQ(0, view_program(fake, {"--html", "HITBO.ASC"}).status);
  EXPECT_EQ(0, fake.console.keys_read);
  EXPECT_EQ(0u, fake.console.standard_output.find("<!DOCTYPE html>"));
}

TEST(HitboView, FailuresSayWhatIsWrong) {
  struct row { std::vector<std::string> arguments; int status; const char* message; };
  const row rows[] = {
      {{"BAD.AVT"}, 1, "BAD.AVT: cannot show this file: at byte offset 3, the AVATAR code 0x16 0x08 is beyond AVATAR level 0."},
      {{"MISSING.ANS"}, 2, "MISSING.ANS: the file cannot be read"},
      {{}, 2, "usage: hitbo-view"},
      {{"--colour", "BAD.AVT"}, 2, "unknown option --colour"},
      {{"BAD.AVT", "BAD.AVT"}, 2, "one file at a time"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    fake_host fake;
    fake.files.add_file("BAD.AVT", "\x04" "ab\x16\x08\x01");
    const view_outcome outcome = view_program(fake, r.arguments);
    EXPECT_EQ(r.status, outcome.status);
    EXPECT_NE(std::string::npos, outcome.message.find(r.message)) << outcome.message;
    EXPECT_EQ("", fake.console.standard_output);  // nothing half-shown
  }
  fake_host fake;
  fake.files.add_file("ODD.ANS", "a\x1b[6nb");
  const view_outcome outcome = view_program(fake, {"ODD.ANS"});
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ("hitbo-view: ODD.ANS: left out 1 ANSI control sequence other than colour, cursor movement and erase.\n",
            outcome.message);
}

TEST(HitboView, ColoursOnlyOnATerminalUnlessTold) {
  struct row { std::vector<std::string> options; bool terminal; bool colors; };
  const row rows[] = {
      {{}, true, true},
      {{}, false, false},
      {{"--color=auto"}, true, true},
      {{"--color=auto"}, false, false},
      {{"--color=always"}, false, true},
      {{"--color=never"}, true, false},
      {{"--color=always", "--color=never"}, false, false},  // the last one given counts
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.options) + (r.terminal ? " on a terminal" : " on a pipe"));
    fake_host fake;
    fake.console.standard_output_terminal = r.terminal;
    fake.files.add_file("HITBO.ANS", "\x1b[1;33mTop\r\n");
    std::vector<std::string> arguments = r.options;
    arguments.push_back("HITBO.ANS");
    EXPECT_EQ(0, view_program(fake, arguments).status);
    EXPECT_EQ(r.colors ? "\x1b[0;93;40mTop\x1b[0m\n" : "Top\n", fake.console.standard_output);
  }
  // A web page has its colours whatever --color says.
  fake_host fake;
  fake.files.add_file("HITBO.ANS", "\x1b[1;33mTop\r\n");
  EXPECT_EQ(0, view_program(fake, {"--color=never", "--html", "HITBO.ANS"}).status);
  EXPECT_NE(std::string::npos, fake.console.standard_output.find("<span class=\"f14\">Top</span>"));
  for (const char* wrong : {"--color=yes", "--color=", "--color"}) {
    SCOPED_TRACE(wrong);
    fake_host bad;
    bad.files.add_file("HITBO.ANS", "Top");
    const view_outcome outcome = view_program(bad, {wrong, "HITBO.ANS"});
    EXPECT_EQ(2, outcome.status);
    EXPECT_NE(std::string::npos, outcome.message.find("usage: hitbo-view")) << outcome.message;
    EXPECT_EQ("", bad.console.standard_output);
  }
}

TEST(HitboView, ARowOf80ColumnsIsFollowedByAnEmptyRow) {
  // As on a caller's BBS terminal: writing the 80th column moves on at once, and the CR LF
  // after it adds a row.
  fake_host fake;
  fake.console.standard_output_terminal = false;
  fake.files.add_file("WIDE.ASC", "|" + std::string(78, '-') + "|\r\n|" + std::string(77, ' ') + "|\r\nend\r\n");
  EXPECT_EQ(0, view_program(fake, {"WIDE.ASC"}).status);
  EXPECT_EQ("|" + std::string(78, '-') + "|\n\n|" + std::string(77, ' ') + "|\nend\n", fake.console.standard_output);
}

TEST(HitboViewBinary, OnAPipeColoursOnlyWhenAsked) {
  temporary_folder folder;
  const std::string path = (folder.path / "HITBO.ANS").string();
  std::ofstream(path, std::ios::binary) << "\x1b[1;33mTop\r\n";
  struct row { std::vector<std::string> options; const char* output; };
  const row rows[] = {
      {{}, "Top\n"},
      {{"--color=never"}, "Top\n"},
      {{"--color=always"}, "\x1b[0;93;40mTop\x1b[0m\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.options));
    std::vector<std::string> arguments = r.options;
    arguments.push_back(path);
    const binary_result result = run_binary(HITBO_VIEW_BINARY, arguments, {{"LANG", "C.UTF-8"}});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(r.output, result.output);
  }
}
