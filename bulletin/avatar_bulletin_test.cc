#include <gtest/gtest.h>

#include <string>

#include "bulletin/bulletin_colors.h"
#include "bulletin/bulletin_fixture.h"
#include "bulletin/bulletin_layout.h"

namespace {

// The AVATAR set-attribute code: 0x16 0x01 and the attribute byte.
std::string attr(int a) { return std::string("\x16\x01") + static_cast<char>(a); }

struct avatar_template {
  int number;
  int border, title, created, notice, heading, rank, name, count, description;
};
const avatar_template template_1{1, 10, 13, 11, 7, 9, 15, 11, 13, 14};
const avatar_template template_2{2, 7, 11, 12, 7, 11, 15, 3, 2, 14};
const avatar_template template_3{3, 7, 13, 11, 7, 9, 15, 11, 13, 14};

// HITBO.AVT of the fixture's board up to the column rule.
std::string avatar_head(const avatar_template& t, char control = '\x04') {
  const std::string b = attr(t.border), h = attr(t.heading);
  return std::string(1, control) + "\x16\x01\x03\x0c" + b + "\xda\x19\xc4\x4d\xbf\r\n" +           //
         "\xb3" + attr(t.title) + "\x19 \x13" + "40 Most Downloaded Files on Sample BBS" + "\x19 \x14" +  //
         b + "\xb3\r\n\xb3" + attr(t.created) + "\x19 \x0d" + "This list was created Sep 2, 1994 by Hitboard 1.00" +
         "\x19 \x0e" + b + "\xb3\r\n\xb3" + attr(t.notice) + "\x19 \x10" + std::string(notice_text) + "\x19 \x11" + b +
         "\xb3\r\n" +                                                                               //
         "\xc6\x19\xcd\x04\xd1\x19\xcd\x0e\xd1\x19\xcd\x06\xd1\x19\xcd\x32\xb5\r\n" +              //
         "\xb3" + h + "  # " + b + "\xb3" + h + " File Name\x19 \x04" + b + "\xb3" + h + " #DL  " + b + "\xb3" + h +
         " Description\x19 \x26" + b + "\xb3\r\n" +                                                 //
         "\xc3\x19\xc4\x04\xc5\x19\xc4\x0e\xc5\x19\xc4\x06\xc5\x19\xc4\x32\xb4\r\n";
}
const std::string bottom = "\xc0\x19\xc4\x04\xc1\x19\xc4\x0e\xc1\x19\xc4\x06\xc1\x19\xc4\x32\xd9\r\n";

std::string first_cells(const avatar_template& t, const char* rank, const char* name, const char* count) {
  const std::string b = attr(t.border);
  return "\xb3" + attr(t.rank) + rank + b + "\xb3" + attr(t.name) + name + b + "\xb3" + attr(t.count) + count + b +
         "\xb3" + attr(t.description) + " ";
}
std::string next_line(const avatar_template& t) {
  return " " + attr(t.border) + "\xb3\r\n\xb3\x19 \x04\xb3\x19 \x0e\xb3\x19 \x06\xb3" + attr(t.description) + " ";
}
std::string row_end(const avatar_template& t) { return " " + attr(t.border) + "\xb3\r\n"; }

}  // namespace

TEST(AvatarBulletin, WholeFileInEachTemplate) {
  for (const avatar_template& t : {template_1, template_2, template_3}) {
    SCOPED_TRACE(t.number);
    bulletin_fixture f;
    f.list.colors = select_bulletin_colors(t.number, 12);
    f.entry("TOOLS.ZIP", 123, "Packs files.")
        .entry("LONG.ARJ", 40000, "First line of a long description, wrapped here\nand a second line.");
    EXPECT_EQ(avatar_head(t) +                                                                         //
                  first_cells(t, "  1 ", " TOOLS.ZIP    ", "  123 ") + "Packs files.\x19 \x24" + row_end(t) +
                  first_cells(t, "  2 ", " LONG.ARJ     ", "40000 ") +
                  "First line of a long description, wrapped here\x19 \x02" + next_line(t) +
                  "and a second line.\x19 \x1e" + row_end(t) +  //
                  bottom + "\r\n" + attr(12) + "Press (Enter) to continue..." + attr(7) + "\x01",
              write_avatar_bulletin(f.list));
  }
}

TEST(AvatarBulletin, EndingsAndPromptAttributes) {
  struct row { const char* name; std::uint16_t prompt_color; bool enter_prompt; std::string ending; };
  const std::string prompt = "Press (Enter) to continue...";
  const row rows[] = {
      {"black, a zero byte", 0, true, std::string("\r\n\x16\x01\x00", 5) + prompt + "\x16\x01\x07\x01"},
      {"light red", 12, true, "\r\n\x16\x01\x0c" + prompt + "\x16\x01\x07\x01"},
      {"yellow on blue unchanged", 0x1E, true, "\r\n\x16\x01\x1e" + prompt + "\x16\x01\x07\x01"},
      {"blinking", 0x8F, true, "\r\n\x16\x01\x8f" + prompt + "\x16\x01\x07\x01"},
      {"NOENTER: no reset either", 12, false, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    bulletin_fixture f;
    f.list.colors = select_bulletin_colors(1, r.prompt_color);
    f.list.enter_prompt = r.enter_prompt;
    EXPECT_EQ(avatar_head(template_1) + bottom + r.ending, write_avatar_bulletin(f.list));
  }
}

TEST(AvatarBulletin, NoMoreChangesOnlyTheFirstByte) {
  bulletin_fixture f;
  f.list.display_control = display_control_byte(true);
  f.list.enter_prompt = false;
  EXPECT_EQ(avatar_head(template_1, '\x05') + bottom, write_avatar_bulletin(f.list));
}

TEST(AvatarBulletin, EntryRowsAndTheirFills) {
  const avatar_template& t = template_1;
  const std::string first = first_cells(t, "  1 ", " TOOLS.ZIP    ", "  123 ");
  const std::string d44(44, 'f'), d45(45, 'o'), d47(47, 's'), d48(48, 'e'), d49(49, 'n');
  struct row { const char* name; std::string description; std::string rows; };
  const row rows[] = {
      // One row: a repeat code below 45 characters, plain spaces from 45 to 47.
      {"empty", "", first + "\x19 \x30" + row_end(t)},
      {"44", d44, first + d44 + "\x19 \x04" + row_end(t)},
      {"45", d45, first + d45 + "   " + row_end(t)},
      {"47", d47, first + d47 + " " + row_end(t)},
      {"48", d48, first + d48 + row_end(t)},
      // A line break or a 49th character takes the multi-row form.
      {"short with CR", "Old\rNew", first + "Old\x19 \x2d" + next_line(t) + "New\x19 \x2d" + row_end(t)},
      {"49 unwrapped", d49, first + std::string(48, 'n') + next_line(t) + "n\x19 \x2f" + row_end(t)},
      // Several rows: every fill is a repeat code.
      {"lines of 47, 45, 48 and none", d47 + "\n" + d45 + "\r" + d48 + "\n",
       first + d47 + "\x19 \x01" + next_line(t) + d45 + "\x19 \x03" + next_line(t) + d48 + next_line(t) +
           "\x19 \x30" + row_end(t)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    bulletin_fixture f;
    f.entry("TOOLS.ZIP", 123, r.description);
    f.list.enter_prompt = false;
    EXPECT_EQ(avatar_head(t) + r.rows + bottom, write_avatar_bulletin(f.list));
  }
}
