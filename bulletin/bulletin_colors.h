#pragma once
// The colours of the bulletins' elements, by colour template.
#include <cstdint>

struct run_context;

// An ANSI colour: intensity 0 or 1 and a foreground from 30 to 37, written "\e[i;fm".
struct ansi_color {
  int intensity = 0;
  int foreground = 37;
};

// One colour number of the PC palette (0 to 15) for each element of the layout.
struct bulletin_colors {
  int border_color = 10, title_color = 13, created_color = 11, notice_color = 7, heading_color = 9,
      number_color = 15, name_color = 11, count_color = 13, description_color = 14;
  ansi_color prompt_ansi_color;
};

// The ANSI colour that shows a PC colour number (0 to 15).
ansi_color ansi_from_attribute(int color);
// Sets the colours from color_template and the prompt's ANSI colour from prompt_color.
void select_bulletin_colors(run_context& run);
