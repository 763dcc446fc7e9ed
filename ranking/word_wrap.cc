#include "ranking/word_wrap.h"

#include "run/run_context.h"

// Not built yet: descriptions stay as read.
void wrap_descriptions(run_context&) {}
char* word_wrap(char* text, std::uint16_t) { return text; }
std::uint16_t measure_word(char*) { return 0; }
