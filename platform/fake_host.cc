#include "platform/fake_host.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "platform/dos_path.h"

namespace {

std::string folded_key(std::string_view path) {
  std::string key;
  for (const char c : path) {
    const char d = (c == '/') ? '\\' : fold_letter(c);
    if (d == '\\' && !key.empty() && key.back() == '\\') continue;
    key += d;
  }
  while (!key.empty() && key.back() == '\\') key.pop_back();
  return key;
}

std::string parent_key(const std::string& key) {
  const std::size_t cut = key.find_last_of('\\');
  return cut == std::string::npos ? std::string{} : key.substr(0, cut);
}

class fake_input : public input_file {
 public:
  fake_input(std::string bytes, std::optional<std::size_t> fail_after, bool seek_fails)
      : bytes_(std::move(bytes)), fail_after_(fail_after), seek_fails_(seek_fails) {}
  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t limit = bytes_.size();
    if (fail_after_) limit = std::min(limit, *fail_after_);
    const std::size_t start = std::min<std::size_t>(position_, limit);
    const std::size_t count = std::min(size, limit - start);
    std::copy_n(bytes_.data() + start, count, buffer);
    position_ += count;
    if (count < size && fail_after_ && *fail_after_ < bytes_.size()) failed_ = true;
    return count;
  }
  bool seek(std::uint64_t offset) override {
    if (seek_fails_) return false;
    position_ = offset;
    return true;
  }
  bool failed() const override { return failed_; }
  std::optional<std::uint64_t> size() const override { return bytes_.size(); }

 private:
  std::string bytes_;
  std::uint64_t position_ = 0;
  std::optional<std::size_t> fail_after_;
  bool seek_fails_;
  bool failed_ = false;
};

class fake_output : public output_file {
 public:
  fake_output(std::shared_ptr<std::string> bytes, std::optional<std::size_t> fail_after, bool close_fails)
      : bytes_(std::move(bytes)), fail_after_(fail_after), close_fails_(close_fails), opened_size_(bytes_->size()) {}
  bool write(std::string_view data) override {
    if (closed_) return false;
    if (fail_after_ && written_ + data.size() > *fail_after_) {
      const std::size_t room = *fail_after_ > written_ ? *fail_after_ - written_ : 0;
      bytes_->append(data.substr(0, room));
      written_ += room;
      failed_ = true;
      return false;
    }
    bytes_->append(data);
    written_ += data.size();
    return true;
  }
  bool close() override {
    closed_ = true;
    return !close_fails_ && !failed_;
  }
  bool discard() override {
    if (closed_) return false;
    if (bytes_->size() > opened_size_) bytes_->resize(opened_size_);
    return true;
  }

 private:
  std::shared_ptr<std::string> bytes_;
  std::optional<std::size_t> fail_after_;
  bool close_fails_;
  std::size_t opened_size_;
  std::size_t written_ = 0;
  bool failed_ = false, closed_ = false;
};

}  // namespace

void fake_files::add_file(std::string_view path, std::string bytes) {
  const std::string key = folded_key(path);
  files_[key] = entry{std::string(path), std::make_shared<std::string>(std::move(bytes))};
  const auto [directory, name] = split_directory(path);
  if (!directory.empty()) add_directory(directory);
}

void fake_files::add_directory(std::string_view path) {
  std::string key = folded_key(path);
  std::string spelt(path);
  while (!spelt.empty() && (spelt.back() == '\\' || spelt.back() == '/')) spelt.pop_back();
  while (!key.empty() && !directories_.count(key)) {
    directories_[key] = spelt;
    identities_.try_emplace(key, identities_.size() + 1);
    key = parent_key(key);
    const auto [directory, name] = split_directory(spelt);
    spelt = std::string(directory);
    while (!spelt.empty() && (spelt.back() == '\\' || spelt.back() == '/')) spelt.pop_back();
  }
}

bool fake_files::exists(std::string_view path) const { return files_.count(folded_key(path)) != 0; }

const std::string& fake_files::contents(std::string_view path) const {
  const auto found = files_.find(folded_key(path));
  if (found == files_.end()) throw std::out_of_range("no file " + std::string(path));
  return *found->second.bytes;
}

void fake_files::remove(std::string_view path) { files_.erase(folded_key(path)); }

std::vector<std::string> fake_files::paths() const {
  std::vector<std::string> all;
  for (const auto& [key, file] : files_) all.push_back(file.path);
  return all;
}

void fake_files::fail_on(file_operation op, std::string_view path, std::size_t after_bytes) {
  failures_[{op, path == "*" ? std::string("*") : folded_key(path)}] = after_bytes;
}

std::optional<std::size_t> fake_files::failure(file_operation op, std::string_view path) const {
  auto found = failures_.find({op, folded_key(path)});
  if (found == failures_.end()) found = failures_.find({op, "*"});
  if (found == failures_.end()) return std::nullopt;
  return found->second;
}

std::unique_ptr<input_file> fake_files::open_read(std::string_view path) {
  journal.push_back("open " + std::string(path));
  const auto found = files_.find(folded_key(path));
  if (found == files_.end() || failure(file_operation::open, path)) return nullptr;
  return std::make_unique<fake_input>(*found->second.bytes, failure(file_operation::read, path),
                                      failure(file_operation::seek, path).has_value());
}

std::unique_ptr<output_file> fake_files::create(std::string_view path, create_mode mode) {
  journal.push_back((mode == create_mode::exclusive ? "create-new " : "create ") + std::string(path));
  const std::string key = folded_key(path);
  const auto [directory, name] = split_directory(path);
  if (failure(file_operation::create, path) || directories_.count(key) ||
      (!directory.empty() && !directory_exists(directory)) ||
      (mode == create_mode::exclusive && files_.count(key)))
    return nullptr;
  auto bytes = std::make_shared<std::string>();
  const auto found = files_.find(key);
  files_[key] = entry{found == files_.end() ? std::string(path) : found->second.path, bytes};
  return std::make_unique<fake_output>(bytes, failure(file_operation::write, path),
                                       failure(file_operation::close, path).has_value());
}

std::unique_ptr<output_file> fake_files::open_append(std::string_view path) {
  journal.push_back("append " + std::string(path));
  const std::string key = folded_key(path);
  const auto [directory, name] = split_directory(path);
  if (failure(file_operation::open, path) || directories_.count(key) ||
      (!directory.empty() && !directory_exists(directory)))
    return nullptr;
  auto found = files_.find(key);
  if (found == files_.end())
    found = files_.emplace(key, entry{std::string(path), std::make_shared<std::string>()}).first;
  return std::make_unique<fake_output>(found->second.bytes, failure(file_operation::write, path),
                                       failure(file_operation::close, path).has_value());
}

std::optional<std::vector<std::string>> fake_files::find_files(std::string_view pattern) {
  journal.push_back("find " + std::string(pattern));
  const auto [directory, wildcard] = split_directory(pattern);
  if (failure(file_operation::find, directory)) return std::nullopt;
  const std::string parent = folded_key(directory);
  std::vector<std::string> names;
  // Captured as its own copy: older compilers cannot capture a structured binding.
  const auto consider = [&, wildcard = wildcard](const std::string& key, const std::string& spelt) {
    if (parent_key(key) != parent) return;
    const std::string_view name = split_directory(spelt).second;
    if (wildcard_match(wildcard, name)) names.emplace_back(name);
  };
  for (const auto& [key, file] : files_) consider(key, file.path);
  for (const auto& [key, spelt] : directories_) consider(key, spelt);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return less_folded(a, b); });
  return names;
}

bool fake_files::make_directory(std::string_view path) {
  journal.push_back("mkdir " + std::string(path));
  const std::string key = folded_key(path);
  if (key.empty() || failure(file_operation::directory, path) || files_.count(key) ||
      !directory_exists(split_directory(path).first))
    return false;
  add_directory(path);
  return true;
}

bool fake_files::remove_directory(std::string_view path) {
  journal.push_back("rmdir " + std::string(path));
  const std::string key = folded_key(path);
  if (key.empty() || failure(file_operation::directory, path) || !directories_.count(key)) return false;
  const auto inside = [&key](const std::string& other) { return parent_key(other) == key; };
  for (const auto& [other, file] : files_)
    if (inside(other)) return false;
  for (const auto& [other, spelt] : directories_)
    if (inside(other)) return false;
  directories_.erase(key);
  return true;
}

bool fake_files::directory_exists(std::string_view path) {
  const std::string key = folded_key(path);
  return key.empty() || directories_.count(key) != 0;
}

bool fake_files::rename_file(std::string_view from, std::string_view to) {
  journal.push_back("rename " + std::string(from) + " " + std::string(to));
  const auto found = files_.find(folded_key(from));
  // A file cannot take a directory's place, as on a disk.
  if (found == files_.end() || failure(file_operation::rename, from) || failure(file_operation::rename, to) ||
      directories_.count(folded_key(to)))
    return false;
  entry moved = found->second;
  files_.erase(found);
  const auto old = files_.find(folded_key(to));
  moved.path = old == files_.end() ? std::string(to) : old->second.path;
  files_[folded_key(to)] = moved;
  return true;
}

bool fake_files::delete_file(std::string_view path) {
  journal.push_back("delete " + std::string(path));
  if (failure(file_operation::remove, path)) return false;
  return files_.erase(folded_key(path)) != 0;
}

namespace {

class fake_spare_name : public spare_name {
 public:
  fake_spare_name(fake_files& files, std::string path, bool removal_fails)
      : files_(files), path_(std::move(path)), removal_fails_(removal_fails) {}
  ~fake_spare_name() override {
    if (removed_) files_.delete_file(path_);
  }
  bool remove() override {
    removed_ = !removal_fails_;
    return removed_;
  }

 private:
  fake_files& files_;
  const std::string path_;
  const bool removal_fails_;
  bool removed_ = false;
};

}  // namespace

std::unique_ptr<spare_name> fake_files::make_spare_name(std::string_view path, std::string_view spare_path) {
  journal.push_back("spare " + std::string(path) + " " + std::string(spare_path));
  const auto found = files_.find(folded_key(path));
  if (found == files_.end() || files_.count(folded_key(spare_path)) || failure(file_operation::spare, path)) return nullptr;
  files_[folded_key(spare_path)] = entry{std::string(spare_path), found->second.bytes};
  return std::make_unique<fake_spare_name>(*this, std::string(spare_path), failure(file_operation::spare, spare_path).has_value());
}

void fake_files::hold_lock(std::string_view path, int tries) { held_by_others_[folded_key(path)] = tries; }

void fake_files::hold_open(std::string_view path, int tries) { held_open_[folded_key(path)] = tries; }

std::vector<std::string> fake_files::held_locks() const {
  std::vector<std::string> paths;
  for (const auto& [key, spelt] : *own_locks_) paths.push_back(spelt);
  return paths;
}

namespace {

// One of the tries a holder refuses: true while it still holds, counting the try.
bool still_held(std::map<std::string, int>& holders, const std::string& key) {
  const auto found = holders.find(key);
  if (found == holders.end() || found->second == 0) return false;
  if (found->second > 0) --found->second;
  return true;
}

class fake_lock : public file_lock {
 public:
  fake_lock(std::shared_ptr<std::map<std::string, std::string>> held, std::string key)
      : held_(std::move(held)), key_(std::move(key)) {}
  ~fake_lock() override { held_->erase(key_); }

 private:
  std::shared_ptr<std::map<std::string, std::string>> held_;
  std::string key_;
};

}  // namespace

replace_outcome fake_files::replace_file(std::string_view from, std::string_view to) {
  if (exists(from) && still_held(held_open_, folded_key(to))) {
    journal.push_back("held " + std::string(to));
    return replace_outcome::held_open;
  }
  return rename_file(from, to) ? replace_outcome::replaced : replace_outcome::refused;
}

bool fake_files::write_in_place(std::string_view from, std::string_view to) {
  journal.push_back("in place " + std::string(from) + " " + std::string(to));
  const auto source = files_.find(folded_key(from));
  const auto target = files_.find(folded_key(to));
  if (source == files_.end() || target == files_.end() || failure(file_operation::in_place, to)) return false;
  // Into the file the holder has open: the same bytes behind the same entry.
  *target->second.bytes = *source->second.bytes;
  return true;
}

std::optional<directory_identity> fake_files::identify_directory(std::string_view path) {
  if (!directory_exists(path)) return std::nullopt;
  const auto [found, added] = identities_.try_emplace(folded_key(path), identities_.size() + 1);
  return directory_identity{0, found->second};
}

lock_attempt fake_files::lock_file(std::string_view path) {
  journal.push_back("lock " + std::string(path));
  const std::string key = folded_key(path);
  const auto [directory, name] = split_directory(path);
  if (failure(file_operation::lock, path) || directories_.count(key) || !directory_exists(directory)) return {};
  if (still_held(held_by_others_, key) || own_locks_->count(key)) return {lock_attempt::outcome::busy, nullptr};
  if (!files_.count(key)) files_[key] = entry{std::string(path), std::make_shared<std::string>()};
  (*own_locks_)[key] = std::string(path);
  return {lock_attempt::outcome::held, std::make_unique<fake_lock>(own_locks_, key)};
}

std::string fake_console::plain_text() { return plain_ + lines_.finish(); }

void fake_console::clear_window() { transcript += "{cls}"; }

void fake_console::set_color(int color) { transcript += "{" + std::to_string(color) + "}"; }

void fake_console::write(std::string_view text) {
  transcript += text;
  plain_ += lines_.write(text);
}

void fake_console::clear_to_end_of_row() {
  transcript += "{clr}";
  lines_.clear_to_end_of_row();
}

bool fake_console::key_waiting() {
  ++polls;
  if (waiting_polls_ < polls_before_key) {
    ++waiting_polls_;
    return false;
  }
  return true;
}

int fake_console::read_key() {
  waiting_polls_ = 0;
  ++keys_read;
  if (keys.empty()) return '\r';
  const int key = keys.front();
  keys.pop_front();
  return key;
}

std::optional<std::string> fake_environment::get(std::string_view name) {
  const auto found = variables.find(name);
  if (found == variables.end()) return std::nullopt;
  return found->second;
}
