#include "run/help_screen.h"

#include <string>

#include "common/console_lines.h"
#include "common/settings.h"
#include "common/text_format.h"
#include "run/multitasker.h"
#include "run/run_context.h"

namespace {

constexpr int light_grey = 7, light_cyan = 11, light_magenta = 13;

struct switch_row {
  const char* name;  // a cell of 19 characters
  const char* description;
};

constexpr switch_row rows_before_pause[] = {
    {"  OUT=<directory>  ", "Drive & directory to output files to.\r\n"},
    {"  MAX=<D/Ls>       ", nullptr},  // the default is filled in
    {"  SEC=<list sec>   ", "Only areas with this list security or lower. (default=65535)\r\n"},
    {"  LANG=<file.ext>  ", "Reads an alternate language file. (default=ENGLISH.RAL)\r\n"},
    {"  COLOR=<template> ", "Sets the color template.\r\n"},
    {"  TRIM=<num days>  ", "Trims the log file back <num days>.\r\n"},
    {"  NOFULLDESC       ", "Truncates the description to one line only.\r\n"},
    {"  NOENTER          ", "Skips \"Press (Enter) to continue...\" prompt at end of file.\r\n"},
};

constexpr switch_row rows_after_pause[] = {
    {"  NOASCII          ", "Skips the Ascii file.\r\n"},
    {"  NOANSI           ", "Skips the Ansi file.\r\n"},
    {"  NOAVT            ", "Skips the Avatar file.\r\n"},
    {"  NOMORE           ", "Skips the \"Continue?\" or \"More? (Y/n/=)\" prompt.\r\n"},
    {"  LOG              ", "Outputs to HITBO.LOG in your system directory.\r\n"},
    {"  SKIP=<areas>     ", "Skips these file areas, e.g. SKIP=3,7-9.\r\n"},
    {"  EXCLUDE=<names>  ", "Leaves out files named so, e.g. *.NFO or @NAMES.LST\r\n"},
    {"  NEW=<days>       ", "Only files uploaded in the last <days> days.\r\n"},
    {"  ACTIVE=<days>    ", "Only files downloaded in the last <days> days.\r\n"},
    {"  TITLE=<text>     ", "Title of the lists in place of the usual one.\r\n"},
    {"  NOTICE=<text>    ", "Text under the date in place of the usual one.\r\n"},
    {"  HEADER=<file>    ", "Art shown above each list (file.ASC/.ANS/.AVT).\r\n"},
    {"  FOOTER=<file>    ", "Art shown below each list (file.ASC/.ANS/.AVT).\r\n"},
    {"  AREAS            ", "Also writes a list for each file area (HB<area>.*).\r\n"},
    {"  UPLOADERS        ", "Also writes the list of top uploaders (HITUP.*).\r\n"},
    {"  RISING=<days>    ", "Also writes the list of recent favourites (HITRISE.*).\r\n"},
    {"  CALLERS=<kind>   ", "Also writes a callers' list: DL, DLK, UL, ULK, CALLS, MSGS.\r\n"},
    {"  HIDE=<names>     ", "Leaves out callers named so, e.g. @HIDDEN.LST\r\n"},
    {"  WAIT=<seconds>   ", "Seconds to wait for another run to finish. (default=120)\r\n"},
    {"  WEB=<directory>  ", "Also writes every list as a web page there.\r\n"},
};

void show_row(host_console& console, const switch_row& row) {
  show(console, white, row.name);
  show(console, light_grey,
       row.description ? std::string(row.description)
                       : format_text("Maximum number of downloads to list. (default=%d)\r\n", default_max_downloads));
}

}  // namespace

void show_help_screen(run_context& run) {
  host_console& console = run.machine.console;
  show(console, light_magenta,
       "Internal revision: HITBO " + std::string(program_version) + " (" + std::string(build_tag) + ")\r\n");
  show_bullet(console);
  show(console, light_magenta,
       "Compiled " + std::string(build_date) + " using " + std::string(build_toolchain) + "\r\n\n");
  show_bullet(console);
  show(console, light_cyan, "Valid switches are:\r\n");
  for (const switch_row& row : rows_before_pause) show_row(console, row);
  if (run.screen_height < 43 && console.can_wait_for_key()) {
    console.set_color(light_grey);
    wait_for_key(run, "- More -");
  }
  for (const switch_row& row : rows_after_pause) show_row(console, row);
}
