#pragma once
// printf formatting into a std::string, for the program's many fixed formats.
#include <string>

[[gnu::format(printf, 1, 2)]] std::string format_text(const char* format, ...);
