#pragma once
// The lists as web pages: a caller's screen drawn in a page that needs nothing from elsewhere, and
// the index of a run's pages. Every text from the board is escaped, so nothing in it can become
// markup, a link or a script.
#include <string>
#include <string_view>
#include <vector>

#include "screen/caller_screen.h"

// What each of our pages names as its generator; an index.html without it was written by someone
// else, and is left alone.
inline constexpr std::string_view generator_meta_start = "<meta name=\"generator\" content=\"Hitboard";
bool written_by_us(std::string_view page);

// Code page 437 bytes, or UTF-8 text of the host's (a malformed byte shows as U+FFFD), as HTML
// text: the glyphs a PC shows (control bytes too, as their glyphs), & < > " ' as references.
std::string html_text_of_cp437(std::string_view bytes);
std::string html_text_of_utf8(std::string_view text);

// The screen in a <pre> of 80 columns in the PC's 16 colours, titled `title` (UTF-8); the box
// lines join from row to row, and on a narrow screen the 80 columns shrink to its width. With an
// `index_name`, the page links to it above the screen.
std::string screen_page(const caller_screen& screen, std::string_view title, std::string_view index_name = {});

struct index_entry {
  std::string file_name;  // "hitbo.html"
  std::string title;      // code page 437, as the list shows it
};
// The page that leads to a run's pages: the board's name and the run's date (code page 437) above
// a link to each page, in the order given.
std::string index_page(std::string_view board_name, std::string_view date_text, const std::vector<index_entry>& pages);
