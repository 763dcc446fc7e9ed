#include "history/history_update.h"

#include <algorithm>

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
  if (temp_->created()) writer_ = std::make_unique<history_writer>(temp_->output(), snapshots);
}

history_update::~history_update() = default;

std::optional<calendar_date> history_update::compared_date() const {
  if (!plan_.compared) return std::nullopt;
  return old_snapshots_[*plan_.compared];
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
  if (reader_) old_area_ = read_old_area(number);
  if (old_area_ && plan_.compared) compared_position_ = old_area_->held_position(*plan_.compared);
  old_heads_.clear();
  if (compared_position_)
    for (const history_name& name : old_area_->names) old_heads_.push_back(name.head());
}

std::optional<std::uint16_t> history_update::add_file(std::string_view name, std::uint16_t downloads) {
  if (!in_area_ || !tracked_) return std::nullopt;
  const history_name folded = fold_history_name(name);
  if (folded.size == 0) return std::nullopt;
  today_.push_back({folded, downloads});
  if (!compared_position_) return std::nullopt;
  // The rows whose names begin alike, then the one that is the name.
  const std::uint64_t head = folded.head();
  std::uint16_t then = 0;  // a file the snapshot does not hold came since: all its downloads are new
  for (auto at = std::lower_bound(old_heads_.begin(), old_heads_.end(), head); at != old_heads_.end() && *at == head; ++at) {
    const auto row = static_cast<std::size_t>(at - old_heads_.begin());
    if (old_area_->names[row] == folded) {
      then = old_area_->count_at(row, *compared_position_);
      break;
    }
  }
  return window_downloads(downloads, then);
}

void history_update::end_area() {
  if (in_area_ && tracked_) write_merged(old_area_ ? &*old_area_ : nullptr, &today_);
  in_area_ = false;
  today_.clear();
  old_area_.reset();
}

void history_update::finish_scan() {
  if (finished_) return;
  finished_ = true;
  if (reader_) {
    for (const std::uint16_t number : reader_->areas()) {
      if (visited_[number]) continue;
      const std::optional<history_area> old = read_old_area(number);
      if (old) write_merged(&*old, nullptr);
    }
  }
  if (writer_) writer_->finish();
}

bool history_update::put_in_place() {
  finish_scan();
  // Closed first, so that the new file can take its place on every host.
  reader_.reset();
  if (!writer_ || writer_->failed() || old_area_lost_) return false;
  return temp_->put_in_place(history_path_);
}

std::optional<history_area> history_update::read_old_area(std::uint16_t number) {
  std::optional<history_area> area = reader_->read_area(number);
  // An area the old history holds but that no longer reads (a read the host fails, or the file
  // changed since it was checked) would be lost with it: the old history then stands.
  if (!area && reader_->holds_area(number)) old_area_lost_ = true;
  return area;
}

void history_update::write_merged(const history_area* old, std::vector<scanned_file>* today) {
  if (!writer_ || writer_->failed()) return;
  history_area merged;
  merged.number = old ? old->number : area_number_;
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
  // A name the area holds twice is known by its first record, as the board finds it.
  std::stable_sort(files.begin(), files.end(),
                   [](const scanned_file& a, const scanned_file& b) { return a.name < b.name; });
  files.erase(std::unique(files.begin(), files.end(),
                          [](const scanned_file& a, const scanned_file& b) { return a.name == b.name; }),
              files.end());

  const std::size_t old_rows = old ? old->names.size() : 0;
  std::size_t o = 0, t = 0;
  while (o < old_rows || t < files.size()) {
    const bool from_old = o < old_rows && (t == files.size() || !(files[t].name < old->names[o]));
    const bool from_today = t < files.size() && (o == old_rows || !(old->names[o] < files[t].name));
    const history_name& name = from_old ? old->names[o] : files[t].name;
    const std::size_t first_count = merged.counts.size();
    bool worth_keeping = from_today;
    for (const std::size_t position : carried) {
      const std::uint16_t count = from_old ? old->count_at(o, position) : 0;
      worth_keeping = worth_keeping || count != 0;
      merged.counts.push_back(count);
    }
    if (today) merged.counts.push_back(from_today ? files[t].downloads : 0);
    // A file gone from the board that no kept snapshot counted has nothing left to tell.
    if (worth_keeping) {
      merged.names.push_back(name);
    } else {
      merged.counts.resize(first_count);
    }
    if (from_old) ++o;
    if (from_today) ++t;
  }
  writer_->write_area(merged);
}
