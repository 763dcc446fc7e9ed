#pragma once
// What a caller's screen shows after the board has sent a bulletin: rows of 80 cells, each a
// code page 437 character in a PC text attribute. ANSI, AVATAR and plain-text bulletins are all
// interpreted into this one model, so two encodings of one bulletin can be compared cell by cell
// and the screen can be drawn again for a modern terminal or a web page.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int screen_columns = 80;
// The rows a caller's terminal shows at once: cursor positions count from the top of these.
inline constexpr int screen_height = 25;
// Rows kept above the visible ones; older rows are dropped, as a terminal drops its oldest lines.
inline constexpr std::size_t screen_row_limit = 10000;

inline constexpr std::uint8_t default_attribute = 0x07;  // light grey on black

struct screen_cell {
  unsigned char character = ' ';
  std::uint8_t attribute = default_attribute;  // bits 0-3 foreground, 4-6 background, 7 blink
};

using screen_row = std::vector<screen_cell>;  // always screen_columns cells

enum class bulletin_encoding { ascii, ansi, avatar };

// Why a byte stream could not be shown: where the trouble starts and what it is.
struct screen_fault {
  std::size_t offset = 0;
  std::string reason;
};

struct caller_screen {
  std::vector<screen_row> rows;      // from the last clear of the screen on
  bool no_more = false;              // the stream began with 0x05: shown without "More?" pauses
  int enter_prompts = 0;             // 0x01 bytes, where the board waits for Enter
  int ignored_sequences = 0;         // ANSI sequences a caller's terminal does not draw with
  std::optional<screen_fault> fault; // set when the stream could not be interpreted to its end
};

// Interprets a whole bulletin as the board and a caller's terminal would show it. On a fault the
// screen holds what was shown up to the faulty byte.
caller_screen interpret_bulletin(std::string_view bytes, bulletin_encoding encoding);

// True for the characters that show nothing but their background: the space, 0x00 and 0xFF.
bool is_blank(unsigned char character);

// True when a caller sees no difference: the same characters, and the same attribute wherever a
// character shows its foreground (a blank shows only its background).
bool looks_the_same(const screen_cell& a, const screen_cell& b);

// The characters of one row as code page 437 bytes, trailing blanks removed.
std::string row_text(const screen_row& row);

// The cells of a row up to its last one that shows anything: a character other than a blank, or
// with `colors` a blank on a coloured background (without colours a blank shows nothing,
// whatever its background).
std::size_t shown_width(const screen_row& row, bool colors = true);
