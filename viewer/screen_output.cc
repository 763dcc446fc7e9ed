#include "viewer/screen_output.h"

#include <cstddef>

#include "common/text_format.h"
#include "platform/cp437.h"

namespace {

// The colours of a PC's text screen, as VGA shows them.
constexpr const char* palette[16] = {"#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
                                     "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
                                     "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

// SGR numbers its colours from red; the PC from blue.
int sgr_color(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// The cells of a row up to its last one that shows anything: a character other than a blank, or
// with `colors` a blank on a coloured background (without colours a blank shows nothing,
// whatever its background).
std::size_t shown_width(const screen_row& row, bool colors = true) {
  std::size_t width = row.size();
  while (width > 0) {
    const screen_cell& cell = row[width - 1];
    if (colors ? !looks_the_same(cell, screen_cell{}) : !is_blank(cell.character)) break;
    --width;
  }
  return width;
}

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

std::string html_page(const caller_screen& screen, std::string_view title) {
  std::string escaped_title;
  for (const char c : title) {
    if (c == '&') escaped_title += "&amp;";
    else if (c == '<') escaped_title += "&lt;";
    else if (c == '>') escaped_title += "&gt;";
    else if (c == '"') escaped_title += "&quot;";
    else escaped_title += c;
  }
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + escaped_title +
      "</title>\n<style>\n"
      "body { background: #000; margin: 1em; }\n"
      "pre.screen { display: inline-block; margin: 0; padding: 0.5em; background: #000; color: #aaaaaa;\n"
      "  font-family: \"DejaVu Sans Mono\", \"Liberation Mono\", Consolas, \"Courier New\", monospace;\n"
      "  font-size: 16px; line-height: 1.2; min-width: 80ch; }\n"
      "pre.screen span { white-space: pre; }\n"
      ".k { animation: blink 1s steps(1) infinite; }\n"
      "@keyframes blink { 50% { color: transparent; } }\n";
  for (int n = 0; n < 16; ++n) page += format_text(".f%d { color: %s; }\n", n, palette[n]);
  for (int n = 0; n < 8; ++n) page += format_text(".b%d { background: %s; }\n", n, palette[n]);
  page += "</style>\n</head>\n<body>\n<pre class=\"screen\">";
  for (const screen_row& row : screen.rows) {
    const std::size_t width = shown_width(row);
    std::size_t c = 0;
    while (c < width) {
      const std::uint8_t attribute = row[c].attribute;
      page += format_text("<span class=\"f%d b%d%s\">", attribute & 0x0F, (attribute >> 4) & 7,
                          attribute & 0x80 ? " k" : "");
      for (; c < width && row[c].attribute == attribute; ++c) {
        const unsigned char character = row[c].character;
        if (character == '&') page += "&amp;";
        else if (character == '<') page += "&lt;";
        else if (character == '>') page += "&gt;";
        else append_utf8(page, cp437_glyph(character));
      }
      page += "</span>";
    }
    page += "\n";
  }
  page += "</pre>\n</body>\n</html>\n";
  return page;
}
