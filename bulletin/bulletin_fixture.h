#pragma once
// A list as the writers take it, filled by hand: the board "Sample BBS", 40 files, 2 September
// 1994, the Enter prompt in yellow. Nothing of a run is needed to print one.
#include <cstdint>
#include <string>
#include <string_view>

#include "bulletin/bulletin_colors.h"
#include "bulletin/bulletin_layout.h"
#include "bulletin/bulletin_list.h"

struct bulletin_fixture {
  bulletin_list list;

  bulletin_fixture() {
    date_time today;
    today.year = 1994, today.month = 9, today.day = 2;
    list.title = title_text(40, "Sample BBS");
    list.date_line = date_line(today);
    list.prompt_text = "Press (Enter) to continue...";
    list.colors = select_bulletin_colors(1, 14);
  }

  bulletin_fixture& entry(std::string_view name, std::uint16_t downloads, std::string_view description) {
    list.rows.push_back({std::string(name), downloads, std::string(description)});
    return *this;
  }
};
