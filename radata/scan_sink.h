#pragma once
// Where the scan of the file database puts the records it admits.
#include <cstdint>
#include <memory>
#include <string_view>

#include "radata/board_records.h"

// What a reader ahead of the scan may tell of the records still to come before the sink sees
// them: which of them the sink is sure to take nothing of. Made on the scan's thread; each header
// file read ahead gets a copy of its own, used on one reader thread.
struct ahead_filter {
  virtual ~ahead_filter() = default;
  virtual std::unique_ptr<ahead_filter> copy() const = 0;
  // The download count below which may_be_needed answers false whatever the name; 0 for none.
  virtual std::uint16_t floor() const = 0;
  // False when the sink, offered `record` (its name unpacked) after every record the filter knows
  // of, is sure to take nothing of it; otherwise true, and the filter counts it as offered. Asked
  // in the order the records will be offered, only of records that will be.
  virtual bool may_be_needed(const header_record& record) = 0;
};

// The scan calls begin_area before the first record of an area it reads, offers each record of
// it that callers may see (listed, named and downloaded), and calls end_area once the area's
// header file has been read to its end and its progress line is gone from the console. Areas the
// list security keeps out are neither begun nor ended.
struct scan_sink {
  virtual ~scan_sink() = default;
  virtual void begin_area(int /*area*/, std::string_view /*area_name*/) {}
  // The download count below which the sink takes no record, so that the scan passes over such
  // records without looking further at them; 0 while it may take any. The scan asks again after
  // every record it offers.
  virtual std::uint16_t lowest_count() = 0;
  // A record offered; answers the buffer the scan then reads the record's description into, or
  // null when the sink does not take the record.
  virtual description_buffer* offer(const header_record& record) = 0;
  // Called once the description of the record just taken is in the buffer offer answered.
  virtual void description_read() {}
  virtual void end_area() {}
  // A filter that knows what the sink holds now, between areas; null when the sink may need
  // every record it is offered, as a sink that counts them all does.
  virtual std::unique_ptr<ahead_filter> filter_ahead() { return nullptr; }
};
