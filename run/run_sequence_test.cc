#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include "platform/fake_host.h"
#include "run/fatal_exit.h"
#include "run/run_context.h"
#include "testing/board_builder.h"

namespace {

const std::string banner =
    "{15}\xda" + std::string(77, '\xc4') + "\xbf\r\n" +
    "{15}\xb3{11}    \xb0\xb1\xb2{14} Hitboard 1.00{15}:  Best downloads counter for RemoteAccess 2.xx "
    "{11}\xb2\xb1\xb0   {15}  \xb3\r\n"
    "{15}\xb3{7}      Ranks the files your callers download most, in every file area.  {15}      \xb3\r\n"
    "{15}\xd4" + std::string(77, '\xcd') + "\xbe\r\n\n{7}";

const std::string start = "{cls}{15}" + banner + "\r\n{15}\xfe {10}DOS {15}6.22 {10}detected.\r\n\r\n";

const std::string fatal_prefix = "{15}\r{clr}{15}\xfe {12}";

struct outcome {
  int status = 0;
  std::unique_ptr<run_context> run;
};

outcome run_on(fake_host& fake, const std::vector<std::string>& arguments) {
  outcome result;
  result.run = std::make_unique<run_context>(fake);
  try {
    run_sequence(*result.run, arguments);
  } catch (const run_stopped& stop) {
    result.status = static_cast<int>(stop.code);
  }
  return result;
}

std::string help_rows_before_pause() {
  return "{15}  OUT=<directory>  {7}Drive & directory to output files to.\r\n"
         "{15}  MAX=<D/Ls>       {7}Maximum number of downloads to list. (default=40)\r\n"
         "{15}  SEC=<list sec>   {7}Only areas with this list security or lower. (default=65535)\r\n"
         "{15}  LANG=<file.ext>  {7}Reads an alternate language file. (default=ENGLISH.RAL)\r\n"
         "{15}  COLOR=<template> {7}Sets the color template.\r\n"
         "{15}  TRIM=<num days>  {7}Trims the log file back <num days>.\r\n"
         "{15}  NOFULLDESC       {7}Truncates the description to one line only.\r\n"
         "{15}  NOENTER          {7}Skips \"Press (Enter) to continue...\" prompt at end of file.\r\n";
}

std::string help_rows_after_pause() {
  return "{15}  NOASCII          {7}Skips the Ascii file.\r\n"
         "{15}  NOANSI           {7}Skips the Ansi file.\r\n"
         "{15}  NOAVT            {7}Skips the Avatar file.\r\n"
         "{15}  NOMORE           {7}Skips the \"Continue?\" or \"More? (Y/n/=)\" prompt.\r\n"
         "{15}  LOG              {7}Outputs to HITBO.LOG in your system directory.\r\n"
         "{15}  SKIP=<areas>     {7}Skips these file areas, e.g. SKIP=3,7-9.\r\n"
         "{15}  EXCLUDE=<names>  {7}Leaves out files named so, e.g. *.NFO or @NAMES.LST\r\n"
         "{15}  NEW=<days>       {7}Only files uploaded in the last <days> days.\r\n"
         "{15}  ACTIVE=<days>    {7}Only files downloaded in the last <days> days.\r\n"
         "{15}  TITLE=<text>     {7}Title of the lists in place of the usual one.\r\n"
         "{15}  NOTICE=<text>    {7}Text under the date in place of the usual one.\r\n"
         "{15}  HEADER=<file>    {7}Art shown above each list (file.ASC/.ANS/.AVT).\r\n"
         "{15}  FOOTER=<file>    {7}Art shown below each list (file.ASC/.ANS/.AVT).\r\n"
         "{15}  AREAS            {7}Also writes a list for each file area (HB<area>.*).\r\n"
         "{15}  UPLOADERS        {7}Also writes the list of top uploaders (HITUP.*).\r\n"
         "{15}  RISING=<days>    {7}Also writes the list of recent favourites (HITRISE.*).\r\n"
         "{15}  CALLERS=<kind>   {7}Also writes a callers' list: DL, DLK, UL, ULK, CALLS, MSGS.\r\n"
         "{15}  HIDE=<names>     {7}Leaves out callers named so, e.g. @HIDDEN.LST\r\n"
         "{15}  WAIT=<seconds>   {7}Seconds to wait for another run to finish. (default=120)\r\n"
         "{15}  WEB=<directory>  {7}Also writes every list as a web page there.\r\n";
}

std::string help_head() {
  return "{13}Internal revision: HITBO 1.00 (" + std::string(build_tag) + ")\r\n" + "{15}\xfe {13}Compiled " +
         std::string(build_date) + " using " + std::string(build_toolchain) + "\r\n\n" +
         "{15}\xfe {11}Valid switches are:\r\n";
}

}  // namespace

TEST(RunSequence, StartShowsBannerAndHostBeforeTheRaTest) {
  fake_host fake;
  EXPECT_EQ(1, run_on(fake, {}).status);
  EXPECT_EQ(start + fatal_prefix + "You must set the RA environment variable before you run this program.\r\n",
            fake.console.transcript);
  EXPECT_EQ("\a", fake.console.standard_output);
  EXPECT_EQ(std::vector<int>{1}, fake.clock.waits);
}

TEST(RunSequence, HelpWordsBeforeTheRaTest) {
  struct row { std::vector<std::string> arguments; bool ra_set; int status; };
  const row rows[] = {
      {{"/?"}, false, 7}, {{"?"}, false, 7}, {{"/H"}, false, 7}, {{"/h"}, false, 7},
      {{"LOG", "/?"}, false, 1},  // only the first argument is looked at
      {{"-?"}, false, 1},
      {{"/?"}, true, 7},          // with RA set the words go through the switches
      {{"?"}, true, 7},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.arguments.back() + (r.ra_set ? " with RA" : " without RA"));
    fake_host fake;
    if (r.ra_set) fake.environment.set("RA", "C:\\RA");
    EXPECT_EQ(r.status, run_on(fake, r.arguments).status);
    EXPECT_EQ(r.status == 7 ? "" : "\a", fake.console.standard_output);
  }
}

TEST(RunSequence, SystemPathFromRa) {
  struct row { const char* ra; const char* system_path; };
  const row rows[] = {{"D:\\RA", "D:\\RA\\"}, {"D:\\RA\\", "D:\\RA\\"}, {"", "\\"}};
  for (const row& r : rows) {
    fake_host fake;
    fake.environment.set("RA", r.ra);
    const outcome result = run_on(fake, {"bogus"});  // stops at the switches, after RA is taken
    EXPECT_EQ(7, result.status);
    EXPECT_EQ(r.system_path, result.run->system_path);
    EXPECT_EQ(std::string(r.system_path) + "ENGLISH.RAL", result.run->options.language_file);
  }
}

TEST(HelpScreen, BytesWithAndWithoutThePause) {
  struct row { int rows; bool keyboard; bool pauses; };
  const row rows[] = {{25, true, true}, {42, true, true}, {43, true, false}, {50, true, false},
                      {25, false, false}};  // nobody to press a key: no pause
  for (const row& r : rows) {
    SCOPED_TRACE(r.rows);
    fake_host fake;
    fake.console.screen_rows = r.rows;
    fake.console.keyboard = r.keyboard;
    EXPECT_EQ(7, run_on(fake, {"/?"}).status);
    const std::string pause = r.pauses ? "{7}- More -\r{clr}" : "";
    EXPECT_EQ(start + "{15}\r{clr}{15}\xfe {12}" + help_head() + help_rows_before_pause() + pause +
                  help_rows_after_pause(),
              fake.console.transcript);
    EXPECT_EQ(r.pauses ? 1 : 0, fake.console.keys_read);
    EXPECT_EQ("", fake.console.standard_output);
    EXPECT_EQ(std::vector<int>{1}, fake.clock.waits);
  }
}

TEST(FatalExit, EveryCodeItsTextAndStatus) {
  struct row { exit_code code; const char* detail; const char* text; };
  const row rows[] = {
      {exit_code::ra_not_set, "", "You must set the RA environment variable before you run this program."},
      {exit_code::config_not_opened, "D:\\RA\\", "The config file (D:\\RA\\CONFIG.RA) could not be opened!"},
      {exit_code::wrong_version, "", "This program is designed to work with RemoteAccess version 2.xx."},
      {exit_code::input_not_opened, "D:\\F\\HDR\\FDB1.HDR", "Error opening input file (D:\\F\\HDR\\FDB1.HDR).  Aborting..."},
      {exit_code::ansi_not_created, "D:\\T\\HITBO.ANS", "The output file D:\\T\\HITBO.ANS could not be created."},
      {exit_code::ascii_not_created, "D:\\T\\HITBO.ASC", "The output file D:\\T\\HITBO.ASC could not be created."},
      {exit_code::avatar_not_created, "D:\\T\\HITBO.AVT", "The output file D:\\T\\HITBO.AVT could not be created."},
      {exit_code::header_path_invalid, "D:\\F\\HDR\\", "Invalid directory!  (D:\\F\\HDR\\)"},
      {exit_code::description_path_invalid, "D:\\F\\TXT\\", "Invalid directory!  (D:\\F\\TXT\\)"},
      {exit_code::out_path_invalid, "D:\\T\\", "Invalid output directory!  (D:\\T\\)"},
      {exit_code::files_ra_not_opened, "D:\\RA\\", "The file D:\\RA\\FILES.RA could not be opened."},
      {exit_code::language_not_opened, "D:\\RA\\X.RAL", "The language file (D:\\RA\\X.RAL) could not be opened!"},
      {exit_code::no_memory, "", "Not enough memory to allocate buffer!"},
      {exit_code::log_not_opened, "", "Error opening log file!"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    fake_host fake;
    run_context run(fake);
    int status = 0;
    try {
      fatal_exit(run, r.code, r.detail);
    } catch (const run_stopped& stop) {
      status = static_cast<int>(stop.code);
    }
    EXPECT_EQ(static_cast<int>(r.code), status);
    EXPECT_EQ(fatal_prefix + r.text + "\r\n", fake.console.transcript);
    EXPECT_EQ("\a", fake.console.standard_output);
    EXPECT_EQ(std::vector<int>{1}, fake.clock.waits);
  }
}

TEST(RunSequence, SummaryLinesOfTheSwitches) {
  const std::string maximum = "{15}\xfe {7}Maximum downloads: {11}25\r\n{7}";
  const std::string no_ascii = "{15}\xfe {7}The {14}ASCII {7}file will not be created.\r\n";
  const std::string no_ansi = "{15}\xfe {7}The {14}ANSI {7}file will not be created.\r\n";
  const std::string no_avatar = "{15}\xfe {7}The {14}AVATAR {7}file will not be created.\r\n";
  const std::string full = "{15}\xfe {7}Using full descriptions.\r\n";
  const std::string one_line = "{15}\xfe {7}Using one-line descriptions.\r\n";
  struct row { std::vector<std::string> arguments; std::vector<std::string> shown; std::vector<std::string> not_shown; };
  const row rows[] = {
      {{"MAX=25"}, {full}, {maximum, no_ascii, no_ansi, no_avatar, one_line}},
      {{"MAX=25", "LOG"}, {maximum + full}, {no_ascii}},
      {{"NOAVT", "NOASCII", "NOANSI", "NOFULLDESC"}, {no_ascii + no_ansi + no_avatar + one_line}, {full, "Creating"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.arguments.front());
    fake_host fake;
    fake.environment.set("RA", "C:\\RA");
    board_builder().area(1, "Utilities", 10).write_to(fake.files);
    EXPECT_EQ(0, run_on(fake, r.arguments).status);
    for (const std::string& text : r.shown) EXPECT_NE(std::string::npos, fake.console.transcript.find(text)) << text;
    for (const std::string& text : r.not_shown) EXPECT_EQ(std::string::npos, fake.console.transcript.find(text)) << text;
    EXPECT_NE(std::string::npos, fake.console.transcript.find(
                                     "{15}\xfe {3}Sorting {15}0 {3}files ...\x08\x08\x08\x08, done.\r\n\n"
                                     "{15}\xfe {3}Word-wrapping descriptions ...\x08\x08\x08\x08, done.\r\n\n"));
  }
}
