#include "lists/area_lists.h"

#include "common/text_format.h"

std::string area_list_title(int max_downloads, std::string_view area_name) {
  // Joined, not formatted: the name's bytes go in as they are.
  return format_text("%d Most Downloaded Files in ", max_downloads) + std::string(area_name.substr(0, area_title_name_limit));
}

std::string area_list_stem(int area) { return format_text("HB%d", area); }
