#pragma once
// The values of the switches that choose and dress the lists: each is read whole, and a value
// that cannot be used is refused with the reason, in a few words, that the exit message gives.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_selection.h"

// Nothing when the value could be used, otherwise why not ("an empty item").
using value_fault = std::optional<std::string>;

// Adds the areas of a list such as "3,7-9": numbers 1 to 65535 and ranges of them, decimal
// digits only, separated by commas.
value_fault add_area_list(std::vector<area_range>& areas, std::string_view list);
// Adds the patterns of a list such as "*.NFO,FILE_ID.DIZ", given in the host's UTF-8 and kept in
// code page 437.
value_fault add_pattern_list(std::vector<std::string>& patterns, std::string_view utf8_list);
// Adds the patterns of a pattern file, its bytes taken as code page 437: one a line (CR LF or
// LF), lines empty or of blanks only and lines starting with ';' skipped.
void add_pattern_lines(std::vector<std::string>& patterns, std::string_view file_bytes);
// The most characters of a caller's name or handle in the user file.
inline constexpr std::size_t caller_name_limit = 35;
// Adds the names of a list such as "The Sysop,Test": each, in code page 437, 1 to 35 characters
// after its trailing blanks, beginning with no blank and holding no control character.
value_fault add_name_list(std::vector<std::string>& names, std::string_view utf8_list);
// Adds the names of a names file, its bytes taken as code page 437, its lines read as a pattern
// file's; a line that is no name as above gives the fault with the line's number.
value_fault add_name_lines(std::vector<std::string>& names, std::string_view file_bytes);

// A number of days: decimal digits only (leading zeros allowed), 0 to 65535.
value_fault read_days(std::string_view text, std::uint16_t& days);
// A number of seconds: decimal digits only, 0 to `most`.
value_fault read_seconds(std::string_view text, int most, int& seconds);

// The most characters of a TITLE= or NOTICE= text.
inline constexpr std::size_t list_text_limit = 60;
// A text in the host's UTF-8 as code page 437, at most list_text_limit characters, with no
// control character.
value_fault read_list_text(std::string_view utf8_text, std::string& text);
