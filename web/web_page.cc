#include "web/web_page.h"

#include <array>
#include <cstddef>

#include "common/settings.h"
#include "common/text_format.h"
#include "platform/cp437.h"

namespace {

// The colours of a PC's text screen, as VGA shows them.
constexpr const char* palette[16] = {"#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
                                     "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
                                     "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

// DejaVu Sans Mono's box lines reach 1.19 em from top to bottom and its columns are 0.602 em
// wide. At 16.61 pixels a column is 10 pixels and a row 19 (1.144 em), so every line falls on whole
// pixels, crisp, and each row's box lines overlap the next row's by most of a pixel, as a
// terminal's cells touch; below the font's normal spacing of 1.17 em, but clear of the glyphs of
// text. On a narrower screen the font shrinks until the 80 columns (48.2 em) fit its width.
constexpr const char* page_style =
    "html { background: #000; }\n"
    "body { margin: 0; padding: 8px; color: #aaaaaa; background: #000;\n"
    "  font-family: \"DejaVu Sans Mono\", \"Liberation Mono\", Menlo, Consolas, monospace;\n"
    "  font-size: min(16.61px, calc((100vw - 16px) / 48.5)); }\n"
    "pre { margin: 0; font: inherit; line-height: 1.144; width: 80ch; }\n"
    "pre span { display: inline-block; vertical-align: top; white-space: pre; }\n"
    "a { color: #55ffff; }\n"
    "nav { margin-bottom: 0.5em; }\n"
    "h1 { font-size: 1.25em; color: #ffff55; margin: 0 0 0.25em; }\n"
    ".k { animation: blink 1s steps(1) infinite; }\n"
    "@keyframes blink { 50% { color: transparent; } }\n";

void append_html_character(std::string& out, char32_t c) {
  switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&#39;"; break;
    default: append_utf8(out, c); break;
  }
}

// The head of every page: UTF-8, English, our generator, no request for a site icon.
std::string page_head(std::string_view title_html) {
  std::string head =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n" +
      std::string(generator_meta_start) + " " + std::string(program_version) + "\">\n<title>" +
      std::string(title_html) + "</title>\n<link rel=\"icon\" href=\"data:,\">\n<style>\n" + page_style;
  for (int n = 0; n < 16; ++n) head += format_text(".f%d { color: %s; }\n", n, palette[n]);
  for (int n = 1; n < 8; ++n) head += format_text(".b%d { background: %s; }\n", n, palette[n]);
  return head + "</style>\n</head>\n<body>\n";
}

// The opening tag of a run of cells in each attribute. Black is the page's own background: a
// span painted black would cover the glyphs of the row above where they reach into this one.
const std::array<std::string, 256>& span_tags() {
  static const std::array<std::string, 256> tags = [] {
    std::array<std::string, 256> made;
    for (int attribute = 0; attribute < 256; ++attribute) {
      const int background = (attribute >> 4) & 7;
      made[static_cast<std::size_t>(attribute)] =
          format_text("<span class=\"f%d%s%s\">", attribute & 0x0F, background ? format_text(" b%d", background).c_str() : "",
                      attribute & 0x80 ? " k" : "");
    }
    return made;
  }();
  return tags;
}

}  // namespace

bool written_by_us(std::string_view page) {
  const std::size_t head_end = page.find("</head>");
  return page.substr(0, head_end).find(generator_meta_start) != std::string_view::npos;
}

std::string html_text_of_cp437(std::string_view bytes) {
  std::string out;
  for (const char byte : bytes) append_html_character(out, cp437_glyph(static_cast<unsigned char>(byte)));
  return out;
}

std::string html_text_of_utf8(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::optional<char32_t> c = next_utf8_character(text, at);
    if (!c) {
      c = U'\uFFFD';
      ++at;
    }
    // A control character shows as its PC glyph (C0) or the replacement character (DEL, C1).
    if (*c < 0x20) c = cp437_glyph(static_cast<unsigned char>(*c));
    else if (*c >= 0x7F && *c <= 0x9F) c = U'\uFFFD';
    append_html_character(out, *c);
  }
  return out;
}

std::string screen_page(const caller_screen& screen, std::string_view title, std::string_view index_name) {
  std::string page = page_head(html_text_of_utf8(title));
  if (!index_name.empty())
    page += "<nav><a href=\"" + html_text_of_utf8(index_name) + "\">All lists</a></nav>\n";
  // The parser drops a line end right after <pre>: this one, so an empty first row stays.
  page += "<pre>\n";
  for (const screen_row& row : screen.rows) {
    const std::size_t width = shown_width(row);
    std::size_t c = 0;
    while (c < width) {
      const std::uint8_t attribute = row[c].attribute;
      page += span_tags()[attribute];
      for (; c < width && row[c].attribute == attribute; ++c) append_html_character(page, cp437_glyph(row[c].character));
      page += "</span>";
    }
    page += "\n";
  }
  return page + "</pre>\n</body>\n</html>\n";
}

std::string index_page(std::string_view board_name, std::string_view date_text, const std::vector<index_entry>& pages) {
  const std::string board = html_text_of_cp437(board_name);
  std::string page = page_head(board) + "<h1>" + board + "</h1>\n<p>" + html_text_of_cp437(date_text) + "</p>\n<ul>\n";
  for (const index_entry& entry : pages)
    page += "<li><a href=\"" + html_text_of_utf8(entry.file_name) + "\">" + html_text_of_cp437(entry.title) + "</a></li>\n";
  return page + "</ul>\n</body>\n</html>\n";
}
