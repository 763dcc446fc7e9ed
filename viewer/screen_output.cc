#include "viewer/screen_output.h"

#include <cstddef>

#include "common/text_format.h"
#include "platform/cp437.h"

namespace {

// SGR numbers its colours from red; the PC from blue.
int sgr_color(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

std::string sgr_for(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  // Bright foregrounds as the aixterm colours 90 to 97: bold would change the font on many
  // terminals, and not every terminal brightens it.
  const int fore = (foreground & 8 ? 90 : 30) + sgr_color(foreground & 7);
  const int back = 40 + sgr_color((attribute >> 4) & 7);
  return format_text("\x1b[0;%s%d;%dm", attribute & 0x80 ? "5;" : "", fore, back);
}

}  // namespace

std::string terminal_text(const caller_screen& screen, bool colors) {
  std::string text;
  for (const screen_row& row : screen.rows) {
    const std::size_t width = shown_width(row, colors);
    int current = -1;
    for (std::size_t c = 0; c < width; ++c) {
      if (colors && row[c].attribute != current) {
        current = row[c].attribute;
        text += sgr_for(row[c].attribute);
      }
      append_utf8(text, cp437_glyph(row[c].character));
    }
    text += colors ? "\x1b[0m\n" : "\n";
  }
  return text;
}
