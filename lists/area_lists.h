#pragma once
// The lists of single file areas (AREAS): one per area scanned, named by the area's number.
#include <string>
#include <string_view>

// Characters of an area's name that its title shows, so that every title fits its row.
inline constexpr std::size_t area_title_name_limit = 40;

// "%d Most Downloaded Files in %s" with MAX= and the first 40 characters of the area's name.
std::string area_list_title(int max_downloads, std::string_view area_name);
// "HB12": the name of area 12's list files before their extension. No leading zeros, so that the
// name of every area number (1 to 65535) stays within DOS's eight characters.
std::string area_list_stem(int area);
