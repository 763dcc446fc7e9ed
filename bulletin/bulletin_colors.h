#pragma once
// The colours of the bulletins' elements, by colour template.
#include <cstdint>

// An ANSI colour: intensity 0 or 1 and a foreground from 30 to 37, written "\e[i;fm".
struct ansi_color {
  int intensity = 0;
  int foreground = 37;
};

// One colour number of the PC palette (0 to 15) for each element of the layout, and the Enter
// prompt's colours.
struct bulletin_colors {
  int border_color = 10, title_color = 13, created_color = 11, notice_color = 7, heading_color = 9,
      number_color = 15, name_color = 11, count_color = 13, description_color = 14;
  // The low byte of prompt_color, background and blink included: the AVATAR prompt's attribute.
  std::uint8_t prompt_attribute = 7;
  // Its ANSI colour; (0, 0), a plain reset, for an attribute with a background or blink bit.
  ansi_color prompt_ansi_color;
};

// The ANSI colour that shows a PC colour number (0 to 15): bold for 8 to 15, and the red and blue
// bits swapped, since ANSI counts red as 1 and the PC counts blue as 1.
ansi_color ansi_from_attribute(int color);
// The colours of colour template 1 to 3 (any other number is 1), with the prompt's colours from
// the low byte of prompt_color.
bulletin_colors select_bulletin_colors(int color_template, std::uint16_t prompt_color);
