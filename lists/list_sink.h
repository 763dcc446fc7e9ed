#pragma once
// The scan's way into the lists besides the main one: each area's own table (AREAS) and the
// uploaders' tally (UPLOADERS), fed from the same records as the main table.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "lists/uploader_tally.h"
#include "radata/scan_sink.h"
#include "ranking/rank_table.h"

// Makes an area's list once its header file has been read: the area's number, its name and its
// table of at most max_downloads entries, each with its description, not yet sorted.
using area_list_maker = std::function<void(int area, std::string_view area_name, rank_table& table)>;

// Passes every call on to the main list's sink unchanged, so the main list stays what it is
// without the other lists; besides, with an area list maker, ranks each area in a table of its
// own and hands it over when the area ends, and with a tally, counts every record offered under
// its uploader's name. One area's table is kept at a time, so memory does not grow with areas.
class list_sink final : public scan_sink {
 public:
  list_sink(scan_sink& main, int max_downloads, area_list_maker make_area_list, uploader_tally* uploaders);
  void begin_area(int area, std::string_view area_name) override;
  // The tally counts every record, so with it the scan may pass over none; otherwise the lower of
  // the two tables' counts.
  std::uint16_t lowest_count() override;
  description_buffer* offer(const header_record& record) override;
  void description_read() override;
  // The area's table: the descriptions of the files it keeps, read once the area is done.
  void read_area_descriptions(description_source& descriptions) override;
  void end_area() override;
  // With the tally, none: it counts every record offered. With area lists, a record is kept where
  // the main list's filter or the area's own table may want it.
  std::unique_ptr<ahead_filter> filter_ahead() override;

 private:
  scan_sink& main_;
  int max_downloads_;
  area_list_maker make_area_list_;
  uploader_tally* uploaders_;
  // The area's table while its records are offered, then with their descriptions once read.
  std::unique_ptr<place_ranked_table> area_places_;
  std::unique_ptr<rank_table> area_table_;
  int area_ = 0;
  std::string area_name_;
};
