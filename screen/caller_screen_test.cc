#include "screen/caller_screen.h"

#include <gtest/gtest.h>


namespace {

screen_cell cell_at(const caller_screen& screen, std::size_t row, std::size_t column) {
  if (row >= screen.rows.size()) return {};
  return screen.rows[row][column];
}

// "ch@attribute" for the first cells of a row, to make a failing comparison readable.
std::string describe(const caller_screen& screen, std::size_t row, std::size_t cells) {
  std::string text;
  for (std::size_t c = 0; c < cells; ++c) {
    const screen_cell cell = cell_at(screen, row, c);
    text += std::to_string(cell.character) + "@" + std::to_string(cell.attribute) + " ";
  }
  return text;
}

}  // namespace

TEST(CallerScreen, AvatarRepeatAndAttribute) {
  // 0x16 0x01 0x1E: yellow on blue; 0x19 0xC4 0x05: five horizontal lines; then a corner.
  const caller_screen screen = interpret_bulletin("\x16\x01\x1e\x19\xc4\x05\xbf", bulletin_encoding::avatar);
  ASSERT_FALSE(screen.fault);
  ASSERT_EQ(1u, screen.rows.size());
  for (std::size_t c = 0; c < 5; ++c) {
    EXPECT_EQ(0xC4, cell_at(screen, 0, c).character);
    EXPECT_EQ(0x1E, cell_at(screen, 0, c).attribute);
  }
  EXPECT_EQ(0xBF, cell_at(screen, 0, 5).character);
  EXPECT_EQ(' ', cell_at(screen, 0, 6).character);
  EXPECT_EQ("\xc4\xc4\xc4\xc4\xc4\xbf", row_text(screen.rows[0]));
}

TEST(CallerScreen, AvatarRepeatCountsAreBytes) {
  // A zero count shows nothing; 0xFF shows 255 characters, wrapping over four rows.
  EXPECT_TRUE(interpret_bulletin(std::string("\x19x\x00", 3), bulletin_encoding::avatar).rows.empty());
  const caller_screen screen = interpret_bulletin("\x19x\xff", bulletin_encoding::avatar);
  ASSERT_EQ(4u, screen.rows.size());
  EXPECT_EQ(std::string(15, 'x'), row_text(screen.rows[3]));
}

TEST(CallerScreen, AnsiSgrGivesPcAttributes) {
  struct row { const char* sequence; std::uint8_t attribute; };
  const row rows[] = {
      {"\x1b[0;1;32m", 0x0A},   // bright green, as the bulletins' border of template 1
      {"\x1b[0;37m", 0x07},
      {"\x1b[1;33;44m", 0x1E},  // yellow on blue
      {"\x1b[0;0m", 0x07},      // the reset the ANSI Enter prompt uses for a background colour
      {"\x1b[m", 0x07},
      {"\x1b[1;34m\x1b[22m", 0x01},
      {"\x1b[31;5m", 0x84},
      {"\x1b[7m", 0x70},
      {"\x1b[94m", 0x09},
      {"\x1b[38;5;196;32m", 0x02},  // a 256-colour selection is passed over
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.sequence + 1));
    const caller_screen screen = interpret_bulletin(std::string(r.sequence) + "X", bulletin_encoding::ansi);
    ASSERT_FALSE(screen.fault);
    EXPECT_EQ('X', cell_at(screen, 0, 0).character);
    EXPECT_EQ(r.attribute, cell_at(screen, 0, 0).attribute);
  }
}

TEST(CallerScreen, AnsiCursorMovementAndErase) {
  struct row { const char* bytes; std::size_t row; const char* text; };
  const row rows[] = {
      {"\x1b[3;5HZ", 2, "    Z"},
      {"abc\x1b[2DX", 0, "aXc"},
      {"abc\x1b[10CX", 0, "abc          X"},
      {"\r\n\r\nab\x1b[2AX", 0, "  X"},
      {"abcdef\x1b[4D\x1b[K", 0, "ab"},
      {"abcdef\x1b[4D\x1b[1K", 0, "   def"},
      {"abcdef\x1b[2K", 0, ""},
      {"abc\x1b[sdef\x1b[uX", 0, "abcXef"},
      {"abcdef\x1b[3GX", 0, "abXdef"},
      {"one\r\ntwo\x1b[1;1H\x1b[J", 1, ""},  // erase below the cursor takes the next rows too
      {"\x1b[99;99HZ", 24, "                                                                               Z"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.bytes + 1);
    const caller_screen screen = interpret_bulletin(r.bytes, bulletin_encoding::ansi);
    ASSERT_FALSE(screen.fault);
    ASSERT_LT(r.row, screen.rows.size());
    EXPECT_EQ(r.text, row_text(screen.rows[r.row]));
  }
}

TEST(CallerScreen, ClearScreenForgetsWhatWasShown) {
  for (const auto& [bytes, encoding] : {std::pair{"old\r\n\x1b[40m\x1b[2Jnew", bulletin_encoding::ansi},
                                        std::pair{"old\r\n\x0cnew", bulletin_encoding::ansi},
                                        std::pair{"old\r\n\x0cnew", bulletin_encoding::avatar},
                                        std::pair{"old\r\n\x0cnew", bulletin_encoding::ascii}}) {
    SCOPED_TRACE(bytes);
    const caller_screen screen = interpret_bulletin(bytes, encoding);
    ASSERT_EQ(1u, screen.rows.size());
    EXPECT_EQ("new", row_text(screen.rows[0]));
  }
}

TEST(CallerScreen, BoardControlBytes) {
  const caller_screen paused = interpret_bulletin("\x04Hi\r\n\x01", bulletin_encoding::ascii);
  EXPECT_FALSE(paused.no_more);
  EXPECT_EQ(1, paused.enter_prompts);
  EXPECT_EQ("Hi", row_text(paused.rows[0]));
  EXPECT_EQ(1u, paused.rows.size());  // 0x01 shows nothing

  const caller_screen unpaused = interpret_bulletin("\x05Hi\x05", bulletin_encoding::ansi);
  EXPECT_TRUE(unpaused.no_more);
  EXPECT_EQ("Hi\x05", row_text(unpaused.rows[0]));  // only the first byte is the board's

  // Ctrl-Z ends a DOS text; a bell is not drawn; other control bytes show their PC glyph.
  EXPECT_EQ("ab", row_text(interpret_bulletin("ab\x1a" "cd", bulletin_encoding::ansi).rows[0]));
  // Also where an AVATAR code would have taken it as its count or attribute.
  EXPECT_EQ("ab", row_text(interpret_bulletin("ab\x19-\x1a" "cd", bulletin_encoding::avatar).rows[0]));
  EXPECT_EQ("ab", row_text(interpret_bulletin("ab\x16\x01\x1a" "cd", bulletin_encoding::avatar).rows[0]));
  EXPECT_FALSE(interpret_bulletin("ab\x19-\x1a" "cd", bulletin_encoding::avatar).fault);
  EXPECT_EQ("a\x0e" "b", row_text(interpret_bulletin("a\x07\x0e" "b", bulletin_encoding::ascii).rows[0]));
}

TEST(CallerScreen, TextRunsOnAsOnACallersTerminal) {
  struct row { std::string bytes; std::vector<std::string> rows; };
  const row rows[] = {
      // Writing the 80th column moves to the next row at once: a full row followed by CR LF
      // takes two rows, the second empty; 79 columns and CR LF take one.
      {std::string(80, 'a') + "\r\nb", {std::string(80, 'a'), "", "b"}},
      {std::string(79, 'a') + "\r\nb", {std::string(79, 'a'), "b"}},
      {std::string(81, 'a'), {std::string(80, 'a'), "a"}},
      {std::string(80, 'a') + "\tb", {std::string(80, 'a'), "        b"}},
      {std::string(80, 'a') + "\x08X", {std::string(80, 'a'), "X"}},  // no way back to the row above
      // A lone LF goes down in the same column, a lone CR back to the first column.
      {"ab\ncd", {"ab", "  cd"}},
      {"abc\rX", {"Xbc"}},
      {"a\tb", {"a       b"}},
      {"ab\x08X", {"aX"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.bytes);
    const caller_screen screen = interpret_bulletin(r.bytes, bulletin_encoding::ascii);
    ASSERT_EQ(r.rows.size(), screen.rows.size());
    for (std::size_t i = 0; i < r.rows.size(); ++i) EXPECT_EQ(r.rows[i], row_text(screen.rows[i]));
  }
}

TEST(CallerScreen, CursorPositionsCountFromTheVisibleTop) {
  // After 30 rows the screen has scrolled by six: row 1 of a position is the 7th row written.
  std::string bytes;
  for (int n = 0; n < 30; ++n) bytes += "line\r\n";
  const caller_screen screen = interpret_bulletin(bytes + "\x1b[1;1HX", bulletin_encoding::ansi);
  EXPECT_EQ("Xine", row_text(screen.rows[6]));
}

TEST(CallerScreen, OldestRowsAreDroppedBeyondTheLimit) {
  std::string bytes;
  for (std::size_t n = 0; n < screen_row_limit + 2000; ++n) bytes += std::to_string(n) + "\r\n";
  bytes += "\x1b[1;1HX";
  const caller_screen screen = interpret_bulletin(bytes, bulletin_encoding::ansi);
  ASSERT_FALSE(screen.fault);
  EXPECT_LE(screen.rows.size(), screen_row_limit + 1000);
  EXPECT_EQ(std::to_string(screen_row_limit + 1999), row_text(screen.rows.back()));
  EXPECT_EQ('X', screen.rows[screen.rows.size() - 24][0].character);
}

TEST(CallerScreen, StreamsItCannotInterpret) {
  struct row { std::string bytes; bulletin_encoding encoding; std::size_t offset; const char* reason; };
  const row rows[] = {
      {"ab\x16\x02\x05", bulletin_encoding::avatar, 2, "0x16 0x02 is beyond AVATAR level 0"},
      {"ab\x16\x01", bulletin_encoding::avatar, 2, "cut off"},
      {"ab\x19x", bulletin_encoding::avatar, 2, "cut off"},
      {"ab\x1b[1;32m", bulletin_encoding::avatar, 2, "escape byte (0x1B) in an AVATAR file"},
      {"ab\x1b[0m", bulletin_encoding::ascii, 2, "escape byte (0x1B) in a plain-text file"},
      {"ab\x1b]0;title\x07", bulletin_encoding::ansi, 2, "followed by 0x5D"},
      {"ab\x1b", bulletin_encoding::ansi, 2, "at the end of the file"},
      {"ab\x1b[1;3", bulletin_encoding::ansi, 2, "cut off"},
      {"ab\x1b[1\r\n", bulletin_encoding::ansi, 2, "byte 0x0D inside it"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.bytes);
    const caller_screen screen = interpret_bulletin(r.bytes, r.encoding);
    ASSERT_TRUE(screen.fault);
    EXPECT_EQ(r.offset, screen.fault->offset);
    EXPECT_NE(std::string::npos, screen.fault->reason.find(r.reason)) << screen.fault->reason;
    EXPECT_EQ("ab", row_text(screen.rows[0]));  // what came before is kept
  }
}

TEST(CallerScreen, SequencesThatDoNotDrawAreLeftOut) {
  const caller_screen screen = interpret_bulletin("a\x1b[6nb\x1b[?25lc\x1b[5Jd\x1b[1 qe", bulletin_encoding::ansi);
  ASSERT_FALSE(screen.fault);
  EXPECT_EQ(4, screen.ignored_sequences);
  EXPECT_EQ("abcde", row_text(screen.rows[0]));
}

TEST(CallerScreen, AnsiAndAvatarOfOneRowLookTheSame) {
  // The same row as the ANSI and the AVATAR writers put it: a border, a coloured cell, a fill.
  const caller_screen ansi = interpret_bulletin(
      "\x04\x1b[40m\x1b[2J\x1b[0;1;32m\xb3\x1b[1;37m  1 \x1b[1;32m\xb3\x1b[1;33m Text      \x1b[1;32m\xb3\r\n\x1b[0m",
      bulletin_encoding::ansi);
  const caller_screen avatar = interpret_bulletin(
      "\x04\x16\x01\x03\x0c\x16\x01\x0a\xb3\x16\x01\x0f  1 \x16\x01\x0a\xb3\x16\x01\x0e Text\x19 \x06\x16\x01\x0a\xb3\r\n",
      bulletin_encoding::avatar);
  ASSERT_EQ(ansi.rows.size(), avatar.rows.size());
  for (std::size_t c = 0; c < screen_columns; ++c) {
    EXPECT_TRUE(looks_the_same(ansi.rows[0][c], avatar.rows[0][c])) << "column " << c << ": "
        << describe(ansi, 0, 20) << "\n" << describe(avatar, 0, 20);
  }
  // A blank shows only its background; a character shows its foreground too.
  EXPECT_TRUE(looks_the_same({' ', 0x03}, {' ', 0x07}));
  EXPECT_FALSE(looks_the_same({' ', 0x13}, {' ', 0x07}));
  EXPECT_FALSE(looks_the_same({'x', 0x03}, {'x', 0x07}));
}
