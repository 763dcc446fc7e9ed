#include <gtest/gtest.h>

#include <string>

#include "bulletin/bulletin_colors.h"
#include "bulletin/bulletin_fixture.h"
#include "bulletin/bulletin_layout.h"

namespace {

std::string spaces(std::size_t count) { return std::string(count, ' '); }
// An ANSI select-graphic-rendition sequence: sgr("1;32") is ESC [ 1 ; 3 2 m.
std::string sgr(const std::string& parameters) { return "\x1b[" + parameters + "m"; }

// The colours of one template as the ANSI file writes them.
struct ansi_template {
  int number;
  std::string setup, border, title, created, notice, heading, rank, name, count, description;
};
const ansi_template template_1{1,          "\x1b[40m\x1b[2J\x1b[0;1;32m", sgr("1;32"), sgr("1;35"),
                               sgr("1;36"), sgr("0;37"), sgr("1;34"), sgr("1;37"), sgr("1;36"), sgr("1;35"),
                               sgr("1;33")};
const ansi_template template_2{2,          "\x1b[40m\x1b[2J\x1b[0;0;37m", sgr("0;37"), sgr("1;36"),
                               sgr("1;31"), sgr("0;37"), sgr("1;36"), sgr("1;37"), sgr("0;36"), sgr("0;32"),
                               sgr("1;33")};
const ansi_template template_3{3,          "\x1b[40m\x1b[2J\x1b[0;0;37m", sgr("0;37"), sgr("1;35"),
                               sgr("1;36"), sgr("0;37"), sgr("1;34"), sgr("1;37"), sgr("1;36"), sgr("1;35"),
                               sgr("1;33")};

// HITBO.ANS of the fixture's board up to the column rule.
std::string ansi_head(const ansi_template& t, char control = '\x04') {
  return std::string(1, control) + t.setup + "\xda" + std::string(77, '\xc4') + "\xbf\r\n" +  //
         "\xb3" + t.title + spaces(19) + "40 Most Downloaded Files on Sample BBS" + spaces(20) +  //
         t.border + "\xb3\r\n\xb3" + t.created + spaces(13) + "This list was created Sep 2, 1994 by Hitboard 1.00" +
         spaces(14) + t.border + "\xb3\r\n" +                                                     //
         "\xb3" + t.notice + spaces(17) + std::string(notice_text) + spaces(16) + t.border + "\xb3\r\n" +
         "\xc6" + std::string(4, '\xcd') + "\xd1" + std::string(14, '\xcd') + "\xd1" + std::string(6, '\xcd') + "\xd1" +
         std::string(50, '\xcd') + "\xb5\r\n" +                                                   //
         "\xb3" + t.heading + "  # " + t.border + "\xb3" + t.heading + " File Name    " + t.border + "\xb3" + t.heading +
         " #DL  " + t.border + "\xb3" + t.heading + " Description" + spaces(38) + t.border + "\xb3\r\n" +
         "\xc3" + std::string(4, '\xc4') + "\xc5" + std::string(14, '\xc4') + "\xc5" + std::string(6, '\xc4') + "\xc5" +
         std::string(50, '\xc4') + "\xb4\r\n";
}
const std::string bottom = "\xc0" + std::string(4, '\xc4') + "\xc1" + std::string(14, '\xc4') + "\xc1" +
                           std::string(6, '\xc4') + "\xc1" + std::string(50, '\xc4') + "\xd9\r\n";

// The left cells of an entry's first row, up to its description text.
std::string first_cells(const ansi_template& t, const char* rank, const char* name, const char* count) {
  return "\xb3" + t.rank + rank + t.border + "\xb3" + t.name + name + t.border + "\xb3" + t.count + count + t.border +
         "\xb3" + t.description + " ";
}
// From the end of one description line to the start of the next.
std::string next_line(const ansi_template& t) {
  return " " + t.border + "\xb3\r\n\xb3    \xb3              \xb3      \xb3" + t.description + " ";
}
std::string row_end(const ansi_template& t) { return " " + t.border + "\xb3\r\n"; }

}  // namespace

TEST(AnsiBulletin, WholeFileInEachTemplate) {
  for (const ansi_template& t : {template_1, template_2, template_3}) {
    SCOPED_TRACE(t.number);
    bulletin_fixture f;
    f.list.colors = select_bulletin_colors(t.number, 12);
    f.entry("TOOLS.ZIP", 123, "Packs files.")
        .entry("LONG.ARJ", 40000, "First line of a long description, wrapped here\nand a second line.");
    EXPECT_EQ(ansi_head(t) +                                                                             //
                  first_cells(t, "  1 ", " TOOLS.ZIP    ", "  123 ") + "Packs files." + spaces(36) + row_end(t) +
                  first_cells(t, "  2 ", " LONG.ARJ     ", "40000 ") +
                  "First line of a long description, wrapped here" + spaces(2) + next_line(t) +
                  "and a second line." + spaces(30) + row_end(t) +  //
                  bottom + "\r\n" + sgr("1;31") + "Press (Enter) to continue..." + sgr("0") + "\x01",
              write_ansi_bulletin(f.list));
  }
}

TEST(AnsiBulletin, EndingsAndPromptColours) {
  struct row { const char* name; std::uint16_t prompt_color; bool enter_prompt; std::string ending; };
  const std::string prompt = "Press (Enter) to continue...";
  const row rows[] = {
      {"black", 0, true, "\r\n" + sgr("0;30") + prompt + sgr("0") + "\x01"},
      {"light grey", 7, true, "\r\n" + sgr("0;37") + prompt + sgr("0") + "\x01"},
      {"light red", 12, true, "\r\n" + sgr("1;31") + prompt + sgr("0") + "\x01"},
      {"yellow on blue 0x1E", 0x1E, true, "\r\n" + sgr("0;0") + prompt + sgr("0") + "\x01"},
      {"30", 30, true, "\r\n" + sgr("0;0") + prompt + sgr("0") + "\x01"},
      {"NOENTER", 12, false, sgr("0")},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    bulletin_fixture f;
    f.list.colors = select_bulletin_colors(1, r.prompt_color);
    f.list.enter_prompt = r.enter_prompt;
    EXPECT_EQ(ansi_head(template_1) + bottom + r.ending, write_ansi_bulletin(f.list));
  }
}

TEST(AnsiBulletin, NoMoreChangesOnlyTheFirstByte) {
  bulletin_fixture f;
  f.list.display_control = display_control_byte(true);
  EXPECT_EQ(ansi_head(template_1, '\x05') + bottom + "\r\n" + sgr("1;33") + "Press (Enter) to continue..." +
                sgr("0") + "\x01",
            write_ansi_bulletin(f.list));
}

TEST(AnsiBulletin, EntryRows) {
  const ansi_template& t = template_1;
  const std::string first = first_cells(t, "  1 ", " TOOLS.ZIP    ", "  123 ");
  const std::string d47(47, 's'), d48(48, 'e'), d49(49, 'n');
  struct row { const char* name; std::string description; std::string rows; };
  const row rows[] = {
      {"empty", "", first + spaces(48) + row_end(t)},
      {"exactly 48", d48, first + d48 + row_end(t)},
      {"49 unwrapped", d49, first + std::string(48, 'n') + next_line(t) + "n" + spaces(47) + row_end(t)},
      // A line break always takes the multi-row form.
      {"short with LF", "Packs files.\nFast.", first + "Packs files." + spaces(36) + next_line(t) + "Fast." + spaces(43) + row_end(t)},
      {"short with CR", "Old\rNew", first + "Old" + spaces(45) + next_line(t) + "New" + spaces(45) + row_end(t)},
      {"lines of 47, 48 and none", d47 + "\n" + d48 + "\n",
       first + d47 + " " + next_line(t) + d48 + next_line(t) + spaces(48) + row_end(t)},
      {"CR LF", "Line one with trailing blanks  \t\r\nLine two of the description",
       first + "Line one with trailing blanks" + spaces(19) + next_line(t) + spaces(48) + next_line(t) +
           "Line two of the description" + spaces(21) + row_end(t)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    bulletin_fixture f;
    f.entry("TOOLS.ZIP", 123, r.description);
    f.list.enter_prompt = false;
    EXPECT_EQ(ansi_head(t) + r.rows + bottom + sgr("0"), write_ansi_bulletin(f.list));
  }
}
