#include "bulletin/list_batch.h"

#include <algorithm>

#include "common/text_format.h"
#include "platform/dos_path.h"
#include "platform/temporary_file.h"

namespace {

constexpr std::string_view temporary_stem = "$HB$";
constexpr std::string_view spare_extension = ".OLD";
// Where the spares stand, in the directory of the lists, where the host can make it.
constexpr std::string_view spare_directory_name = "$HB$OLD";
// Flushes issued at once: a disk takes many together in little more than the time of a few. On
// the machine measured, 48 (a batch) flushed no faster than 16 and cost the kernel a third more
// processor time. The threads open no file of their own: each flushes one the batch holds.
constexpr std::size_t flushing_threads = 16;

}  // namespace

std::string list_batch_temporary_name(std::size_t slot, std::string_view list_name) {
  const std::size_t dot = list_name.rfind('.');
  return std::string(temporary_stem) + format_text("%04u", static_cast<unsigned>(slot % 10000)) +
         std::string(dot == std::string_view::npos ? std::string_view() : list_name.substr(dot));
}

std::string list_batch_spare_name(std::size_t slot) {
  return list_batch_temporary_name(slot, spare_extension);
}

bool is_list_batch_temporary(std::string_view name) {
  if (name.size() != 12 || fold_case(name.substr(0, 4)) != temporary_stem || name[8] != '.') return false;
  if (!std::all_of(name.begin() + 4, name.begin() + 8, [](char c) { return c >= '0' && c <= '9'; })) return false;
  const std::string extension = fold_case(name.substr(9));
  return extension == "ASC" || extension == "ANS" || extension == "AVT" || extension == spare_extension.substr(1);
}

list_batch::disk_workers::~disk_workers() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void list_batch::disk_workers::start(job_group& group, std::size_t jobs, std::function<void(std::size_t)> job) {
  if (jobs == 0) return;
  const auto shared = std::make_shared<const std::function<void(std::size_t)>>(std::move(job));
  {
    const std::lock_guard lock(mutex_);
    group.left += jobs;
    for (std::size_t i = 0; i < jobs; ++i) queue_.push_back({&group, shared, i});
  }
  // Started as the jobs first need them: a run of a few lists starts few.
  while (threads_.size() < std::min(jobs, most_)) threads_.emplace_back(&disk_workers::work, this);
  changed_.notify_all();
}

void list_batch::disk_workers::wait(job_group& group) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&group] { return group.left == 0; });
}

void list_batch::disk_workers::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    const queued next = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    (*next.job)(next.index);
    lock.lock();
    if (--next.group->left == 0) changed_.notify_all();
  }
}

list_batch::list_batch(host_files& files, host_clock& clock, std::string directory)
    : files_(files), clock_(clock), directory_(std::move(directory)), workers_(flushing_threads) {}

list_batch::~list_batch() {
  wait_for_spares();
  for (flight& batch : in_flight_) {
    workers_.wait(batch.flushes);
    discard(batch.files, 0);
  }
  discard(pending_, 0);
  wait_for_spares();
  remove_spares();
  wait_for_spares();
  // Where a spare could not be removed, it stays there for the next run.
  if (!spare_directory_.empty()) files_.remove_directory(spare_directory_.substr(0, spare_directory_.size() - 1));
}

void list_batch::remove_spares() {
  removing_ = std::move(spares_);
  spares_.clear();
  workers_.start(removals_, removing_.size(), [this](std::size_t i) { removing_[i]->remove(); });
}

void list_batch::wait_for_spares() {
  workers_.wait(removals_);
  // Each written off on this thread.
  removing_.clear();
}

void list_batch::remove_leftovers() {
  swept_ = true;
  remove_leftovers_in(directory_);
  // The old lists' spares go to a directory of their own, so that the run changes the lists'
  // directory while they are removed rather than wait for them: freeing a file's blocks may wait
  // for the disk. Where the host makes none, they stand beside the lists.
  const std::string apart = directory_ + std::string(spare_directory_name);
  if (!files_.make_directory(apart)) return;
  spare_directory_ = apart + "\\";
  remove_leftovers_in(spare_directory_);
}

void list_batch::remove_leftovers_in(const std::string& directory) {
  const std::optional<std::vector<std::string>> names = files_.find_files(directory + std::string(temporary_stem) + "*.*");
  if (!names) return;
  // One that cannot be removed makes its slot's file fail to be created, which names that file.
  for (const std::string& name : *names)
    if (is_list_batch_temporary(name)) files_.delete_file(directory + name);
}

bool list_batch::add(std::string_view target_path, std::string_view bytes) {
  if (!swept_) remove_leftovers();
  // Spares being removed beside the lists: nothing else changes there meanwhile.
  if (spare_directory_.empty()) wait_for_spares();
  pending_file file;
  // The batch being flushed keeps its names until it is in place: the two take turns at two ranges.
  const std::size_t slot = pending_.size() + (second_range_ ? list_batch_capacity : 0);
  file.temporary_path = directory_ + list_batch_temporary_name(slot, split_directory(target_path).second);
  file.target_path = std::string(target_path);
  file.spare_path = (spare_directory_.empty() ? directory_ : spare_directory_) + list_batch_spare_name(slot);
  file.output = files_.create(file.temporary_path, create_mode::exclusive);
  if (!file.output) return false;
  if (!file.output->write(bytes)) {
    file.output->close();
    file.output.reset();
    files_.delete_file(file.temporary_path);
    return false;
  }
  pending_.push_back(std::move(file));
  return true;
}

std::vector<bool> list_batch::settle() {
  start_flush();
  return finish_flush();
}

void list_batch::start_flush() {
  if (in_flight_.size() >= 2) finish_flush();
  flight& batch = in_flight_.emplace_back();
  batch.files = std::move(pending_);
  pending_.clear();
  second_range_ = !second_range_;
  // Each flush waits for the disk; issued from many threads at once, they share its waits.
  workers_.start(batch.flushes, batch.files.size(), [files = batch.files.data()](std::size_t i) {
    files[i].flushed = files[i].output->close();
    files[i].closed = true;
  });
}

std::vector<bool> list_batch::finish_flush() {
  if (in_flight_.empty()) return {};
  flight& batch = in_flight_.front();
  workers_.wait(batch.flushes);
  wait_for_spares();
  std::vector<bool> in_place;
  for (pending_file& file : batch.files) {
    if (!file.flushed) break;
    // Under a spare name the old list's bytes stay until the spare goes: the rename frees nothing.
    std::unique_ptr<spare_name> spare = files_.make_spare_name(file.target_path, file.spare_path);
    const placement placed = place_file(files_, clock_, file.temporary_path, file.target_path);
    if (spare) spares_.push_back(std::move(spare));
    if (placed == placement::failed) break;
    file.output.reset();
    in_place.push_back(placed == placement::written_in_place);
  }
  // Renames are made as sure as the flushed bytes; where the host cannot, as sure as they were.
  if (!in_place.empty()) files_.flush_directory(directory_);
  discard(batch.files, in_place.size());
  in_flight_.pop_front();
  // The old lists are freed beside the flush of the batch after this one, and the scan.
  remove_spares();
  return in_place;
}

void list_batch::discard(std::vector<pending_file>& files, std::size_t first) {
  for (std::size_t i = first; i < files.size(); ++i) {
    if (!files[i].output) continue;
    // Closed first, so that the file can be removed on every host.
    if (!files[i].closed) files[i].output->close();
    files[i].output.reset();
    files_.delete_file(files[i].temporary_path);
  }
}
