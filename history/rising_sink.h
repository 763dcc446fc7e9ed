#pragma once
// The scan's way into RISING=: every record's count goes to the history, and the records callers
// may see are ranked by their downloads in the window in a table of their own, besides whatever
// the sink it wraps does with them.
#include <cstdint>
#include <optional>
#include <string_view>

#include "history/history_update.h"
#include "radata/scan_sink.h"
#include "ranking/rank_table.h"

class rising_sink final : public scan_sink {
 public:
  // `rising` is filled with at most max_downloads entries, unsorted, each with its description.
  rising_sink(scan_sink& inner, history_update& history, rank_table& rising, int max_downloads);
  void begin_area(int area, std::string_view area_name) override;
  // The history needs every record, so the scan may pass over none.
  std::uint16_t lowest_count() override { return 0; }
  bool notes_every_record() override { return true; }
  // Every record goes to the history; one that neither the sink it wraps nor the rising table
  // can take is not offered.
  std::size_t note_records(const char* notes, std::size_t count) override;
  void plan_areas(const std::vector<int>& areas) override;
  description_buffer* offer(const header_record& record) override;
  void description_read() override;
  void read_area_descriptions(description_source& descriptions) override { inner_.read_area_descriptions(descriptions); }
  void end_area() override;

 private:
  scan_sink& inner_;
  history_update& history_;
  rank_table& rising_;
  int max_downloads_;
  std::optional<std::uint16_t> window_;  // of the record noted last
  header_record ranked_;                 // that record with the window's downloads as its count
  shared_description shared_;
};
