#pragma once
// Where the scan of the file database puts the records it admits.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "radata/board_records.h"

// What a sink that notes every record is told of each: the record's name as it lies there (its
// length byte and all twelve bytes of its room), then its download count, in 16 bytes. Readers
// ahead of the scan make them beside the records they read, so that the scan's own thread reads
// these in place of every whole record.
inline constexpr std::size_t record_note_size = 16;
inline constexpr std::size_t note_downloads_offset = 1 + header_name_room;
inline void make_record_note(const char* record, char* note) {
  std::memcpy(note, record + header_name_offset, 1 + header_name_room);
  std::memcpy(note + note_downloads_offset, record + header_downloads_offset, 2);
  note[record_note_size - 1] = '\0';
}
// The notes of `count` records one after another at `records`, one after another at `notes`.
inline void make_record_notes(const char* records, std::size_t count, char* notes) {
  for (std::size_t i = 0; i < count; ++i) make_record_note(records + i * header_record_size, notes + i * record_note_size);
}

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

// The descriptions of the area being scanned, for a sink that reads them only at the area's end.
struct description_source {
  virtual ~description_source() = default;
  // Reads the description at `pointer` into `buffer`, as the scan reads those of the records a
  // sink takes; the scan's step fails, naming the description file, when the host fails it.
  virtual void read(std::uint32_t pointer, description_buffer& buffer) = 0;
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
  // A sink that keeps every record's count (RISING=) answers true: the scan then hands it each
  // record of the areas it reads, hidden, nameless and never downloaded ones included, before it
  // decides whether to offer it, and never passes over or drops a record early, whatever
  // lowest_count says.
  virtual bool notes_every_record() { return false; }
  // The notes (make_record_note) of the next `count` records, told one after another from the
  // first up to the first record the sink may take, that one included: answers that record's
  // index, or `count` when there is none. The records before it are those the sink is sure to
  // take nothing of (it would refuse their offers without a change of state), so that the scan
  // offers only that one, then goes on with the records after it.
  virtual std::size_t note_records(const char* /*notes*/, std::size_t /*count*/) { return 0; }
  // Before the first area: the numbers of the header files the scan will take, in their order
  // (areas the list security keeps out among them), so that a sink may prepare ahead.
  virtual void plan_areas(const std::vector<int>& /*areas*/) {}
  // After the area's last record, before its progress line goes: the descriptions a sink reads
  // only for the records it finally keeps of the area.
  virtual void read_area_descriptions(description_source& /*descriptions*/) {}
  virtual void end_area() {}
  // A filter that knows what the sink holds now, between areas; null when the sink may need
  // every record it is offered, as a sink that counts them all does.
  virtual std::unique_ptr<ahead_filter> filter_ahead() { return nullptr; }
};

// For a sink that feeds two tables: where both took a record, the scan reads its description into
// the first one's buffer and the second gets a copy once it is there.
class shared_description {
 public:
  // The buffer the scan is to read into: `first`, else `second`; null when neither took it.
  description_buffer* share(description_buffer* first, description_buffer* second) {
    if (first && second) {
      read_into_ = first;
      copy_into_ = second;
    }
    return first ? first : second;
  }
  // After the read: the copy, where both took the record.
  void copy() {
    if (!copy_into_) return;
    *copy_into_ = *read_into_;
    read_into_ = copy_into_ = nullptr;
  }

 private:
  description_buffer* read_into_ = nullptr;
  description_buffer* copy_into_ = nullptr;
};
