#pragma once
// What a run with RISING= does with the history: checks the old one, tells the scan each file's
// downloads in the window, and writes the new one beside the old as the scan goes, one area at a
// time. Only a few areas of the old history and of the scan are ever held: the old ones are read
// ahead of the scan on two threads of their own, and the new ones merged and written behind it on
// two others; where the machine has processors to spare, four merge, and three read.
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/calendar.h"
#include "history/history_file.h"
#include "history/rising_window.h"
#include "platform/host.h"
#include "platform/temporary_file.h"

class history_update {
 public:
  // Reads and checks the history at `history_path` (missing, empty or a directory: no history;
  // damaged: no history, and `damage` says what was wrong) and begins the new one at `temp_path`.
  // A history that is there but cannot be opened or read (`damage` is `unreadable`) is no history
  // for this run and is left as it is: no new one is begun, and put_in_place fails. `processors`
  // (those the process may run on) sets how many threads merge the areas behind the scan.
  history_update(host_files& files, std::string history_path, std::string temp_path, const calendar_date& today,
                 int days, int processors = 1);
  ~history_update();
  history_update(const history_update&) = delete;
  history_update& operator=(const history_update&) = delete;

  history_damage damage() const { return damage_; }
  const rising_plan& plan() const { return plan_; }
  // The old history's snapshots, oldest first; none when there was no sound one.
  const std::vector<calendar_date>& snapshots() const { return old_snapshots_; }
  // The date of the snapshot compared with, or nothing on a first run.
  std::optional<calendar_date> compared_date() const;

  // Before the first area, where the scan knows them: the areas it will take, in their order
  // (some may then be left out). The old history's areas are then read on a thread of their own,
  // ahead of the scan; without it, each is read as the scan begins it.
  void plan_areas(const std::vector<int>& areas);
  // Before the named records of an area the scan reads. An area read a second time in one run
  // (two header files of one number) is neither compared nor kept the second time.
  void begin_area(std::uint16_t number);
  // Every named record of the area begun last, deleted, unlisted and never downloaded ones
  // included, in the board's order: its downloads in the window, or nothing when the area stays
  // out of the rising list (the snapshot compared with does not hold it).
  std::optional<std::uint16_t> add_file(std::string_view name, std::uint16_t downloads);
  // The same with the name folded already (fold_history_name).
  std::optional<std::uint16_t> add_file(const history_name& folded, std::uint16_t downloads) {
    if (!tracked_ || folded.size == 0) return std::nullopt;
    const std::uint32_t row = old_area_ ? old_area_->row_of(folded) : no_row;
    // Kept as a note of the folded name, which folds to itself when the merge takes it.
    file_note& note = today_.emplace_back();
    note.bytes[0] = static_cast<char>(folded.size);
    std::memcpy(note.bytes.data() + 1, folded.bytes.data(), history_name_room);
    note.bytes[file_note_downloads] = static_cast<char>(downloads & 0xFF);
    note.bytes[file_note_downloads + 1] = static_cast<char>(downloads >> 8);
    note.bytes[file_note_size - 1] = '\0';
    if (!compared_position_) return std::nullopt;
    // A file the snapshot does not hold came since: all its downloads are new.
    return window_downloads(downloads, row != no_row ? old_area_->area.count_at(row, *compared_position_) : 0);
  }
  // The same for `count` records at once where the caller has no use for their window's
  // downloads: their notes one after another, each file_note_size bytes, the name's length byte
  // and the twelve bytes of its room as the record has them, then the download count
  // (little-endian) at file_note_downloads. They are folded and found in the old area later, by
  // the merging threads, not on the scan's.
  static constexpr std::size_t file_note_size = 16, file_note_downloads = 1 + history_name_room;
  void note_files(const char* notes, std::size_t count) {
    if (!tracked_ || count == 0) return;
    const std::size_t at = today_.size();
    today_.resize(at + count);
    std::memcpy(static_cast<void*>(today_.data() + at), notes, count * file_note_size);
  }
  // After the last record of the area: its counts go into the new history, which threads of their
  // own merge and write while the scan goes on.
  void end_area();
  // After the scan: the areas it did not read go on with the snapshots still kept, then the end mark.
  void finish_scan();
  // Puts the new history in place of the old one (place_file, waiting through `clock` for a
  // history another program holds open); false when any of it could not be written, or an area
  // of the old one could not be read again, and the old one then stands as it was.
  bool put_in_place(host_clock& clock);
  // After put_in_place: the old history was held open and took the new bytes in place.
  bool written_in_place() const { return temp_ && temp_->written_in_place(); }

 private:
  static constexpr std::uint32_t no_row = 0xFFFFFFFF;
  // One of today's files as the scan leaves it (note_files); copied in whole, never set piece by
  // piece before that.
  struct file_note {
    std::array<char, file_note_size> bytes;
    file_note() {}
  };
  // One that came since the old area, folded, as the merge sorts them.
  struct scanned_file {
    history_name name;
    std::uint16_t downloads;
  };
  // An area of the old history with a table of its names, so that each of today's files finds its
  // row in a step or two.
  struct old_area {
    history_area area;
    std::vector<std::uint32_t> slots;  // row + 1 by hash of the name, 0 for none; a power of two long
    explicit old_area(history_area read);
    std::uint32_t row_of(const history_name& name) const {
      const std::size_t size = slots.size();
      for (std::size_t at = name_hash(name, slot_shift(size));; at = (at + 1) & (size - 1)) {
        const std::uint32_t slot = slots[at];
        if (slot == 0) return no_row;
        if (area.names[slot - 1] == name) return slot - 1;
      }
    }
    static std::size_t name_hash(const history_name& name, unsigned shift) {
      return static_cast<std::size_t>((name.head() * 0x9E3779B97F4A7C15ull ^ name.tail() * 0xC2B2AE3D27D4EB4Full) >> shift);
    }
    static unsigned slot_shift(std::size_t slots) { return static_cast<unsigned>(64 - std::countr_zero(slots)); }
  };
  // An area for the merging threads: its old counts (null for none) and today's (none for an area
  // the scan did not read).
  struct merge_task {
    std::uint16_t number = 0;
    std::shared_ptr<const old_area> old;
    std::optional<std::vector<file_note>> today;
    bool read_old = false;  // the old area is still to be read, by the merging thread
    bool last = false;      // the end mark follows
  };
  // The merge of one area's old counts and today's, kept from area to area by each thread.
  struct merge_room {
    history_area merged;
    std::vector<std::size_t> carried;
    std::vector<std::uint32_t> first_today;  // by old row: today's count + 1, or 0
    std::vector<scanned_file> fresh;
    std::vector<char> encoded;
  };
  // An area handed over for merging, and once merged its bytes for the new history (none when
  // it has nothing left to keep).
  struct merge_job {
    merge_task task;
    bool done = false;
    std::vector<char> bytes;
  };
  void merge_area(merge_task& task, merge_room& room, std::vector<char>& bytes) const;
  std::shared_ptr<const old_area> read_old_area(std::uint16_t number);
  std::shared_ptr<const old_area> next_read_ahead(std::uint16_t number);
  void read_ahead_loop();
  void merge_loop();
  void hand_over(merge_task task);
  void stop_reading_ahead();
  // With mutex_ held: the merging threads end, and nothing more is handed over.
  void stop_merging();
  void stop_writing();

  host_files& files_;
  std::string history_path_;
  std::unique_ptr<history_reader> reader_;  // null without a sound old history
  history_damage damage_ = history_damage::none;
  std::vector<calendar_date> old_snapshots_;
  rising_plan plan_;
  std::optional<temporary_file> temp_;  // none beside a history that cannot be read
  std::unique_ptr<history_writer> writer_;
  std::vector<bool> visited_;  // by area number
  std::size_t reading_threads_;  // those reading the old areas ahead of the scan
  std::size_t write_room_;       // the areas handed over and not yet written, at most
  bool in_area_ = false, tracked_ = false;
  std::uint16_t area_number_ = 0;
  std::shared_ptr<const old_area> old_area_;
  std::optional<std::size_t> compared_position_;  // in old_area_'s counts
  std::vector<file_note> today_;
  std::size_t files_before_ = 0;  // the files of the area before
  bool finished_ = false;
  std::atomic<bool> old_area_lost_{false};  // an area of the old history could not be read again

  // The old history's bytes are read by one thread at a time, and decoded on any.
  std::mutex file_mutex_;
  // The old areas read ahead on threads of their own, each in its place in the order of the plan
  // (null: no longer readable), the scan taking them in that order; and the areas handed over
  // for merging, merged on threads of their own and written in the order they came.
  std::mutex mutex_;
  std::condition_variable room_to_read_, area_read_, job_waiting_, room_to_hand_over_;
  enum class ahead : std::uint8_t { pending, read, left };  // left: to the scan to read itself
  std::vector<std::uint16_t> read_order_;
  std::vector<std::shared_ptr<const old_area>> read_ahead_;
  std::vector<ahead> read_state_;
  std::size_t next_to_read_ = 0, next_to_take_ = 0;
  bool reading_ahead_ = false, stop_reading_ = false;
  std::vector<std::thread> reader_threads_;
  std::deque<merge_job> jobs_;  // handed over and not yet written, in order
  std::size_t unclaimed_ = 0;   // the first job in jobs_ no thread has taken
  std::size_t idle_mergers_ = 0;  // merging threads waiting for a job
  bool writing_ = false;        // false once the end mark is written, or the merging ended early
  bool writing_in_turn_ = false;  // a thread is writing the merged jobs at the front
  std::exception_ptr write_failure_;  // what ended the merging early (no memory)
  std::vector<std::thread> merge_threads_;
};
