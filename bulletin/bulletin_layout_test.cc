#include "bulletin/bulletin_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/bulletin_colors.h"
#include "bulletin/bulletin_list.h"

TEST(CenterText, LeadsWithThirtyEightLessHalfTheLength) {
  struct row { std::size_t length; int offset; int fill; };
  const row rows[] = {
      {0, 38, 39},  {1, 38, 38},  {5, 36, 36},  {40, 18, 19}, {41, 18, 18},
      {51, 13, 13}, {58, 9, 10},  {75, 1, 1},   {76, 0, 1},   {77, 0, 0},
      {80, -2, 0},  {100, -12, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.length);
    const std::string text(r.length, 'x');
    EXPECT_EQ(r.offset, center_offset(text));
    EXPECT_EQ(std::string(static_cast<std::size_t>(std::max(0, r.offset)), ' ') + text, center_text(text));
    EXPECT_EQ(r.fill, center_fill(text));
  }
}

TEST(TrimRight, CutsBlanksAndControlBytesKeepsHighBytes) {
  struct row { std::string text; std::string trimmed; };
  const row rows[] = {
      {"Disk tools \xB0\t \r", "Disk tools \xB0"},
      {"Box line \xB3", "Box line \xB3"},
      {"ends in DEL\x7F", "ends in DEL\x7F"},
      {"  inner  blanks stay  ", "  inner  blanks stay"},
      {std::string(" \x01\x1f\x20\n", 5), ""},
      {"", ""},
  };
  for (row r : rows) {
    SCOPED_TRACE(r.trimmed);
    std::string& result = trim_right(r.text);
    EXPECT_EQ(&r.text, &result);  // in place
    EXPECT_EQ(r.trimmed, r.text);
  }
}

TEST(DescriptionLines, CutAtEveryLineBreakAndTrimmed) {
  struct row { std::string description; std::vector<std::string> lines; };
  const row rows[] = {
      {"one line", {"one line"}},
      {"first\nsecond", {"first", "second"}},
      {"first\rsecond", {"first", "second"}},
      {"first\r\nsecond", {"first", "", "second"}},  // a CR then an LF leaves an empty row
      {"ends in a break\n", {"ends in a break", ""}},
      {"padded   \n\t indented \x01", {"padded", "\t indented"}},
      {"", {""}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.description);
    EXPECT_EQ(r.lines, description_lines(r.description));
  }
}

TEST(DescriptionFill, PadsToFortyEightAndNoFurther) {
  EXPECT_EQ(48, description_fill(""));
  EXPECT_EQ(1, description_fill(std::string(47, 'x')));
  EXPECT_EQ(0, description_fill(std::string(48, 'x')));
  EXPECT_EQ(0, description_fill(std::string(200, 'x')));
}

TEST(DateLine, MonthAbbreviationDayWithoutZeroAndFourDigitYear) {
  struct row { int year, month, day; const char* line; };
  const row rows[] = {
      {1994, 9, 2, "This list was created Sep 2, 1994 by Hitboard 1.00"},
      {2000, 1, 31, "This list was created Jan 31, 2000 by Hitboard 1.00"},
      {2024, 12, 10, "This list was created Dec 10, 2024 by Hitboard 1.00"},
  };
  for (const row& r : rows) {
    date_time today;
    today.year = r.year;
    today.month = r.month;
    today.day = r.day;
    EXPECT_EQ(r.line, date_line(today));
  }
}

TEST(BulletinLayout, TitleNamesMaxDownloadsAndTheBoard) {
  EXPECT_EQ("25 Most Downloaded Files on Sample BBS", title_text(25, "Sample BBS"));
  EXPECT_EQ(44u, notice_text.size());
  EXPECT_EQ('\x04', display_control_byte(false));
  EXPECT_EQ('\x05', display_control_byte(true));
}

TEST(BulletinLayout, OneRowUpToFortyEightCharactersWithoutABreakOrWithoutFullDescriptions) {
  bulletin_list list;
  EXPECT_TRUE(one_row_form(list, std::string(48, 'x')));
  EXPECT_FALSE(one_row_form(list, "short\nwith a break"));
  EXPECT_FALSE(one_row_form(list, "short\rwith a break"));
  EXPECT_FALSE(one_row_form(list, std::string(49, 'x')));
  list.full_descriptions = false;
  EXPECT_TRUE(one_row_form(list, std::string(49, 'x')));
}

TEST(AnsiFromAttribute, EveryPaletteColour) {
  const ansi_color expected[16] = {{0, 30}, {0, 34}, {0, 32}, {0, 36}, {0, 31}, {0, 35}, {0, 33}, {0, 37},
                                   {1, 30}, {1, 34}, {1, 32}, {1, 36}, {1, 31}, {1, 35}, {1, 33}, {1, 37}};
  for (int color = 0; color < 16; ++color) {
    SCOPED_TRACE(color);
    EXPECT_EQ(expected[color].intensity, ansi_from_attribute(color).intensity);
    EXPECT_EQ(expected[color].foreground, ansi_from_attribute(color).foreground);
  }
}

TEST(SelectBulletinColors, TemplatesByNumber) {
  struct row { int chosen; std::vector<int> colors; };
  // border, title, date, notice, headings, numbers, names, counts, descriptions
  const row rows[] = {
      {1, {10, 13, 11, 7, 9, 15, 11, 13, 14}},
      {2, {7, 11, 12, 7, 11, 15, 3, 2, 14}},
      {3, {7, 13, 11, 7, 9, 15, 11, 13, 14}},
      {0, {10, 13, 11, 7, 9, 15, 11, 13, 14}},  // out of range: template 1
      {4, {10, 13, 11, 7, 9, 15, 11, 13, 14}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.chosen);
    const bulletin_colors c = select_bulletin_colors(r.chosen, 14);
    EXPECT_EQ(r.colors, (std::vector<int>{c.border_color, c.title_color, c.created_color, c.notice_color,
                                           c.heading_color, c.number_color, c.name_color, c.count_color,
                                           c.description_color}));
  }
}

TEST(SelectBulletinColors, PromptColourAboveFifteenOnlyResets) {
  struct row { std::uint16_t prompt_color; int attribute; int intensity; int foreground; };
  const row rows[] = {
      {0, 0, 0, 30},       {7, 7, 0, 37},      {12, 12, 1, 31}, {15, 15, 1, 37},
      {0x1E, 0x1E, 0, 0},  {30, 30, 0, 0},     {0x8F, 0x8F, 0, 0},
      {0x0C0E, 0x0E, 1, 33},  // only the low byte counts
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.prompt_color);
    const bulletin_colors c = select_bulletin_colors(1, r.prompt_color);
    EXPECT_EQ(r.attribute, c.prompt_attribute);
    EXPECT_EQ(r.intensity, c.prompt_ansi_color.intensity);
    EXPECT_EQ(r.foreground, c.prompt_ansi_color.foreground);
  }
}
