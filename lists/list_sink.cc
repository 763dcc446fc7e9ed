#include "lists/list_sink.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "ranking/early_filter.h"

namespace {

// Keeps what either of two filters may need; each is told of every record it keeps.
class either_filter final : public ahead_filter {
 public:
  either_filter(std::unique_ptr<ahead_filter> first, std::unique_ptr<ahead_filter> second)
      : first_(std::move(first)), second_(std::move(second)) {}
  std::unique_ptr<ahead_filter> copy() const override {
    return std::make_unique<either_filter>(first_->copy(), second_->copy());
  }
  std::uint16_t floor() const override { return std::min(first_->floor(), second_->floor()); }
  bool may_be_needed(const header_record& record) override {
    const bool first = first_->may_be_needed(record);
    const bool second = second_->may_be_needed(record);
    return first || second;
  }

 private:
  std::unique_ptr<ahead_filter> first_, second_;
};

}  // namespace

list_sink::list_sink(scan_sink& main, int max_downloads, area_list_maker make_area_list, uploader_tally* uploaders)
    : main_(main), max_downloads_(max_downloads), make_area_list_(std::move(make_area_list)), uploaders_(uploaders) {
  if (make_area_list_) {
    area_places_ = std::make_unique<place_ranked_table>();
    area_table_ = std::make_unique<rank_table>();
  }
}

void list_sink::begin_area(int area, std::string_view area_name) {
  main_.begin_area(area, area_name);
  if (!area_table_) return;
  area_ = area;
  area_name_ = std::string(area_name);
  clear_table(*area_places_);
}

std::uint16_t list_sink::lowest_count() {
  if (uploaders_) return 0;
  const std::uint16_t main_lowest = main_.lowest_count();
  if (!area_table_) return main_lowest;
  return std::min(main_lowest, lowest_count_taken(*area_places_, max_downloads_));
}

description_buffer* list_sink::offer(const header_record& record) {
  if (uploaders_) uploaders_->count(header_uploader(record), header_downloads(record));
  description_buffer* const main_buffer = main_.offer(record);
  // The area's table reads its descriptions at the area's end, for the files it keeps.
  if (area_places_) offer_to_places(*area_places_, max_downloads_, record);
  return main_buffer;
}

void list_sink::description_read() { main_.description_read(); }

void list_sink::read_area_descriptions(description_source& descriptions) {
  main_.read_area_descriptions(descriptions);
  if (!area_table_) return;
  copy_places(*area_places_, *area_table_);
  // In the order they lie in the file, so that the reads run forward through it.
  std::vector<std::pair<std::uint32_t, int>> by_position;
  for (int i = 0; i < std::min(area_table_->count, rank_capacity); ++i)
    by_position.emplace_back(header_description_pointer(area_table_->headers[static_cast<std::size_t>(i)]), i);
  std::sort(by_position.begin(), by_position.end());
  for (const auto& [pointer, entry] : by_position)
    descriptions.read(pointer, area_table_->descriptions[static_cast<std::size_t>(entry)]);
}

void list_sink::end_area() {
  main_.end_area();
  if (area_table_) make_area_list_(area_, area_name_, *area_table_);
}

std::unique_ptr<ahead_filter> list_sink::filter_ahead() {
  if (uploaders_) return nullptr;
  std::unique_ptr<ahead_filter> main = main_.filter_ahead();
  if (!main || !area_table_) return main;
  // Asked between areas: each area's own table begins empty, as each header file is one area.
  return std::make_unique<either_filter>(
      std::move(main), std::make_unique<rank_ahead_filter>(early_filter_knowing_nothing(max_downloads_)));
}
