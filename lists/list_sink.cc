#include "lists/list_sink.h"

#include <algorithm>
#include <optional>

list_sink::list_sink(scan_sink& main, int max_downloads, area_list_maker make_area_list, uploader_tally* uploaders)
    : main_(main), max_downloads_(max_downloads), make_area_list_(std::move(make_area_list)), uploaders_(uploaders) {
  if (make_area_list_) area_table_ = std::make_unique<rank_table>();
}

void list_sink::begin_area(int area, std::string_view area_name) {
  main_.begin_area(area, area_name);
  if (!area_table_) return;
  area_ = area;
  area_name_ = std::string(area_name);
  area_table_->count = 0;
  area_table_->sorted_count = 0;
}

std::uint16_t list_sink::lowest_count() {
  const std::uint16_t main_lowest = main_.lowest_count();
  if (uploaders_) return 0;
  if (!area_table_) return main_lowest;
  return std::min(main_lowest, lowest_count_taken(*area_table_, max_downloads_));
}

description_buffer* list_sink::offer(const header_record& record) {
  if (uploaders_) uploaders_->count(header_uploader(record), header_downloads(record));
  description_buffer* const main_buffer = main_.offer(record);
  description_buffer* area_buffer = nullptr;
  if (area_table_) {
    const std::optional<int> index = offer_record(*area_table_, max_downloads_, record);
    if (index) area_buffer = &area_table_->descriptions[static_cast<std::size_t>(*index)];
  }
  return shared_.share(main_buffer, area_buffer);
}

void list_sink::description_read() {
  main_.description_read();
  shared_.copy();
}

void list_sink::end_area() {
  main_.end_area();
  if (area_table_) make_area_list_(area_, area_name_, *area_table_);
}
