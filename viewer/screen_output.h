#pragma once
// A caller's screen drawn again for a terminal of today's.
#include <string>
#include <string_view>

#include "screen/caller_screen.h"

// The screen for a terminal that speaks UTF-8: every row as Unicode text ending in LF. With
// colours, in SGR colour sequences of the 16 colours, each row ending in an attribute reset
// before its LF; without, the characters alone, each row without its trailing blanks. No other
// control byte or sequence is ever written, whatever the bulletin held.
std::string terminal_text(const caller_screen& screen, bool colors);
