/*
 * Runs line_console through a table of write sequences and compares everything it hands on, by
 * line feeds and by finish(), with the expected text.
 */
#include "platform/line_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LineConsole, RowsAsTheScreenWouldShowThemWhenTheirLineEnds) {
  struct writes_case {
    const char* name;
    std::vector<std::string> writes;  // a clear-to-end-of-row between each two
    std::string rows;                 // what the line feeds handed on, then the unfinished row
  };
  // In the backspace case, four steps back from column 17 reach 13, so ", done." replaces " ..."
  // and runs on past it.
  const writes_case cases[] = {
      {"plain rows", {"one\ntwo\n", "thr", "ee"}, "one\ntwo\nthree\n"},
      {"a row erased and written over", {"Reading area # 1 ...\r", "Sorting, done.\n"}, "Sorting, done.\n"},
      {"backspaces over the dots", {"Creating file ...\b\b\b\b, done.\n"}, "Creating file, done.\n"},
      {"overwritten in part, the rest kept", {"abcdef\rXY\n"}, "XYcdef\n"},
      {"a backspace at the row's start and a bell", {"\b\bab\a\bc\n"}, "ac\n"},
      {"cut at the cursor", {"abcdef\b\b\b", "g\n"}, "abcg\n"},
      {"carriage returns alone", {"\r\r", "\r"}, ""},
  };
  for (const writes_case& c : cases) {
    SCOPED_TRACE(c.name);
    line_console console;
    std::string rows;
    for (std::size_t i = 0; i < c.writes.size(); ++i) {
      // Without this clear, "Sorting, done." would cover only 14 of the 20 characters before it
      // and leave " 1 ..." behind.
      if (i > 0) console.clear_to_end_of_row();
      rows += console.write(c.writes[i]);
    }
    rows += console.finish();
    EXPECT_EQ(c.rows, rows);
  }
}
