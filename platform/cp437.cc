/*
 * Converts between the bytes of code page 437, Unicode code points and UTF-8, with one table of
 * 256 glyphs behind it. Going out, a byte is looked up in the table and encoded as UTF-8, or
 * replaced by a similar ASCII character for consoles that cannot show it. Coming in, UTF-8 is
 * decoded one character at a time and matched to a byte, and the caller chooses between refusing
 * the whole text and putting "?" for what does not fit. Nothing here keeps state between calls.
 */
#include "platform/cp437.h"

namespace {
// The glyphs of code page 437 as a PC screen shows them, control codes included.
constexpr char32_t glyphs[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
}  // namespace

// The table has an entry for each value of an unsigned char, so no range check is needed.
char32_t cp437_glyph(unsigned char byte) { return glyphs[byte]; }

// Control codes become glyphs as well: a line feed, 0x0A, comes out as U+25D9 and breaks no line.
// append_console_text is the one that lets line ends through.
std::string utf8_from_cp437(std::string_view bytes) {
  std::string text;
  // char may be signed, and a byte from 0x80 up would then be negative; the cast makes it a valid
  // index.
  for (const char byte : bytes) append_utf8(text, cp437_glyph(static_cast<unsigned char>(byte)));
  return text;
}

// The table is not searched below 0x80: ASCII code points, control codes included, map to
// themselves. So U+00E9 gives 0x82, but U+263A, the glyph of byte 0x01, gives nothing.
std::optional<unsigned char> cp437_byte(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  for (int byte = 0x80; byte < 0x100; ++byte) {
    if (glyphs[byte] == c) return static_cast<unsigned char>(byte);
  }
  return std::nullopt;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+2588, the glyph of byte 0xDB, becomes E2 96 88 here. The glyphs of the table all lie below
    // 0x10000, so a byte of the code page needs at most three bytes.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char cp437_ascii(unsigned char byte) {
  if (byte >= 0x20 && byte < 0x7F) return static_cast<char>(byte);
  const char32_t c = glyphs[byte];
  if (c == 0x2500 || c == 0x2550 || c == 0x2504) return '-';
  if (c == 0x2502 || c == 0x2551) return '|';
  // The straight lines lie in this range too, so they must be tested first; what is left are
  // corners and crossings. The shading and block glyphs start above it and end as "?".
  if (c >= 0x2500 && c <= 0x257F) return '+';
  if (byte == 0xFE) return '*';
  if (byte == 0) return ' ';
  return '?';
}

void append_console_text(std::string& out, std::string_view text, bool bell, bool utf8) {
  for (const char c : text) {
    // These controls move the cursor and must reach the console unchanged. A bell that is not
    // wanted falls through and is shown as its glyph, or as "?" in ASCII.
    if (c == '\r' || c == '\n' || c == '\b' || (c == '\a' && bell)) {
      out += c;
    } else if (utf8) {
      append_utf8(out, cp437_glyph(static_cast<unsigned char>(c)));
    } else {
      out += cp437_ascii(static_cast<unsigned char>(c));
    }
  }
}

std::optional<char> cp437_printable_byte(char32_t c) {
  // cp437_byte would pass control codes and DEL straight through, so they are refused here first.
  if (c < 0x20 || c == 0x7F) return std::nullopt;
  const std::optional<unsigned char> byte = cp437_byte(c);
  if (!byte) return std::nullopt;
  return static_cast<char>(*byte);
}

// The caller must make sure that at is below text.size(). It moves past the character on success
// only and stays put on failure. For C3 A9 the lead gives 3, and (3 << 6) | 0x29 is 0xE9.
std::optional<char32_t> next_utf8_character(std::string_view text, std::size_t& at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  int length = 1;
  char32_t c = lead;
  if (lead >= 0xF8) return std::nullopt;
  if (lead >= 0xF0) length = 4, c = lead & 0x07;
  else if (lead >= 0xE0) length = 3, c = lead & 0x0F;
  else if (lead >= 0xC0) length = 2, c = lead & 0x1F;
  else if (lead >= 0x80) return std::nullopt;
  // A character cut off by the end of the text is refused before its missing bytes are read.
  if (at + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
  for (int i = 1; i < length; ++i) {
    const unsigned char follow = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
    if ((follow & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (follow & 0x3F);
  }
  // An over-long form would let a byte such as '/' hide behind a longer one.
  constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  // Indexed by length: C0 AF decodes to 0x2F, which is below the 0x80 that two bytes must reach,
  // and is refused.
  if (c < least[length] || c > 0x10FFFF) return std::nullopt;
  at += static_cast<std::size_t>(length);
  return c;
}

// All or nothing: one malformed sequence, or one character without a printable byte, discards the
// whole result. Empty text gives an empty string, not a failure.
std::optional<std::string> cp437_from_utf8(std::string_view text, bool keep_tabs) {
  std::string bytes;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::optional<char32_t> c = next_utf8_character(text, at);
    if (!c) return std::nullopt;
    // The tab has to be let through before cp437_printable_byte sees it, since that refuses
    // everything below 0x20.
    const std::optional<char> byte = (keep_tabs && *c == '\t') ? std::optional<char>('\t') : cp437_printable_byte(*c);
    if (!byte) return std::nullopt;
    bytes += *byte;
  }
  return bytes;
}

std::string cp437_shown_from_utf8(std::string_view text) {
  std::string bytes;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::optional<char32_t> c = next_utf8_character(text, at);
    if (!c) {
      // The failed decode left the position unchanged, so without this step the loop would not
      // end. A sequence cut short after E2 96 gives two question marks, one for each byte.
      ++at;
      bytes += '?';
      continue;
    }
    // A well-formed character that the code page lacks costs a single "?", however many bytes it
    // took.
    bytes += cp437_printable_byte(*c).value_or('?');
  }
  return bytes;
}
