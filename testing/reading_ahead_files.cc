#include "testing/reading_ahead_files.h"

namespace {

// An input file whose every operation waits for the files' lock: a reader thread's file and the
// consumer's may share their host's state.
class locked_input : public input_file {
 public:
  locked_input(std::unique_ptr<input_file> file, std::mutex& mutex) : file_(std::move(file)), mutex_(mutex) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::lock_guard lock(mutex_);
    return file_->read(buffer, size);
  }
  bool seek(std::uint64_t offset) override {
    const std::lock_guard lock(mutex_);
    return file_->seek(offset);
  }
  bool failed() const override {
    const std::lock_guard lock(mutex_);
    return file_->failed();
  }

 private:
  std::unique_ptr<input_file> file_;
  std::mutex& mutex_;
};

}  // namespace

std::unique_ptr<input_file> reading_ahead_files::open_read(std::string_view path) {
  const std::lock_guard lock(mutex_);
  std::unique_ptr<input_file> file = files_.open_read(path);
  if (!file) return nullptr;
  return std::make_unique<locked_input>(std::move(file), mutex_);
}

std::unique_ptr<output_file> reading_ahead_files::create(std::string_view path, create_mode mode) {
  const std::lock_guard lock(mutex_);
  return files_.create(path, mode);
}

std::unique_ptr<output_file> reading_ahead_files::open_append(std::string_view path) {
  const std::lock_guard lock(mutex_);
  return files_.open_append(path);
}

std::optional<std::vector<std::string>> reading_ahead_files::find_files(std::string_view pattern) {
  const std::lock_guard lock(mutex_);
  return files_.find_files(pattern);
}

bool reading_ahead_files::directory_exists(std::string_view path) {
  const std::lock_guard lock(mutex_);
  return files_.directory_exists(path);
}

bool reading_ahead_files::rename_file(std::string_view from, std::string_view to) {
  const std::lock_guard lock(mutex_);
  return files_.rename_file(from, to);
}

bool reading_ahead_files::delete_file(std::string_view path) {
  const std::lock_guard lock(mutex_);
  return files_.delete_file(path);
}

replace_outcome reading_ahead_files::replace_file(std::string_view from, std::string_view to) {
  const std::lock_guard lock(mutex_);
  return files_.replace_file(from, to);
}

bool reading_ahead_files::write_in_place(std::string_view from, std::string_view to) {
  const std::lock_guard lock(mutex_);
  return files_.write_in_place(from, to);
}

std::optional<directory_identity> reading_ahead_files::identify_directory(std::string_view path) {
  const std::lock_guard lock(mutex_);
  return files_.identify_directory(path);
}

lock_attempt reading_ahead_files::lock_file(std::string_view path) {
  const std::lock_guard lock(mutex_);
  return files_.lock_file(path);
}

std::unique_ptr<read_ahead> reading_ahead_files::start_read_ahead(read_ahead_request request) {
  ++read_aheads_started;
  return start_reader_threads(std::move(request), settings_, [this] {
    return file_opener([this](std::string_view path) { return open_read(path); });
  });
}
