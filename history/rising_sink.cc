#include "history/rising_sink.h"

#include <algorithm>

#include "common/little_endian.h"

rising_sink::rising_sink(scan_sink& inner, history_update& history, rank_table& rising, int max_downloads)
    : inner_(inner), history_(history), rising_(rising), max_downloads_(max_downloads) {}

void rising_sink::begin_area(int area, std::string_view area_name) {
  inner_.begin_area(area, area_name);
  history_.begin_area(static_cast<std::uint16_t>(area));
}

// The readers' notes go to the history as they are.
static_assert(record_note_size == history_update::file_note_size &&
              note_downloads_offset == history_update::file_note_downloads);

std::size_t rising_sink::note_records(const char* notes, std::size_t count) {
  // Neither table's lowest count changes but by an offer, and none is made here.
  const std::uint16_t rising_lowest = lowest_count_taken(rising_, max_downloads_);
  const std::uint16_t inner_lowest = inner_.lowest_count();
  window_.reset();
  // A record below both, or never downloaded, is passed over here with a single test that is
  // nearly always false: testing for a count of 0 first, a branch that guesses wrong about every
  // other record of a board, took the scan's thread about 3 ms more of a million records.
  const std::uint16_t either_lowest = std::max<std::uint16_t>(std::min(rising_lowest, inner_lowest), 1);
  std::size_t run = 0;  // the first of the records told to the history at once
  for (std::size_t i = 0; i < count; ++i) {
    // Read where it lies: every record passes here, and few of them are ranked.
    const char* const note = notes + i * record_note_size;
    const std::uint16_t downloads = read_u16(std::string_view(note, record_note_size), note_downloads_offset);
    if (downloads < either_lowest) continue;
    // A table that is full and in order refuses a count below its last entry's without a look at
    // the names, and changes nothing doing so. The window's downloads are never more than the
    // count: where the count alone is below the rising table's last entry, the history is told the
    // record with those around it and looks up its name later, off the scan's thread, and only the
    // other table, whose last entry it reaches, is offered it.
    if (downloads < rising_lowest) {
      history_.note_files(notes + run * record_note_size, i + 1 - run);
      return i;
    }
    history_.note_files(notes + run * record_note_size, i - run);
    run = i + 1;
    // The name's whole room lies in the note, whatever its length byte says.
    window_ = history_.add_file(fold_history_name_in(note + 1, static_cast<unsigned char>(note[0])), downloads);
    if (downloads >= inner_lowest || (window_ && *window_ > 0 && *window_ >= rising_lowest)) return i;
    window_.reset();
  }
  history_.note_files(notes + run * record_note_size, count - run);
  return count;
}

void rising_sink::plan_areas(const std::vector<int>& areas) {
  inner_.plan_areas(areas);
  history_.plan_areas(areas);
}

description_buffer* rising_sink::offer(const header_record& record) {
  description_buffer* const inner_buffer = inner_.offer(record);
  description_buffer* rising_buffer = nullptr;
  // Ranked as the main list ranks, by the window's downloads in the count's place.
  if (window_ && *window_ > 0) {
    ranked_ = record;
    ranked_.bytes[header_downloads_offset] = static_cast<char>(*window_ & 0xFF);
    ranked_.bytes[header_downloads_offset + 1] = static_cast<char>(*window_ >> 8);
    rising_buffer = take_record(rising_, max_downloads_, ranked_);
  }
  window_.reset();
  return shared_.share(inner_buffer, rising_buffer);
}

void rising_sink::description_read() {
  inner_.description_read();
  shared_.copy();
}

void rising_sink::end_area() {
  inner_.end_area();
  history_.end_area();
}
