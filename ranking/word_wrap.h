#pragma once
// Re-flows long descriptions into lines that fit the bulletins' description column.
#include <cstddef>
#include <cstdint>
#include <memory>

struct rank_table;

// The width given to word_wrap: a wrapped line holds at most 44 columns.
inline constexpr std::uint16_t wrap_width = 45;
// Descriptions of this many characters or fewer are shown as they stand.
inline constexpr std::size_t wrap_threshold = 48;

// Gives the buffer a description is wrapped in; may throw std::bad_alloc.
using working_copy_source = std::unique_ptr<char[]> (*)(std::size_t size);

// Wraps every description of the table that needs it, in place; fails the step with code 14 when
// there is no memory for the working copy. Leaves every description alone without full
// descriptions (NOFULLDESC), and any of 48 characters or fewer or holding a box's top-left corner
// (bytes 201, 213, 214, 218).
void wrap_descriptions(rank_table& table, bool full_descriptions);
// The same, taking each working copy from `source`.
void wrap_descriptions(rank_table& table, bool full_descriptions, working_copy_source source);

// Rewrites a zero-terminated text in place so that no line reaches `width` columns; returns it.
// Line breaks become line feeds put in place of the separators they fall on, and earlier line
// feeds and tabs become blanks. A word that cannot fit a line of its own (`width` columns or
// more, or with the white space before it) first loses the white space at the start of its
// line; a word still too long is cut after width - 1 columns by an inserted line feed. Only
// that cut makes the text longer: `room` is the size of the buffer holding the text, and a text
// that would outgrow it loses characters at its end. A width below 2 is taken as 2.
char* word_wrap(char* text, std::uint16_t width, std::size_t room);
// As above, for a text whose buffer has no room beyond its own terminator.
char* word_wrap(char* text, std::uint16_t width);
// Columns of the white-space run at `position` and the word after it; 0 at the terminator.
// Turns each tab and line feed of that white-space run into a blank.
std::uint16_t measure_word(char* position);
