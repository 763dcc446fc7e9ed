#include "viewer/screen_output.h"

#include <gtest/gtest.h>

TEST(ScreenOutput, TerminalTextIsUnicodeWithColours) {
  const caller_screen screen = interpret_bulletin("\x16\x01\x0a\xda\xc4\xbf\r\n\x16\x01\x1e" "A", bulletin_encoding::avatar);
  EXPECT_EQ("\x1b[0;92;40m\u250c\u2500\u2510\x1b[0m\n\x1b[0;93;44mA\x1b[0m\n", terminal_text(screen, true));
}

TEST(ScreenOutput, WithoutColoursOnlyTheCharacters) {
  // Blanks on a coloured background show nothing without colour, so they go at a row's end.
  const caller_screen screen =
      interpret_bulletin("\x16\x01\x0a\xda\xc4\xbf\x16\x01\x10\x19 \x05\r\n\r\n\x16\x01\x1e" "A B\xff\x00", bulletin_encoding::avatar);
  EXPECT_EQ("\u250c\u2500\u2510\n\nA B\n", terminal_text(screen, false));
}

TEST(ScreenOutput, NothingButColoursAndLineFeedsReachTheTerminal) {
  // Every byte value, raw and inside sequences a terminal would act on in other ways.
  for (const bulletin_encoding encoding : {bulletin_encoding::ascii, bulletin_encoding::ansi, bulletin_encoding::avatar}) {
    const bool avatar = encoding == bulletin_encoding::avatar;
    std::string hostile;
    for (int b = 0; b < 256; ++b) {
      if (b != 0x1B && b != 0x1A && !(avatar && (b == 0x16 || b == 0x19))) hostile += static_cast<char>(b);
    }
    if (encoding == bulletin_encoding::ansi) hostile += "\x1b[6n\x1b[?1049h\x1b[2 q\x1b[20h\x1b[0c";
    if (avatar) hostile += "\x16\x01\x8f\x19\x1b\x03\x19\x07\x02";  // repeats of ESC and BEL
    SCOPED_TRACE(static_cast<int>(encoding));
    const caller_screen screen = interpret_bulletin(hostile, encoding);
    ASSERT_FALSE(screen.fault) << screen.fault->reason;
    const std::string text = terminal_text(screen, true);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\n') continue;
      ASSERT_NE(0x7F, c);
      if (c >= 0x20) continue;
      ASSERT_EQ(0x1B, c) << "offset " << i;
      const std::size_t end = text.find('m', i);
      ASSERT_NE(std::string::npos, end);
      ASSERT_EQ(std::string::npos, text.substr(i + 2, end - i - 2).find_first_not_of("0123456789;"));
      i = end;
    }
    // Without colours, not even those.
    for (const char c : terminal_text(screen, false)) {
      ASSERT_TRUE(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)) << static_cast<int>(c);
    }
  }
}
