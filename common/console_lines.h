#pragma once
// The pieces every progress line is made of.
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
