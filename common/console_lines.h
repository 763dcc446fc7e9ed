#pragma once
// The pieces every progress line is made of.
#include <string>
#include <string_view>

#include "platform/host.h"

inline constexpr int white = 15;
// Backs over the trailing " ..." of a progress line and writes ", done." in its place.
inline constexpr std::string_view done_mark = "\x08\x08\x08\x08, done.";

// Text in one colour of the PC palette.
void show(host_console& console, int color, std::string_view text);
// The bullet, "\xfe " in white, that starts every progress line.
void show_bullet(host_console& console);
// CR and clear to the end of the row: the next line is written over this one.
void erase_line(host_console& console);
// The line of a step that writes a file: "Creating ANSI file: C:\RA\TXT\HITBO.ANS ...", the verb and
// the noun in cyan, the kind and the path in white, up to the " ..." that done_mark backs over.
// Returns the line's text, for the log.
std::string show_file_step(host_console& console, std::string_view verb, std::string_view kind, std::string_view path);
// What a run says of a file another program held open, which took the new bytes in place:
// "HITBO.ANS is open on the board: written in place."
std::string written_in_place_line(std::string_view path);
