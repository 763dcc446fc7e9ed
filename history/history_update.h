#pragma once
// What a run with RISING= does with the history: checks the old one, tells the scan each file's
// downloads in the window, and writes the new one beside the old as the scan goes, one area at a
// time. Only one area of the old history and one of the scan are ever held.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
  // for this run and is left as it is: no new one is begun, and put_in_place fails.
  history_update(host_files& files, std::string history_path, std::string temp_path, const calendar_date& today,
                 int days);
  ~history_update();
  history_update(const history_update&) = delete;
  history_update& operator=(const history_update&) = delete;

  history_damage damage() const { return damage_; }
  const rising_plan& plan() const { return plan_; }
  // The old history's snapshots, oldest first; none when there was no sound one.
  const std::vector<calendar_date>& snapshots() const { return old_snapshots_; }
  // The date of the snapshot compared with, or nothing on a first run.
  std::optional<calendar_date> compared_date() const;

  // Before the named records of an area the scan reads. An area read a second time in one run
  // (two header files of one number) is neither compared nor kept the second time.
  void begin_area(std::uint16_t number);
  // Every named record of the area begun last, deleted, unlisted and never downloaded ones
  // included, in the board's order: its downloads in the window, or nothing when the area stays
  // out of the rising list (the snapshot compared with does not hold it).
  std::optional<std::uint16_t> add_file(std::string_view name, std::uint16_t downloads);
  // After the last record of the area: its counts go into the new history.
  void end_area();
  // After the scan: the areas it did not read go on with the snapshots still kept, then the end mark.
  void finish_scan();
  // Puts the new history in place of the old one; false when any of it could not be written, or
  // an area of the old one could not be read again, and the old one then stands as it was.
  bool put_in_place();

 private:
  struct scanned_file {
    history_name name;
    std::uint16_t downloads;
  };
  void write_merged(const history_area* old, std::vector<scanned_file>* today);
  std::optional<history_area> read_old_area(std::uint16_t number);

  host_files& files_;
  std::string history_path_;
  std::unique_ptr<history_reader> reader_;  // null without a sound old history
  history_damage damage_ = history_damage::none;
  std::vector<calendar_date> old_snapshots_;
  rising_plan plan_;
  std::optional<temporary_file> temp_;  // none beside a history that cannot be read
  std::unique_ptr<history_writer> writer_;
  std::vector<bool> visited_;  // by area number
  bool in_area_ = false, tracked_ = false;
  std::uint16_t area_number_ = 0;
  std::optional<history_area> old_area_;
  // The first eight bytes of each of its names as a number: most names are told apart by them.
  std::vector<std::uint64_t> old_heads_;
  std::optional<std::size_t> compared_position_;  // in old_area_'s counts
  std::vector<scanned_file> today_;
  bool finished_ = false;
  bool old_area_lost_ = false;  // an area of the old history could not be read again
};
