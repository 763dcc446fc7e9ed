#include <gtest/gtest.h>

#include <string>

#include "bulletin/bulletin_fixture.h"
#include "bulletin/bulletin_layout.h"

namespace {

std::string spaces(std::size_t count) { return std::string(count, ' '); }

// HITBO.ASC of the fixture's board (40 files, "Sample BBS", 2 September 1994) up to the column
// rule, every line end stored as CR LF.
std::string ascii_head(char control = '\x04') {
  return std::string(1, control) + "\x0c" +                                                         //
         "+" + std::string(77, '-') + "+\r\n" +                                                     //
         "|" + spaces(19) + "40 Most Downloaded Files on Sample BBS" + spaces(20) + "|\r\n" +       //
         "|" + spaces(13) + "This list was created Sep 2, 1994 by Hitboard 1.00" + spaces(14) + "|\r\n" +
         "|" + spaces(17) + std::string(notice_text) + spaces(16) + "|\r\n" +                       //
         "|" + std::string(77, '=') + "|\r\n" +                                                     //
         "|  # | File Name    | #DL  | Description" + spaces(38) + "|\r\n" +                        //
         "|----|--------------|------|" + std::string(50, '-') + "|\r\n";
}
const std::string bottom = "+" + std::string(77, '-') + "+\r\n";
const std::string prompt_end = "\r\nPress (Enter) to continue...\x01";

}  // namespace

TEST(AsciiBulletin, EmptyTableEndings) {
  struct row { const char* name; bool no_more; bool enter_prompt; const char* prompt; std::string file; };
  const row rows[] = {
      {"prompt", false, true, "Press (Enter) to continue...", ascii_head() + bottom + prompt_end},
      {"NOENTER", false, false, "Press (Enter) to continue...", ascii_head() + bottom},
      {"NOMORE", true, true, "Press (Enter) to continue...", ascii_head('\x05') + bottom + prompt_end},
      {"empty prompt", false, true, "", ascii_head() + bottom + "\r\n\x01"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    bulletin_fixture f;
    f.list.display_control = display_control_byte(r.no_more);
    f.list.enter_prompt = r.enter_prompt;
    f.list.prompt_text = r.prompt;
    EXPECT_EQ(r.file, write_ascii_bulletin(f.list));
  }
}

TEST(AsciiBulletin, TitleShowsMaxDownloadsNotTheEntryCount) {
  bulletin_fixture f;
  f.list.title = title_text(12, "A Board With Thirty Characters");
  f.entry("A.ZIP", 3, "x");
  const std::string file = write_ascii_bulletin(f.list);
  // The longest title, 58 characters: 9 spaces before it, 10 after.
  EXPECT_NE(std::string::npos,
            file.find("\r\n|" + spaces(9) + "12 Most Downloaded Files on A Board With Thirty Characters" + spaces(10) +
                      "|\r\n"));
}

TEST(AsciiBulletin, EntryRows) {
  const std::string prefix = "|  1 | TOOLS.ZIP    |  123 | ";
  const std::string more = "|    |              |      | ";
  const std::string d48(48, 'e'), d49(49, 'n'), d60(60, 's');
  struct row { const char* name; std::string description; bool full; std::string rows; };
  const row rows[] = {
      {"empty", "", true, prefix + spaces(48) + " |\r\n"},
      {"short", "Packs files.", true, prefix + "Packs files." + spaces(36) + " |\r\n"},
      {"exactly 48", d48, true, prefix + d48 + " |\r\n"},
      // Left unwrapped: the multi-row form of a single line, its 49th character in a row of its own.
      {"49 unwrapped", d49, true, prefix + std::string(48, 'n') + " |\r\n" + more + "n" + spaces(47) + " |\r\n"},
      // A line break always takes the multi-row form, however short the description.
      {"short with LF", "Packs files.\nFast.", true,
       prefix + "Packs files." + spaces(36) + " |\r\n" + more + "Fast." + spaces(43) + " |\r\n"},
      {"short with CR", "Old\rNew", true, prefix + "Old" + spaces(45) + " |\r\n" + more + "New" + spaces(45) + " |\r\n"},
      {"two lines", "First line of a long description, wrapped here\nand a second line.", true,
       prefix + "First line of a long description, wrapped here" + spaces(2) + " |\r\n" +  //
           more + "and a second line." + spaces(30) + " |\r\n"},
      {"ends in LF", "First line of a long description, wrapped here\nand a second line.\n", true,
       prefix + "First line of a long description, wrapped here" + spaces(2) + " |\r\n" +  //
           more + "and a second line." + spaces(30) + " |\r\n" +                          //
           more + spaces(48) + " |\r\n"},
      // Trimmed lines; CR LF leaves an empty row; a box character at the end stays.
      {"CR LF", "Line one with trailing blanks  \t\r\nLine two of the description\nEnds in a box line \xb3 ", true,
       prefix + "Line one with trailing blanks" + spaces(19) + " |\r\n" +  //
           more + spaces(48) + " |\r\n" +                                //
           more + "Line two of the description" + spaces(21) + " |\r\n" +  //
           more + "Ends in a box line \xb3" + spaces(28) + " |\r\n"},
      {"over-long line", d49 + "\nshort", true,
       prefix + std::string(48, 'n') + " |\r\n" + more + "n" + spaces(47) + " |\r\n" + more + "short" + spaces(43) + " |\r\n"},
      {"one-line mode", d60, false, prefix + d60 + " |\r\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    bulletin_fixture f;
    f.list.full_descriptions = r.full;
    f.entry("TOOLS.ZIP", 123, r.description);
    EXPECT_EQ(ascii_head() + r.rows + bottom + prompt_end, write_ascii_bulletin(f.list));
  }
}

TEST(AsciiBulletin, RanksInTableOrderAndUnsignedCountsInSixColumns) {
  bulletin_fixture f;
  f.entry("BIG.ZIP", 40000, "Downloaded past the signed range.")
      .entry("FIVE.ARJ", 65535, "Most a header can count.")
      .entry("LONGNAME.LZH", 9999, "")
      .entry("ONE", 1, "No extension.");
  EXPECT_EQ(ascii_head() +                                                                       //
                "|  1 | BIG.ZIP      |40000 | Downloaded past the signed range." + spaces(15) + " |\r\n" +
                "|  2 | FIVE.ARJ     |65535 | Most a header can count." + spaces(24) + " |\r\n" +  //
                "|  3 | LONGNAME.LZH | 9999 | " + spaces(48) + " |\r\n" +                       //
                "|  4 | ONE          |    1 | No extension." + spaces(35) + " |\r\n" +            //
                bottom + prompt_end,
            write_ascii_bulletin(f.list));
}

// A list need not come from the ranked table: any title, date line and rows print the same way.
TEST(AsciiBulletin, PrintsAHandBuiltListThatIsNoRankedTable) {
  bulletin_list list;
  list.title = "Top Uploaders of Utilities";
  list.date_line = "Counted Dec 22, 2026";
  list.rows = {{"SYSOP", 812, "Uploads of the year."}, {"J.DOE", 7, "Second line\nfollows."}};
  list.display_control = display_control_byte(true);
  list.enter_prompt = false;
  EXPECT_EQ(std::string("\x05\x0c") + "+" + std::string(77, '-') + "+\r\n" +                   //
                "|" + spaces(25) + "Top Uploaders of Utilities" + spaces(26) + "|\r\n" +         //
                "|" + spaces(28) + "Counted Dec 22, 2026" + spaces(29) + "|\r\n" +               //
                "|" + spaces(17) + std::string(notice_text) + spaces(16) + "|\r\n" +            //
                "|" + std::string(77, '=') + "|\r\n" +                                          //
                "|  # | File Name    | #DL  | Description" + spaces(38) + "|\r\n" +             //
                "|----|--------------|------|" + std::string(50, '-') + "|\r\n" +               //
                "|  1 | SYSOP        |  812 | Uploads of the year." + spaces(28) + " |\r\n" +     //
                "|  2 | J.DOE        |    7 | Second line" + spaces(37) + " |\r\n" +              //
                "|    |              |      | follows." + spaces(40) + " |\r\n" +                 //
                bottom,
            write_ascii_bulletin(list));
}
