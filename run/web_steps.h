#pragma once
// WEB=<directory>: every list the run writes is also put on the board's web site, as a page of its
// own, and an index leads to them.
#include <string>
#include <string_view>

#include "bulletin/bulletin_list.h"
#include "platform/host.h"

struct run_context;

// The directory WEB= names, with its backslash. Refuses the switch (code 17) when it names none,
// names no directory, or one whose index.html another program wrote.
std::string web_directory_of(host_files& files, std::string_view argument, std::string_view value);

// Keeps the page of a list whose `kind` file has just been written, when WEB= is given and the
// page is drawn from that encoding: ANSI, else AVATAR, else ASCII, whichever the run writes first.
void note_web_page(run_context& run, const bulletin_list& list, bulletin_kind kind, std::string_view stem);

// The last step of a run: writes each page kept, in the index's order, then the index. The first
// page that cannot be written ends the step, reported as an extra's failure (code 21), the pages
// after it and the index as they were.
void write_web_pages(run_context& run);
