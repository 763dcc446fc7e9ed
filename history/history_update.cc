#include "history/history_update.h"

#include <algorithm>
#include <bit>

#include "common/little_endian.h"

namespace {

// The threads that read the old areas ahead of the scan, and those that merge behind it: on a
// machine of a few processors, the history's decoding and encoding then keep pace with the scan,
// which waited for a single reading thread. Where the machine has processors to spare, four
// merge: with two, on a machine of fifteen, the scan waited 11 to 21 ms of a million records' run
// for them to take its areas (with four, about 1 ms). Where every thread of the run has a
// processor of its own (fourteen: the scan, six reading ahead of it, and these), three read, with
// room for eight areas behind the scan: with two and six there, the scan waited 9 to 11 ms for the
// old areas and 2 to 3 ms to hand its own over, and the run took 5 ms longer. On twelve
// processors a third reader gained nothing, and on eight and four it slowed the run.
constexpr int processors_for_every_thread = 14;
std::size_t reading_threads(int processors) { return processors >= processors_for_every_thread ? 3 : 2; }
std::size_t merging_threads(int processors) { return processors >= 8 ? 4 : 2; }
// The check of a large old history, before the scan, has the machine to itself: on eight
// processors or more, its walk is shared out and more threads check what is walked. At a million
// files on a machine of fifteen, it took 7 to 9 ms with three walks and eight checking threads
// against 13 to 19 with one and three; on four, one walk and three were as fast as any.
history_check_threads check_threads(int processors) {
  if (processors >= 12) return {3, 8};
  if (processors >= 8) return {2, 5};
  return {1, 3};
}
// How far they may run ahead of the scan, and behind it: a few areas each, so that memory stays
// bounded however many areas the board has.
constexpr std::size_t areas_read_ahead = 6;
// The eight behind the scan go with the third reading thread (above).
std::size_t areas_to_write(int processors) { return processors >= processors_for_every_thread ? 8 : 6; }

}  // namespace

history_update::history_update(host_files& files, std::string history_path, std::string temp_path,
                               const calendar_date& today, int days, int processors)
    : files_(files),
      history_path_(std::move(history_path)),
      visited_(65536),
      reading_threads_(reading_threads(processors)),
      write_room_(areas_to_write(processors)) {
  // A directory in the history's place is no history: the new one cannot take its place either,
  // which put_in_place reports.
  if (!files_.directory_exists(history_path_)) {
    if (std::unique_ptr<input_file> file = files_.open_read(history_path_)) {
      // A large history is walked from a few places at once, each through a handle of its own.
      reader_ = std::make_unique<history_reader>(std::move(file), [this] { return files_.open_read(history_path_); },
                                                 check_threads(processors));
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
  for (std::size_t t = merging_threads(processors); t > 0; --t) merge_threads_.emplace_back(&history_update::merge_loop, this);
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
  read_ahead_.resize(order.size());
  read_state_.assign(order.size(), ahead::pending);
  read_order_ = std::move(order);
  reading_ahead_ = true;
  for (std::size_t t = 0; t < reading_threads_; ++t) reader_threads_.emplace_back(&history_update::read_ahead_loop, this);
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
  // Room for as many files as the old area holds, or as the area before had.
  today_.reserve(std::max(old_area_ ? old_area_->area.names.size() : 0, files_before_));
}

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

std::optional<std::uint16_t> history_update::add_file(std::string_view name, std::uint16_t downloads) {
  if (!tracked_) return std::nullopt;
  return add_file(fold_history_name(name), downloads);
}

void history_update::end_area() {
  files_before_ = today_.size();
  if (in_area_ && tracked_ && writer_) {
    merge_task task;
    task.number = area_number_;
    task.old = std::move(old_area_);
    task.today = std::move(today_);
    hand_over(std::move(task));
  }
  in_area_ = tracked_ = false;
  today_ = {};
  old_area_.reset();
}

void history_update::finish_scan() {
  if (finished_) return;
  finished_ = true;
  stop_reading_ahead();
  if (!writer_) return;
  // The areas the scan did not read are read by the merging threads.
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
  for (std::thread& thread : merge_threads_) thread.join();
  merge_threads_.clear();
  if (write_failure_) std::rethrow_exception(write_failure_);
  // Closed first, so that the new file can take its place on every host.
  reader_.reset();
  if (!writer_ || writer_->failed() || old_area_lost_) return false;
  return temp_->put_in_place(history_path_, clock);
}

std::shared_ptr<const history_update::old_area> history_update::read_old_area(std::uint16_t number) {
  std::optional<std::vector<char>> block;
  {
    const std::lock_guard lock(file_mutex_);
    block = reader_->read_area_block_bytes(number);
  }
  std::optional<history_area> area;
  if (block) area = reader_->decode_area(number, std::move(*block));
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
  std::size_t taken = 0;
  std::shared_ptr<const old_area> area;
  bool was_read = false;
  while (next_to_take_ < read_order_.size()) {
    const std::size_t at = next_to_take_;
    area_read_.wait(lock, [&] { return read_state_[at] != ahead::pending; });
    ++next_to_take_;
    ++taken;
    area = std::move(read_ahead_[at]);
    // Areas the scan leaves out after all (the list security) are passed over.
    if (read_order_[at] != number) continue;
    was_read = read_state_[at] == ahead::read;
    break;
  }
  // The reading threads are woken once the lock is free for them.
  lock.unlock();
  if (taken == 1) room_to_read_.notify_one();
  if (taken > 1) room_to_read_.notify_all();
  if (was_read) return area;
  // Not in the plan after all, or not read ahead: it is read here.
  return read_old_area(number);
}

void history_update::read_ahead_loop() {
  for (;;) {
    std::size_t at;
    {
      std::unique_lock lock(mutex_);
      room_to_read_.wait(lock, [&] {
        return stop_reading_ || next_to_read_ >= read_order_.size() || next_to_read_ < next_to_take_ + areas_read_ahead;
      });
      if (stop_reading_ || next_to_read_ >= read_order_.size()) return;
      at = next_to_read_++;
    }
    std::shared_ptr<const old_area> area;
    ahead state = ahead::read;
    try {
      area = read_old_area(read_order_[at]);
    } catch (...) {
      // No room for an area: the scan reads it itself, and meets the same want there.
      state = ahead::left;
    }
    bool taken_next;
    {
      const std::lock_guard lock(mutex_);
      read_ahead_[at] = std::move(area);
      read_state_[at] = state;
      taken_next = at == next_to_take_;
    }
    if (taken_next) area_read_.notify_one();
  }
}

void history_update::stop_reading_ahead() {
  {
    const std::lock_guard lock(mutex_);
    stop_reading_ = true;
    room_to_read_.notify_all();
  }
  for (std::thread& thread : reader_threads_) thread.join();
  reader_threads_.clear();
  reading_ahead_ = false;
  read_ahead_.clear();
}

void history_update::hand_over(merge_task task) {
  bool wake;
  {
    std::unique_lock lock(mutex_);
    room_to_hand_over_.wait(lock, [&] { return jobs_.size() < write_room_ || !writing_; });
    if (!writing_) return;  // the merging ended early: the history is not put in place
    jobs_.emplace_back().task = std::move(task);
    // A thread that is merging takes the next job once done: one asleep is woken only where the
    // jobs not yet taken outnumber those threads. Woken for every area, they cost the scan's
    // thread about 5 ms of a million records' run.
    wake = idle_mergers_ > 0 && jobs_.size() - unclaimed_ > merge_threads_.size() - idle_mergers_;
  }
  if (wake) job_waiting_.notify_one();
}

void history_update::merge_loop() {
  merge_room room;
  try {
    for (;;) {
      merge_job* job;
      {
        std::unique_lock lock(mutex_);
        const auto job_or_end = [&] { return unclaimed_ < jobs_.size() || !writing_; };
        if (!job_or_end()) {
          ++idle_mergers_;
          job_waiting_.wait(lock, job_or_end);
          --idle_mergers_;
        }
        if (!writing_) return;
        // A deque keeps its elements in place as others come and go at its ends.
        job = &jobs_[unclaimed_++];
      }
      merge_task& task = job->task;
      if (!task.last) {
        if (task.read_old) task.old = read_old_area(task.number);
        if (!task.read_old || task.old) merge_area(task, room, job->bytes);
      }
      std::unique_lock lock(mutex_);
      job->done = true;
      if (writing_in_turn_) continue;
      // This thread writes what is merged at the front, in order, while the others merge on.
      writing_in_turn_ = true;
      while (writing_ && !jobs_.empty() && jobs_.front().done) {
        merge_job front = std::move(jobs_.front());
        jobs_.pop_front();
        --unclaimed_;
        lock.unlock();
        room_to_hand_over_.notify_one();
        if (front.task.last) {
          writer_->finish();
        } else if (!front.bytes.empty()) {
          writer_->write_encoded(front.bytes);
        }
        lock.lock();
        if (front.task.last) stop_merging();
      }
      writing_in_turn_ = false;
    }
  } catch (...) {
    const std::lock_guard lock(mutex_);
    if (!write_failure_) write_failure_ = std::current_exception();
    stop_merging();
  }
}

void history_update::stop_merging() {
  writing_ = false;
  job_waiting_.notify_all();
  room_to_hand_over_.notify_all();
}

void history_update::stop_writing() {
  {
    const std::lock_guard lock(mutex_);
    stop_merging();
  }
  for (std::thread& thread : merge_threads_) thread.join();
  merge_threads_.clear();
}

void history_update::merge_area(merge_task& task, merge_room& room, std::vector<char>& bytes) const {
  const history_area* const old = task.old ? &task.old->area : nullptr;
  const std::vector<file_note>* const today = task.today ? &*task.today : nullptr;
  bytes.clear();
  history_area& merged = room.merged;
  merged.number = old ? old->number : task.number;
  // Its names and counts are written over those of the area before, each row whole before the
  // area is encoded, so they are never cleared.
  merged.held.clear();
  // Each kept snapshot that holds the area: where its counts stand in the old area's rows.
  std::vector<std::size_t>& carried = room.carried;
  carried.clear();
  for (std::size_t k = 0; old && k < plan_.kept.size(); ++k) {
    if (const std::optional<std::size_t> position = old->held_position(plan_.kept[k])) {
      carried.push_back(*position);
      merged.held.push_back(static_cast<std::uint16_t>(k));
    }
  }
  if (today) merged.held.push_back(static_cast<std::uint16_t>(plan_.kept.size()));
  if (merged.held.empty()) return;  // no snapshot kept holds the area any more
  // Most often the counts carried stand side by side in the old rows (all but the oldest): then
  // each row's are copied at once.
  const bool side_by_side = !carried.empty() && carried.back() - carried.front() + 1 == carried.size();

  const std::size_t old_rows = old ? old->names.size() : 0;
  // Today's files the old area holds stand in the order of its rows; a name held twice is known by
  // its first record, as the board finds it.
  std::vector<std::uint32_t>& first_today = room.first_today;
  first_today.assign(old_rows, 0);
  std::vector<scanned_file>& fresh = room.fresh;
  fresh.clear();
  const std::size_t noted = today ? today->size() : 0;
  for (std::size_t i = 0; i < noted; ++i) {
    const file_note& note = (*today)[i];
    const history_name name = fold_history_name_in(note.bytes.data() + 1, static_cast<unsigned char>(note.bytes[0]));
    if (name.size == 0) continue;  // no name: not the history's
    const std::uint16_t downloads = read_u16(std::string_view(note.bytes.data(), file_note_size), file_note_downloads);
    const std::uint32_t row = task.old ? task.old->row_of(name) : no_row;
    if (row == no_row) {
      fresh.push_back({name, downloads});
    } else if (first_today[row] == 0) {
      first_today[row] = downloads + 1u;
    }
  }
  // The files that came since, in the order of their names. Most boards keep an area's files in
  // that order already.
  const auto by_name = [](const scanned_file& a, const scanned_file& b) { return a.name < b.name; };
  if (!std::is_sorted(fresh.begin(), fresh.end(), by_name)) std::stable_sort(fresh.begin(), fresh.end(), by_name);
  fresh.erase(std::unique(fresh.begin(), fresh.end(),
                          [](const scanned_file& a, const scanned_file& b) { return a.name == b.name; }),
              fresh.end());

  const std::size_t width = merged.held.size();
  merged.names.resize(old_rows + fresh.size());
  merged.counts.resize((old_rows + fresh.size()) * width);
  std::size_t rows = 0;
  const std::size_t held = old ? old->held.size() : 0;
  std::size_t o = 0, t = 0;
  while (o < old_rows || t < fresh.size()) {
    // A name is either the old area's or one that came since, never both.
    const bool from_old = o < old_rows && (t == fresh.size() || old->names[o] < fresh[t].name);
    const std::uint32_t counted_today = from_old ? first_today[o] : fresh[t].downloads + 1u;  // 0: not there today
    std::uint16_t* const counts = merged.counts.data() + rows * width;
    bool worth_keeping = counted_today != 0;
    if (from_old) {
      const std::uint16_t* const row = old->counts.data() + o * held;
      if (side_by_side) {
        std::memcpy(counts, row + carried.front(), carried.size() * sizeof *counts);
        worth_keeping = worth_keeping || std::any_of(counts, counts + carried.size(), [](std::uint16_t count) { return count != 0; });
      } else {
        for (std::size_t c = 0; c < carried.size(); ++c) {
          counts[c] = row[carried[c]];
          worth_keeping = worth_keeping || counts[c] != 0;
        }
      }
    } else {
      std::fill_n(counts, carried.size(), std::uint16_t{0});
    }
    if (today) counts[carried.size()] = static_cast<std::uint16_t>(counted_today != 0 ? counted_today - 1 : 0);
    // A file gone from the board that no kept snapshot counted has nothing left to tell.
    if (worth_keeping) merged.names[rows++] = from_old ? old->names[o] : fresh[t].name;
    if (from_old) {
      ++o;
    } else {
      ++t;
    }
  }
  merged.names.resize(rows);
  merged.counts.resize(rows * width);
  const std::size_t size = writer_->encode_area(merged, room.encoded);
  bytes.assign(room.encoded.data(), room.encoded.data() + size);
}
