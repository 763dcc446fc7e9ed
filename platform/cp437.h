#pragma once
// Code page 437, the PC's character set, for hosts that speak Unicode.
#include <string>

// The Unicode character a PC screen shows for a byte; control bytes have glyphs too.
char32_t cp437_glyph(unsigned char byte);
void append_utf8(std::string& out, char32_t c);
// A plain ASCII stand-in for a byte, for consoles that cannot show Unicode: box lines become
// + - |, and what has no stand-in becomes '?'.
char cp437_ascii(unsigned char byte);
