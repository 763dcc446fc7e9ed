#include "bulletin/bulletin_colors.h"

namespace {

// Border, title, date, notice, headings, rank numbers, names, counts, descriptions; the prompt's
// colours come from the board. Template 3 is template 1 with a light grey border.
constexpr bulletin_colors templates[] = {
    {10, 13, 11, 7, 9, 15, 11, 13, 14, 7, {}},
    {7, 11, 12, 7, 11, 15, 3, 2, 14, 7, {}},
    {7, 13, 11, 7, 9, 15, 11, 13, 14, 7, {}},
};

}  // namespace

ansi_color ansi_from_attribute(int color) {
  const int red = (color >> 2) & 1, green = (color >> 1) & 1, blue = color & 1;
  return {(color >> 3) & 1, 30 + (blue << 2 | green << 1 | red)};
}

bulletin_colors select_bulletin_colors(int color_template, std::uint16_t prompt_color) {
  bulletin_colors colors = templates[(color_template >= 1 && color_template <= 3) ? color_template - 1 : 0];
  colors.prompt_attribute = static_cast<std::uint8_t>(prompt_color & 0xFFu);
  colors.prompt_ansi_color =
      colors.prompt_attribute <= 15 ? ansi_from_attribute(colors.prompt_attribute) : ansi_color{0, 0};
  return colors;
}
