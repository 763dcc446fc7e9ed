#include "history/history_update.h"

#include <algorithm>
#include <bit>

namespace {

// How far the threads may run ahead of the scan, and behind it: a few areas each, so that memory
// stays bounded however many areas the board has.
constexpr std::size_t areas_read_ahead = 4;
constexpr std::size_t areas_to_write = 4;

}  // namespace

history_update::history_update(host_files& files, std::string history_path, std::string temp_path,
                               const calendar_date& today, int days)
    : files_(files), history_path_(std::move(history_path)), visited_(65536) {
  // A directory in the history's place is no history: the new one cannot take its place either,
  // which put_in_place reports.
  if (!files_.directory_exists(history_path_)) {
    if (std::unique_ptr<input_file> file = files_.open_read(history_path_)) {
      reader_ = std::make_unique<history_reader>(std::move(file));
      damage_ = reader_->check();
      if (damage_ == history_damage::none) {
        old_snapshots_ = reader_->snapshots();
      } else {
        reader_.reset();
      }
    } else if (!nothing_named(files_, history_path_)) {
      // There, but the host does not let it be opened: no damage of its content.
      damage_ = history_damage::unreadable;
    }
  }
  plan_ = plan_rising(old_snapshots_, today, days);
  // A history the host cannot open or read stands as it is, and no new one is begun beside it.
  if (damage_ == history_damage::unreadable) return;
  std::vector<calendar_date> snapshots;
  for (const std::size_t s : plan_.kept) snapshots.push_back(old_snapshots_[s]);
  snapshots.push_back(today);
  temp_.emplace(files_, std::move(temp_path));
  if (!temp_->created()) return;
  writer_ = std::make_unique<history_writer>(temp_->output(), snapshots);
  writing_ = true;
  writer_thread_ = std::thread(&history_update::write_loop, this);
}

history_update::~history_update() {
  stop_reading_ahead();
  stop_writing();
}

std::optional<calendar_date> history_update::compared_date() const {
  if (!plan_.compared) return std::nullopt;
  return old_snapshots_[*plan_.compared];
}

void history_update::plan_areas(const std::vector<int>& areas) {
  if (!reader_ || reading_ahead_ || finished_) return;
  // Each area the old history holds, once, as the scan will first begin it.
  std::vector<bool> planned(65536);
  std::vector<std::uint16_t> order;
  for (const int area : areas) {
    const auto number = static_cast<std::uint16_t>(area);
    if (number == 0 || planned[number] || visited_[number] || !reader_->holds_area(number)) continue;
    planned[number] = true;
    order.push_back(number);
  }
  reading_ahead_ = true;
  reader_thread_ = std::thread(&history_update::read_ahead_loop, this, std::move(order));
}

void history_update::begin_area(std::uint16_t number) {
  in_area_ = true;
  area_number_ = number;
  today_.clear();
  old_area_.reset();
  compared_position_.reset();
  tracked_ = number != 0 && !visited_[number];
  if (!tracked_) return;
  visited_[number] = true;
  if (reader_ && reader_->holds_area(number)) old_area_ = reading_ahead_ ? next_read_ahead(number) : read_old_area(number);
  if (old_area_ && plan_.compared) compared_position_ = old_area_->area.held_position(*plan_.compared);
}

namespace {

std::size_t name_hash(const history_name& name, unsigned shift) {
  return static_cast<std::size_t>((name.head() * 0x9E3779B97F4A7C15ull ^ name.tail() * 0xC2B2AE3D27D4EB4Full) >> shift);
}

unsigned slot_shift(std::size_t slots) { return static_cast<unsigned>(64 - std::countr_zero(slots)); }

}  // namespace

history_update::old_area::old_area(history_area read) : area(std::move(read)) {
  // At most half full, so that a name is found, or found missing, in a probe or two.
  const std::size_t size = std::bit_ceil(std::max<std::size_t>(2 * area.names.size(), 16));
  slots.assign(size, 0);
  const unsigned shift = slot_shift(size);
  for (std::size_t row = 0; row < area.names.size(); ++row) {
    std::size_t at = name_hash(area.names[row], shift);
    while (slots[at] != 0) at = (at + 1) & (size - 1);
    slots[at] = static_cast<std::uint32_t>(row + 1);
  }
}

std::uint32_t history_update::old_area::row_of(const history_name& name) const {
  const std::size_t size = slots.size();
  for (std::size_t at = name_hash(name, slot_shift(size));; at = (at + 1) & (size - 1)) {
    const std::uint32_t slot = slots[at];
    if (slot == 0) return no_row;
    if (area.names[slot - 1] == name) return slot - 1;
  }
}

std::optional<std::uint16_t> history_update::add_file(std::string_view name, std::uint16_t downloads) {
  if (!in_area_ || !tracked_) return std::nullopt;
  return add_file(fold_history_name(name), downloads);
}

std::optional<std::uint16_t> history_update::add_file(const history_name& folded, std::uint16_t downloads) {
  if (!in_area_ || !tracked_ || folded.size == 0) return std::nullopt;
  const std::uint32_t row = old_area_ ? old_area_->row_of(folded) : no_row;
  today_.push_back({folded, downloads, row});
  if (!compared_position_) return std::nullopt;
  // A file the snapshot does not hold came since: all its downloads are new.
  return window_downloads(downloads, row != no_row ? old_area_->area.count_at(row, *compared_position_) : 0);
}

void history_update::end_area() {
  if (in_area_ && tracked_ && writer_) {
    merge_task task;
    task.number = area_number_;
    task.old = std::move(old_area_);
    task.today = std::move(today_);
    hand_over(std::move(task));
  }
  in_area_ = false;
  today_ = {};
  old_area_.reset();
}

void history_update::finish_scan() {
  if (finished_) return;
  finished_ = true;
  stop_reading_ahead();
  if (!writer_) return;
  // The old history is read from here on by the writing thread alone.
  if (reader_) {
    for (const std::uint16_t number : reader_->areas()) {
      if (visited_[number]) continue;
      merge_task task;
      task.number = number;
      task.read_old = true;
      hand_over(std::move(task));
    }
  }
  merge_task last;
  last.last = true;
  hand_over(std::move(last));
}

bool history_update::put_in_place(host_clock& clock) {
  finish_scan();
  if (writer_thread_.joinable()) writer_thread_.join();
  if (write_failure_) std::rethrow_exception(write_failure_);
  // Closed first, so that the new file can take its place on every host.
  reader_.reset();
  if (!writer_ || writer_->failed() || old_area_lost_) return false;
  return temp_->put_in_place(history_path_, clock);
}

std::shared_ptr<const history_update::old_area> history_update::read_old_area(std::uint16_t number) {
  std::optional<history_area> area = reader_->read_area(number);
  // An area the old history holds but that no longer reads (a read the host fails, or the file
  // changed since it was checked) would be lost with it: the old history then stands.
  if (!area) {
    if (reader_->holds_area(number)) old_area_lost_ = true;
    return nullptr;
  }
  return std::make_shared<const old_area>(std::move(*area));
}

std::shared_ptr<const history_update::old_area> history_update::next_read_ahead(std::uint16_t number) {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return !read_ahead_.empty() || read_ahead_done_; });
    if (read_ahead_.empty()) break;
    auto [ahead_number, area] = std::move(read_ahead_.front());
    read_ahead_.pop_front();
    changed_.notify_all();
    // Areas the scan leaves out after all (the list security) are passed over.
    if (ahead_number == number) return area;
  }
  // Not in the plan after all: the reading thread is done with the file, so it is read here.
  lock.unlock();
  return read_old_area(number);
}

void history_update::read_ahead_loop(std::vector<std::uint16_t> order) {
  try {
    for (const std::uint16_t number : order) {
      std::shared_ptr<const old_area> area = read_old_area(number);
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return read_ahead_.size() < areas_read_ahead || stop_; });
      if (stop_) break;
      read_ahead_.emplace_back(number, std::move(area));
      changed_.notify_all();
    }
  } catch (...) {
    // No room for an area: the scan reads it itself, and meets the same want there.
  }
  const std::lock_guard lock(mutex_);
  read_ahead_done_ = true;
  changed_.notify_all();
}

void history_update::stop_reading_ahead() {
  if (!reader_thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
    changed_.notify_all();
  }
  reader_thread_.join();
  reading_ahead_ = false;
  read_ahead_.clear();
}

void history_update::hand_over(merge_task task) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return to_write_.size() < areas_to_write || !writing_; });
  if (!writing_) return;  // the writing thread ended early: the history is not put in place
  to_write_.push_back(std::move(task));
  changed_.notify_all();
}

void history_update::write_loop() {
  try {
    for (;;) {
      merge_task task;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !to_write_.empty() || !writing_; });
        if (!writing_) return;
        task = std::move(to_write_.front());
        to_write_.pop_front();
        changed_.notify_all();
      }
      if (task.last) {
        writer_->finish();
        break;
      }
      if (task.read_old) task.old = read_old_area(task.number);
      if (task.read_old && !task.old) continue;
      write_merged(task.number, task.old ? &task.old->area : nullptr, task.today ? &*task.today : nullptr);
    }
  } catch (...) {
    write_failure_ = std::current_exception();
  }
  const std::lock_guard lock(mutex_);
  writing_ = false;
  changed_.notify_all();
}

void history_update::stop_writing() {
  if (!writer_thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    writing_ = false;
    changed_.notify_all();
  }
  writer_thread_.join();
}

void history_update::write_merged(std::uint16_t number, const history_area* old, std::vector<scanned_file>* today) {
  if (!writer_ || writer_->failed()) return;
  history_area merged;
  merged.number = old ? old->number : number;
  // Each kept snapshot that holds the area: where its counts stand in the old area's rows.
  std::vector<std::size_t> carried;
  for (std::size_t k = 0; old && k < plan_.kept.size(); ++k) {
    if (const std::optional<std::size_t> position = old->held_position(plan_.kept[k])) {
      carried.push_back(*position);
      merged.held.push_back(static_cast<std::uint16_t>(k));
    }
  }
  if (today) merged.held.push_back(static_cast<std::uint16_t>(plan_.kept.size()));
  if (merged.held.empty()) return;  // no snapshot kept holds the area any more

  std::vector<scanned_file> none;
  std::vector<scanned_file>& files = today ? *today : none;
  const std::size_t old_rows = old ? old->names.size() : 0;
  // Today's files the old area holds stand in the order of its rows; a name held twice is known by
  // its first record, as the board finds it.
  std::vector<std::uint32_t> first_today(old_rows, no_row);
  std::vector<scanned_file> fresh;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::uint32_t row = files[i].old_row;
    if (row == no_row) {
      fresh.push_back(files[i]);
    } else if (first_today[row] == no_row) {
      first_today[row] = static_cast<std::uint32_t>(i);
    }
  }
  // The files that came since, in the order of their names. Most boards keep an area's files in
  // that order already.
  const auto by_name = [](const scanned_file& a, const scanned_file& b) { return a.name < b.name; };
  if (!std::is_sorted(fresh.begin(), fresh.end(), by_name)) std::stable_sort(fresh.begin(), fresh.end(), by_name);
  fresh.erase(std::unique(fresh.begin(), fresh.end(),
                          [](const scanned_file& a, const scanned_file& b) { return a.name == b.name; }),
              fresh.end());

  merged.names.reserve(old_rows + fresh.size());
  merged.counts.reserve((old_rows + fresh.size()) * merged.held.size());
  const std::size_t held = old ? old->held.size() : 0;
  std::size_t o = 0, t = 0;
  while (o < old_rows || t < fresh.size()) {
    // A name is either the old area's or one that came since, never both.
    const bool from_old = o < old_rows && (t == fresh.size() || old->names[o] < fresh[t].name);
    const scanned_file* const found = from_old ? (first_today[o] != no_row ? &files[first_today[o]] : nullptr) : &fresh[t];
    const history_name& name = from_old ? old->names[o] : fresh[t].name;
    const std::size_t first_count = merged.counts.size();
    bool worth_keeping = found != nullptr;
    const std::uint16_t* const row = from_old ? old->counts.data() + o * held : nullptr;
    for (const std::size_t position : carried) {
      const std::uint16_t count = row ? row[position] : 0;
      worth_keeping = worth_keeping || count != 0;
      merged.counts.push_back(count);
    }
    if (today) merged.counts.push_back(found ? found->downloads : 0);
    // A file gone from the board that no kept snapshot counted has nothing left to tell.
    if (worth_keeping) {
      merged.names.push_back(name);
    } else {
      merged.counts.resize(first_count);
    }
    if (from_old) {
      ++o;
    } else {
      ++t;
    }
  }
  writer_->write_area(merged);
}
