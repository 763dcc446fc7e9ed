#include "bulletin/list_batch.h"

#include <algorithm>

#include "common/text_format.h"
#include "platform/dos_path.h"
#include "platform/temporary_file.h"

namespace {

constexpr std::string_view temporary_stem = "$HB$";
// Flushes issued at once: enough for the disk to take them together, few enough to stay cheap.
constexpr std::size_t flushing_threads = 4;

}  // namespace

std::string list_batch_temporary_name(std::size_t slot, std::string_view list_name) {
  const std::size_t dot = list_name.rfind('.');
  return std::string(temporary_stem) + format_text("%04u", static_cast<unsigned>(slot % 10000)) +
         std::string(dot == std::string_view::npos ? std::string_view() : list_name.substr(dot));
}

bool is_list_batch_temporary(std::string_view name) {
  if (name.size() != 12 || fold_case(name.substr(0, 4)) != temporary_stem || name[8] != '.') return false;
  if (!std::all_of(name.begin() + 4, name.begin() + 8, [](char c) { return c >= '0' && c <= '9'; })) return false;
  const std::string extension = fold_case(name.substr(9));
  return extension == "ASC" || extension == "ANS" || extension == "AVT";
}

list_batch::list_batch(host_files& files, host_clock& clock, std::string directory)
    : files_(files), clock_(clock), directory_(std::move(directory)) {}

list_batch::~list_batch() {
  for (std::thread& thread : flushers_) thread.join();
  discard(flushing_, 0);
  discard(pending_, 0);
}

void list_batch::remove_leftovers() {
  swept_ = true;
  const std::optional<std::vector<std::string>> names = files_.find_files(directory_ + std::string(temporary_stem) + "*.*");
  if (!names) return;
  // One that cannot be removed makes its slot's file fail to be created, which names that file.
  for (const std::string& name : *names)
    if (is_list_batch_temporary(name)) files_.delete_file(directory_ + name);
}

bool list_batch::add(std::string_view target_path, std::string_view bytes) {
  if (!swept_) remove_leftovers();
  pending_file file;
  // The batch being flushed keeps its names until it is in place: the two take turns at two ranges.
  const std::size_t slot = pending_.size() + (second_range_ ? list_batch_capacity : 0);
  file.temporary_path = directory_ + list_batch_temporary_name(slot, split_directory(target_path).second);
  file.target_path = std::string(target_path);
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
  if (!flushing_.empty() || !flushers_.empty()) finish_flush();
  flushing_ = std::move(pending_);
  pending_.clear();
  second_range_ = !second_range_;
  // Each flush waits for the disk; issued from a few threads at once, they share its waits.
  const std::size_t threads = std::min(flushing_threads, flushing_.size());
  for (std::size_t t = 0; t < threads; ++t) {
    flushers_.emplace_back([this, t, threads] {
      for (std::size_t i = t; i < flushing_.size(); i += threads) {
        flushing_[i].flushed = flushing_[i].output->close();
        flushing_[i].closed = true;
      }
    });
  }
}

std::vector<bool> list_batch::finish_flush() {
  for (std::thread& thread : flushers_) thread.join();
  flushers_.clear();
  std::vector<bool> in_place;
  for (pending_file& file : flushing_) {
    if (!file.flushed) break;
    const placement placed = place_file(files_, clock_, file.temporary_path, file.target_path);
    if (placed == placement::failed) break;
    file.output.reset();
    in_place.push_back(placed == placement::written_in_place);
  }
  // Renames are made as sure as the flushed bytes; where the host cannot, as sure as they were.
  if (!in_place.empty()) files_.flush_directory(directory_);
  discard(flushing_, in_place.size());
  flushing_.clear();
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
