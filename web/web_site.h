#pragma once
// The pages a run puts on the board's web site: one for each list it writes, drawn from the list's
// bytes in one encoding, and the index that leads to them.
#include <string>
#include <string_view>
#include <vector>

#include "screen/caller_screen.h"

// One list, as its page will show it: the bytes of the list in `encoding`, without the Enter
// prompt and the More pauses.
struct web_page_source {
  std::string stem;   // "HITBO", "HB3"
  std::string title;  // code page 437, as the list shows it
  bulletin_encoding encoding = bulletin_encoding::ansi;
  std::string bytes;
};

// The page of a list: its stem in lower case, ".html".
std::string web_page_name(std::string_view stem);

// In the index's order: the main list, this week's list, the uploaders', then the other lists as
// they were written (the callers'), then the area lists by area number.
void order_for_index(std::vector<web_page_source>& pages);
