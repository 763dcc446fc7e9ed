#pragma once
// Code page 437, the PC's character set, for hosts that speak Unicode.
#include <optional>
#include <string>
#include <string_view>

// The Unicode character a PC screen shows for a byte; control bytes have glyphs too.
char32_t cp437_glyph(unsigned char byte);
// A character up to U+10FFFF in UTF-8.
void append_utf8(std::string& out, char32_t c);
// Code page 437 bytes as the UTF-8 text of their glyphs, control bytes too.
std::string utf8_from_cp437(std::string_view bytes);
// The byte whose glyph a character is, for text that comes from a Unicode host (its file names, its
// environment): ASCII as it is, every other character through the glyph table; nothing for a
// character code page 437 cannot show.
std::optional<unsigned char> cp437_byte(char32_t c);
// A plain ASCII stand-in for a byte, for consoles that cannot show Unicode: box lines become
// + - |, and what has no stand-in becomes '?'.
char cp437_ascii(unsigned char byte);

// What a host's terminal or pipe is given for code page 437 text written to the console: CR, LF
// and backspace pass to act on the cursor, and so does BEL when `bell` is set; every other byte,
// ESC and the other control codes included, becomes the glyph a PC shows for it, in UTF-8 or as
// its ASCII stand-in. So text from the board's files can never steer the terminal.
void append_console_text(std::string& out, std::string_view text, bool bell, bool utf8);

// The same for text that goes into a list (TITLE=, NOTICE=, EXCLUDE=): only printable bytes,
// 0x20 to 0xFF but DEL; nothing for a control character too, which would reach the board as a
// control byte.
std::optional<char> cp437_printable_byte(char32_t c);
// The next UTF-8 character of `text` at `at`, moving `at` past it; nothing (and `at` unmoved) for
// a malformed one.
std::optional<char32_t> next_utf8_character(std::string_view text, std::size_t& at);
// UTF-8 text as code page 437 bytes; nothing when it is no UTF-8 or holds a character that
// cp437_printable_byte refuses. With `keep_tabs` a tab is taken as itself.
std::optional<std::string> cp437_from_utf8(std::string_view text, bool keep_tabs = false);
// The same for a text that is only shown: '?' stands for each character, or malformed byte, that
// cannot be shown.
std::string cp437_shown_from_utf8(std::string_view text);
