#pragma once
// Re-flows long descriptions into lines that fit the bulletins' description column.
#include <cstdint>

struct run_context;

// Wraps every description of the table that needs it, in place; ends the run with code 14 when
// there is no memory for the working copy.
void wrap_descriptions(run_context& run);
// Rewrites a zero-terminated text in place so that no line reaches `width` columns; returns it.
char* word_wrap(char* text, std::uint16_t width);
// Columns of the white-space run at `position` and the word after it; 0 at the terminator.
std::uint16_t measure_word(char* position);
