/*
 * Names a list's page and sorts the pages for the index: order_for_index compares the pairs that
 * index_place makes from the stems, group first, then area number.
 */
#include "web/web_site.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace {

// Where a list stands in the index: its group, and within the area lists the area's number.
std::pair<int, long> index_place(std::string_view stem) {
  if (stem == "HITBO") return {0, 0};
  if (stem == "HITRISE") return {1, 0};
  if (stem == "HITUP") return {2, 0};
  long area = 0;
  if (stem.starts_with("HB") && stem.size() > 2) {
    const auto [end, error] = std::from_chars(stem.data() + 2, stem.data() + stem.size(), area);
    // Digits must fill the whole rest: "HB12" gives {4, 12}, but "HB3X" falls through to group 3.
    if (error == std::errc() && end == stem.data() + stem.size()) return {4, area};
  }
  return {3, 0};
}

}  // namespace

std::string web_page_name(std::string_view stem) {
  std::string name;
  for (const char c : stem) name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return name + ".html";
}

void order_for_index(std::vector<web_page_source>& pages) {
  // Group 3 lists all compare equal, so only a stable sort keeps their written order.
  std::stable_sort(pages.begin(), pages.end(), [](const web_page_source& a, const web_page_source& b) {
    return index_place(a.stem) < index_place(b.stem);
  });
}
