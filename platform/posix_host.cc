#include "platform/posix_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <langinfo.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/line_console.h"
#include "platform/native_host.h"
#include "platform/read_ahead.h"

namespace {

// The size a directory's entries take (st_size), from which listing it takes longer than starting
// a thread to list it: about 1,200 names of the 8.3 kind on ext4.
constexpr off_t list_ahead_size = 64 * 1024;

std::optional<std::string> drive_root(char drive) {
  const std::string name = std::string("HITBO_DRIVE_") + drive;
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

bool entry_exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

std::string join(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (base.back() == '/') return base + name;
  return base + "/" + name;
}

// The host path with every component as the program spells it. Where an entry exists under that
// path, posix_files::resolve() names the same one.
std::optional<std::string> spelt_path(std::string_view path) {
  std::optional<host_path> mapped = map_dos_path(path, drive_root);
  if (!mapped) return std::nullopt;
  // As join() puts them together, in one string.
  std::string current = mapped->base;
  for (const std::string& component : mapped->components) {
    if (!current.empty() && current.back() != '/') current += '/';
    current += component;
  }
  if (current.empty()) current = ".";
  return current;
}

class posix_input : public input_file {
 public:
  // `opened_size`: the length of a regular file when it was opened; -1 for any other kind.
  posix_input(int fd, off_t opened_size) : fd_(fd), opened_size_(opened_size) {}
  ~posix_input() override { ::close(fd_); }
  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t total = 0;
    while (total < size) {
      // A regular file is read at the position kept here, so that a seek costs no system call: a
      // list's descriptions are a seek and a read each.
      const ssize_t got = opened_size_ >= 0 ? ::pread(fd_, buffer + total, size - total, position_)
                                            : ::read(fd_, buffer + total, size - total);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) failed_ = true;
      if (got <= 0) break;
      total += static_cast<std::size_t>(got);
      position_ += got;
      // A regular file read short at or past the length it had when opened has met its end:
      // asking again would only be told so, and a scan reads two thousand files to their end.
      if (total < size && opened_size_ >= 0 && position_ >= opened_size_) break;
    }
    return total;
  }
  bool seek(std::uint64_t offset) override {
    if (offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
    if (opened_size_ >= 0) {
      position_ = static_cast<off_t>(offset);
      return true;
    }
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET);
    if (at < 0) return false;
    position_ = at;
    return true;
  }
  bool failed() const override { return failed_; }
  std::optional<std::uint64_t> size() const override {
    if (opened_size_ < 0) return std::nullopt;
    return static_cast<std::uint64_t>(opened_size_);
  }

 private:
  int fd_;
  off_t opened_size_;
  off_t position_ = 0;
  bool failed_ = false;
};

class posix_output : public output_file {
 public:
  posix_output(int fd, off_t opened_size) : fd_(fd), opened_size_(opened_size) {}
  ~posix_output() override {
    stop_flushing();
    if (fd_ >= 0) ::close(fd_);
  }
  bool write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        failed_ = true;
        return false;
      }
      bytes.remove_prefix(static_cast<std::size_t>(put));
      unflushed_ += static_cast<std::size_t>(put);
    }
#ifdef __linux__
    // A large file (the history) starts on its way to the disk while it is written, and a thread
    // of its own flushes what is written so far as it goes, so that the flush at its close, and
    // the flushes of other files meanwhile, find little left to wait for.
    if (unflushed_ >= early_flush_size) {
      ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
      unflushed_ = 0;
      flush_behind();
    }
#endif
    return true;
  }
  bool close() override {
    if (fd_ < 0) return false;
    stop_flushing();
    const bool synced = ::fsync(fd_) == 0 || errno == EINVAL;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return synced && closed && !failed_ && !flush_failed_;
  }
  bool discard() override {
    if (fd_ < 0 || opened_size_ < 0) return false;
    while (::ftruncate(fd_, opened_size_) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }

 private:
  static constexpr std::size_t early_flush_size = 1024 * 1024;
  // Asks the flushing thread for one more flush, starting it with the first; without a thread
  // to be had, the flush at the close does it all.
  void flush_behind() {
    const std::lock_guard lock(flush_mutex_);
    flush_wanted_ = true;
    if (flusher_.joinable()) {
      flush_asked_.notify_one();
      return;
    }
    try {
      flusher_ = std::thread([this] {
        std::unique_lock lock(flush_mutex_);
        for (;;) {
          flush_asked_.wait(lock, [this] { return flush_wanted_ || flush_stopped_; });
          if (flush_stopped_) return;
          flush_wanted_ = false;
          lock.unlock();
          // A failure is told once, to the first flush that meets it: the close reports it.
          const bool flushed = ::fdatasync(fd_) == 0 || errno == EINVAL;
          lock.lock();
          flush_failed_ = flush_failed_ || !flushed;
        }
      });
    } catch (const std::system_error&) {
    }
  }
  void stop_flushing() {
    {
      const std::lock_guard lock(flush_mutex_);
      flush_stopped_ = true;
      flush_asked_.notify_one();
    }
    if (flusher_.joinable()) flusher_.join();
  }
  int fd_;
  off_t opened_size_;
  std::size_t unflushed_ = 0;
  bool failed_ = false;
  std::mutex flush_mutex_;
  std::condition_variable flush_asked_;
  bool flush_wanted_ = false, flush_stopped_ = false, flush_failed_ = false;
  std::thread flusher_;
};

// The host directory a path's drive letter stands for, as the environment gives it now; null for
// a path without a drive letter or a drive the host does not provide.
const char* drive_root_value(std::string_view dos_path) {
  if (dos_path.size() < 2 || dos_path[1] != ':') return nullptr;
  const char letter = fold_letter(dos_path[0]);
  if (letter < 'A' || letter > 'Z') return nullptr;
  char name[] = "HITBO_DRIVE_?";
  name[sizeof name - 2] = letter;
  return std::getenv(name);
}

}  // namespace

posix_files::~posix_files() {
  for (const open_directory& directory : directories_) {
    if (directory.fd >= 0) ::close(directory.fd);
  }
}

posix_files::open_directory* posix_files::directory_for(std::string_view dos_directory) {
  const char* root_value = drive_root_value(dos_directory);
  const std::string_view root = root_value ? root_value : "";
  for (open_directory& directory : directories_) {
    if (directory.fd >= 0 && directory.dos_directory == dos_directory && directory.drive_root == root)
      return &directory;
  }
  // O_PATH: only a place to look names up in, opened without the right to read the listing.
  const auto open_path = [](const std::optional<std::string>& host_name) {
    return host_name ? ::open(host_name->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
  };
  int fd = open_path(spelt_path(dos_directory));
  if (fd < 0) fd = open_path(resolve(dos_directory));
  if (fd < 0) return nullptr;
  open_directory& slot = directories_[next_directory_];
  next_directory_ = (next_directory_ + 1) % directories_.size();
  if (slot.fd >= 0) ::close(slot.fd);
  slot = open_directory{std::string(dos_directory), std::string(root), fd, nullptr};
  return &slot;
}

namespace {

// The names of a directory by their folded names, the first of each as the listing gives them:
// where several names fold alike, the first listed is the one a name spelt otherwise stands for.
// Nothing when it cannot be listed.
std::optional<posix_files::folded_names> folded_names_of(int directory_fd) {
  const int fd = ::openat(directory_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  DIR* listing = ::fdopendir(fd);
  if (!listing) {
    ::close(fd);
    return std::nullopt;
  }
  posix_files::folded_names names;
  while (const dirent* found = ::readdir(listing)) {
    const auto [entry, added] = names.try_emplace(fold_case(found->d_name), posix_files::listed_name{found->d_name});
    if (!added) entry->second.only = false;
  }
  ::closedir(listing);
  return names;
}

posix_files::directory_state directory_state_of(const struct stat& info) {
  return {static_cast<long long>(info.st_dev), static_cast<long long>(info.st_ino),
          static_cast<long long>(info.st_mtim.tv_sec), static_cast<long long>(info.st_mtim.tv_nsec),
          static_cast<long long>(info.st_ctim.tv_sec), static_cast<long long>(info.st_ctim.tv_nsec)};
}

std::optional<posix_files::directory_state> current_state(const std::string& directory) {
  struct stat info;
  if (::stat(directory.empty() ? "." : directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return directory_state_of(info);
}

// Writes into a listing that `name` now exists or no longer does; false where the listing cannot
// tell what the directory holds after that.
bool record_name(posix_files::folded_names& names, const std::string& name,
                 bool present) {
  if (name.empty() || name == "." || name == "..") return false;
  const std::string folded = fold_case(name);
  const auto found = names.find(folded);
  if (present) {
    if (found == names.end()) {
      names.emplace(folded, posix_files::listed_name{name});
      return true;
    }
    // Beside another name of this folding, which of the two the directory lists first is not
    // known here.
    return found->second.name == name;
  }
  if (found == names.end()) return false;
  if (found->second.name != name) return !found->second.only;
  if (!found->second.only) return false;  // which of the others comes first is not known here
  names.erase(found);
  return true;
}

}  // namespace

std::optional<posix_files::folded_listing>* posix_files::listing_slot(const std::string& directory) {
  // Taken before anything is looked up or changed there, as a listing read at the time it was
  // asked for: the host's own changes since are then written into it as they are made.
  if (listing_ahead_ && listing_ahead_->host_directory == directory) take_listing_ahead();
  for (std::optional<folded_listing>& slot : listings_) {
    if (slot && slot->host_directory == directory) return &slot;
  }
  return nullptr;
}

std::optional<posix_files::folded_listing> posix_files::read_listing(const std::string& directory) {
  const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // The state is taken before the names, so that a change made while they are read shows as a
  // change of state the next time.
  struct stat info;
  std::optional<folded_names> names;
  if (::fstat(fd, &info) == 0) names = folded_names_of(fd);
  ::close(fd);
  if (!names) return std::nullopt;
  return folded_listing{directory, directory_state_of(info), std::move(*names)};
}

posix_files::folded_listing* posix_files::current_listing(const std::string& directory) {
  std::optional<folded_listing>* slot = listing_slot(directory);
  if (slot && current_state(directory) == (*slot)->state) return &**slot;
  if (!slot) slot = &unused_listing_slot();
  slot->reset();
  std::optional<folded_listing> listing = read_listing(directory);
  if (!listing) return nullptr;
  *slot = std::move(*listing);
  return &**slot;
}

void posix_files::list_ahead(std::string_view directory) {
  if (listing_ahead_) return;
  std::optional<std::string> host_directory = resolve(directory);
  if (!host_directory || listing_slot(*host_directory)) return;
  // A small directory is listed when it is looked in: the thread cost a scan of ten areas more
  // than the listing it spared. A thousand areas' lists take 160 KB on ext4, ten areas' 4 KB.
  struct stat info;
  if (::stat(host_directory->c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_size < list_ahead_size) return;
  try {
    std::future<std::optional<folded_listing>> listing =
        std::async(std::launch::async, [path = *host_directory] { return read_listing(path); });
    listing_ahead_.emplace(listing_ahead{std::move(*host_directory), std::move(listing)});
  } catch (const std::system_error&) {
    // No thread to be had: the directory is listed when a look-up first needs it.
  } catch (const std::bad_alloc&) {
  }
}

void posix_files::take_listing_ahead() {
  std::optional<folded_listing> listing;
  try {
    listing = listing_ahead_->listing.get();
  } catch (const std::bad_alloc&) {
    // No memory for the names there: listed again when a look-up needs them.
  }
  listing_ahead_.reset();
  if (!listing) return;
  // None is kept for the directory: every look for one takes this first.
  unused_listing_slot() = std::move(*listing);
}

std::optional<posix_files::folded_listing>& posix_files::unused_listing_slot() {
  std::optional<folded_listing>& slot = listings_[next_listing_];
  next_listing_ = (next_listing_ + 1) % listings_.size();
  return slot;
}

// The entry of `directory` whose name equals `name` after folding a-z, the first listed.
std::optional<std::string> posix_files::folded_entry(const std::string& directory, const std::string& name) {
  const std::string folded = fold_case(name);
  for (int attempt = 0; attempt < 2; ++attempt) {
    folded_listing* listing = current_listing(directory);
    if (!listing) return std::nullopt;
    const auto found = listing->names.find(folded);
    if (found == listing->names.end()) return std::nullopt;
    // An entry gone although the directory's state did not show it is looked for afresh, once.
    if (entry_exists(join(directory, found->second.name))) return found->second.name;
    listing_slot(directory)->reset();
  }
  return std::nullopt;
}

// A component of `directory` under its exact name when that exists, otherwise under the name that
// matches it without regard to case, otherwise as the program spells it.
std::string posix_files::entry_name(const std::string& directory, const std::string& component) {
  if (component == "." || component == ".." || entry_exists(join(directory, component))) return component;
  if (std::optional<std::string> found = folded_entry(directory, component)) return std::move(*found);
  return component;
}

std::optional<posix_files::host_entry> posix_files::resolve_entry(std::string_view path) {
  std::optional<host_path> mapped = map_dos_path(path, drive_root);
  if (!mapped) return std::nullopt;
  host_entry entry;
  std::string current = mapped->base;
  for (const std::string& component : mapped->components) {
    std::string name = entry_name(current, component);
    entry.directory = current;
    current = join(current, name);
    entry.name = std::move(name);
  }
  if (current.empty()) current = ".";
  entry.path = std::move(current);
  return entry;
}

std::optional<posix_files::host_entry> posix_files::resolve_written(std::string_view path) {
  const auto [dos_directory, dos_name] = split_directory(path);
  if (dos_directory.empty() || dos_name.empty() || dos_name == "." || dos_name == "..") return resolve_entry(path);
  const char* root_value = drive_root_value(dos_directory);
  const std::string_view root = root_value ? root_value : "";
  for (const std::optional<written_directory>& known : written_directories_) {
    if (!known || known->dos_directory != dos_directory || known->drive_root != root) continue;
    host_entry entry{{}, known->host_directory, entry_name(known->host_directory, std::string(dos_name))};
    entry.path = join(entry.directory, entry.name);
    return entry;
  }
  std::optional<host_entry> entry = resolve_entry(path);
  if (entry && !entry->name.empty()) {
    written_directories_[next_written_directory_] =
        written_directory{std::string(dos_directory), std::string(root), entry->directory};
    next_written_directory_ = (next_written_directory_ + 1) % written_directories_.size();
  }
  return entry;
}

std::optional<std::string> posix_files::resolve(std::string_view path) {
  std::optional<host_entry> entry = resolve_entry(path);
  if (!entry) return std::nullopt;
  return std::move(entry->path);
}

void posix_files::check_listing(const host_entry& entry) {
  if (entry.name.empty()) return;
  std::optional<folded_listing>* slot = listing_slot(entry.directory);
  if (!slot) return;
  const std::optional<directory_state> now = current_state(entry.directory);
  if (now == (*slot)->state) return;
  slot->reset();
  if (now) return;
  // Gone: its paths are looked up afresh from now on.
  for (std::optional<written_directory>& known : written_directories_)
    if (known && known->host_directory == entry.directory) known.reset();
}

void posix_files::note_change(const host_entry& entry, bool present) {
  if (entry.name.empty()) return;
  std::optional<folded_listing>* slot = listing_slot(entry.directory);
  if (!slot) return;
  folded_listing& listing = **slot;
  // The directory is the one listed (same device and inode), changed by this step alone as far as
  // its state can tell: check_listing() found it unchanged just before.
  const std::optional<directory_state> now = current_state(entry.directory);
  if (!now || (*now)[0] != listing.state[0] || (*now)[1] != listing.state[1] ||
      !record_name(listing.names, entry.name, present)) {
    slot->reset();
    return;
  }
  listing.state = *now;
}

void posix_files::note_rename(const host_entry& from, const host_entry& to) {
  std::optional<folded_listing>* slot = listing_slot(to.directory);
  if (!slot || from.name.empty() || to.name.empty()) return;
  folded_listing& listing = **slot;
  const std::optional<directory_state> now = current_state(to.directory);
  if (!now || (*now)[0] != listing.state[0] || (*now)[1] != listing.state[1] ||
      !record_name(listing.names, from.name, false) || !record_name(listing.names, to.name, true)) {
    slot->reset();
    return;
  }
  listing.state = *now;
}

std::unique_ptr<output_file> posix_files::open_output(std::string_view path, int flags) {
  const std::optional<host_entry> entry = resolve_written(path);
  if (!entry) return nullptr;
  check_listing(*entry);
  const int fd = ::open(entry->path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  note_change(*entry, true);
  // Where the file stood when opened, for `discard`; unknown (-1) leaves it nothing to cut.
  struct stat info;
  return std::make_unique<posix_output>(fd, ::fstat(fd, &info) == 0 ? info.st_size : off_t{-1});
}

std::shared_ptr<const posix_files::folded_names> posix_files::names_of(const open_directory& directory) {
  const auto read = [&]() -> std::shared_ptr<const folded_names> {
    std::optional<folded_names> names = folded_names_of(directory.fd);
    return names ? std::make_shared<const folded_names>(std::move(*names)) : nullptr;
  };
  struct stat info;
  if (!shared_ || ::fstat(directory.fd, &info) != 0) return read();
  const std::array<unsigned long long, 2> key{static_cast<unsigned long long>(info.st_dev),
                                               static_cast<unsigned long long>(info.st_ino)};
  // The first to need a directory's names reads them; the others wait for them.
  const std::lock_guard lock(shared_->mutex);
  std::shared_ptr<const folded_names>& names = shared_->directories[key];
  if (!names) names = read();
  return names;
}

std::unique_ptr<input_file> posix_files::open_read(std::string_view path) {
  // A board's paths are nearly always spelt as on disk: one open then spares the look-up of each
  // component, which costs more than reading a header file when there are a thousand areas. In a
  // directory already open, the name alone is looked up in it; where that finds the file, the
  // spelt path names the same one for as long as the directory stays where it is. A name not
  // there as spelt is looked for among the directory's names without regard to case.
  const auto [dos_directory, name] = split_directory(path);
  int fd = -1;
  if (!dos_directory.empty() && !name.empty()) {
    if (open_directory* directory = directory_for(dos_directory)) {
      const std::string spelt(name);
      // Where the listing holds a single name of this folding, that is the one to open.
      const auto listed = [&]() -> const listed_name* {
        if (!directory->names) return nullptr;
        const auto found = directory->names->find(fold_case(spelt));
        return found == directory->names->end() ? nullptr : &found->second;
      };
      const listed_name* first = listed();
      const listed_name* const only = first && first->only ? first : nullptr;
      if (!only || only->name == spelt) fd = ::openat(directory->fd, spelt.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 && (only || errno == ENOENT)) {
        if (!directory->names) {
          directory->names = names_of(*directory);
          first = listed();
        }
        if (first && first->name != spelt) fd = ::openat(directory->fd, first->name.c_str(), O_RDONLY | O_CLOEXEC);
      }
    }
  } else {
    const std::optional<std::string> as_spelt = spelt_path(path);
    if (as_spelt) fd = ::open(as_spelt->c_str(), O_RDONLY | O_CLOEXEC);
  }
  // Whatever the directories held when they were listed, the path is looked up afresh.
  if (fd < 0) {
    const std::optional<std::string> host_name = resolve(path);
    if (!host_name) return nullptr;
    fd = ::open(host_name->c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) return nullptr;
  struct stat info;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<posix_input>(fd, S_ISREG(info.st_mode) ? info.st_size : off_t{-1});
}

std::unique_ptr<output_file> posix_files::create(std::string_view path, create_mode mode) {
  if (mode == create_mode::exclusive) return open_output(path, O_CREAT | O_EXCL | O_NOFOLLOW);
  return open_output(path, O_CREAT | O_TRUNC);
}

std::unique_ptr<output_file> posix_files::open_append(std::string_view path) {
  return open_output(path, O_CREAT | O_APPEND);
}

std::optional<std::vector<std::string>> posix_files::find_files(std::string_view pattern) {
  const auto [directory, wildcard] = split_directory(pattern);
  std::vector<std::string> names;
  const std::optional<std::string> host_directory = directory.empty() ? std::optional<std::string>(".") : resolve(directory);
  if (!host_directory) return std::nullopt;
  DIR* listing = ::opendir(host_directory->c_str());
  if (!listing) return std::nullopt;
  for (;;) {
    errno = 0;
    const dirent* found = ::readdir(listing);
    if (!found) break;
    const std::string_view name = found->d_name;
    if (name == "." || name == "..") continue;
    if (wildcard_match(wildcard, name)) names.emplace_back(name);
  }
  const bool listed = errno == 0;
  ::closedir(listing);
  if (!listed) return std::nullopt;
  // Sorted by their folded names, each folded once: the same comparisons as less_folded() gives,
  // so the same order, names that fold alike included, at a fifth of the cost for a thousand
  // header files (the scan cannot begin before it has them).
  std::vector<std::string> folded;
  folded.reserve(names.size());
  for (const std::string& name : names) folded.push_back(fold_case(name));
  std::vector<std::uint32_t> order(names.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return folded[a] < folded[b]; });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (const std::uint32_t i : order) sorted.push_back(std::move(names[i]));
  return sorted;
}

bool posix_files::directory_exists(std::string_view path) {
  const std::optional<std::string> host_name = resolve(path);
  struct stat info;
  return host_name && ::stat(host_name->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool posix_files::rename_file(std::string_view from, std::string_view to) {
  const std::optional<host_entry> source = resolve_written(from), target = resolve_written(to);
  if (!source || !target) return false;
  const bool one_directory = source->directory == target->directory;
  check_listing(*source);
  if (!one_directory) check_listing(*target);
  if (::rename(source->path.c_str(), target->path.c_str()) != 0) return false;
  if (one_directory) {
    note_rename(*source, *target);
  } else {
    note_change(*source, false);
    note_change(*target, true);
  }
  return true;
}

bool posix_files::delete_file(std::string_view path) {
  const std::optional<host_entry> entry = resolve_written(path);
  if (!entry) return false;
  check_listing(*entry);
  if (::unlink(entry->path.c_str()) != 0) return false;
  note_change(*entry, false);
  return true;
}

replace_outcome posix_files::replace_file(std::string_view from, std::string_view to) {
  // A file is replaced under its readers here: nothing is ever held open in its place.
  return rename_file(from, to) ? replace_outcome::replaced : replace_outcome::refused;
}

bool posix_files::write_in_place(std::string_view, std::string_view) {
  // Never asked: replace_file never reports a file held open.
  return false;
}

std::optional<directory_identity> posix_files::identify_directory(std::string_view path) {
  const std::optional<std::string> host_name = resolve(path);
  struct stat info;
  if (!host_name || ::stat(host_name->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return directory_identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

namespace {

class posix_lock : public file_lock {
 public:
  explicit posix_lock(int fd) : fd_(fd) {}
  ~posix_lock() override { ::close(fd_); }

 private:
  int fd_;
};

}  // namespace

lock_attempt posix_files::lock_file(std::string_view path) {
  const std::optional<host_entry> entry = resolve_entry(path);
  if (!entry) return {};
  check_listing(*entry);
  // Read-only is enough to lock; never through a link, never a device or a pipe.
  const int fd = ::open(entry->path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return {};
  note_change(*entry, true);
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return {};
  }
  int locked;
  while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (locked == 0) return {lock_attempt::outcome::held, std::make_unique<posix_lock>(fd)};
  const bool busy = errno == EWOULDBLOCK;
  ::close(fd);
  return {busy ? lock_attempt::outcome::busy : lock_attempt::outcome::failed, nullptr};
}

class posix_spare_name : public spare_name {
 public:
  posix_spare_name(posix_files& files, posix_files::host_entry entry) : files_(files), entry_(std::move(entry)) {}
  ~posix_spare_name() override {
    if (!removed_) remove();
    if (removed_) files_.note_change(entry_, false);
  }
  bool remove() override {
    removed_ = ::unlink(entry_.path.c_str()) == 0 || errno == ENOENT;
    return removed_;
  }

 private:
  posix_files& files_;
  const posix_files::host_entry entry_;
  bool removed_ = false;
};

std::unique_ptr<spare_name> posix_files::make_spare_name(std::string_view path, std::string_view spare_path) {
  const std::optional<host_entry> file = resolve_written(path), spare = resolve_written(spare_path);
  if (!file || !spare) return nullptr;
  check_listing(*spare);
  if (::link(file->path.c_str(), spare->path.c_str()) != 0) return nullptr;
  note_change(*spare, true);
  return std::make_unique<posix_spare_name>(*this, *spare);
}

bool posix_files::make_directory(std::string_view path) {
  const std::optional<host_entry> entry = resolve_written(path);
  if (!entry || entry->name.empty()) return false;
  check_listing(*entry);
  if (::mkdir(entry->path.c_str(), 0777) == 0) {
    note_change(*entry, true);
    return true;
  }
  // One made before is taken as it is; a link to a directory is not one.
  struct stat info;
  return errno == EEXIST && ::lstat(entry->path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool posix_files::remove_directory(std::string_view path) {
  const std::optional<host_entry> entry = resolve_written(path);
  if (!entry || entry->name.empty()) return false;
  check_listing(*entry);
  if (::rmdir(entry->path.c_str()) != 0) return false;
  note_change(*entry, false);
  return true;
}

bool posix_files::flush_directory(std::string_view directory) {
  const std::optional<std::string> host_name = resolve(directory);
  if (!host_name) return false;
  const int fd = ::open(host_name->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Some file systems cannot flush a directory and say so; their renames are as sure as they get.
  const bool flushed = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return flushed;
}

namespace {

// Below this many files the threads cost more than they spare.
constexpr std::size_t read_ahead_file_minimum = 32;
// More readers than this gain nothing: the one consumer, offering the records and reading the
// descriptions of those taken, is then what the scan waits for. With four, at 1,000 areas of
// 1,000 files, the scan still waited for them about half its time.
constexpr int reader_limit = 6;

}  // namespace

int usable_processors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 1;
  return std::max(CPU_COUNT(&allowed), 1);
}

std::unique_ptr<read_ahead> posix_files::start_read_ahead(read_ahead_request request) {
  // One reader fewer than the processors, the scan having one to itself, where it reads ahead as a
  // reader would rather than wait for one. On two processors, two readers all the same: with one,
  // the run's processor time was 1.2 to 1.3 times its wall time, with two 1.4 to 1.6. On one
  // processor the scan reads alone.
  const int processors = usable_processors();
  const int readers = std::min(std::max(processors - 1, 2), reader_limit);
  if (processors < 2 || request.paths.size() < read_ahead_file_minimum) return nullptr;
  reader_settings settings;
  settings.readers = readers;
  // Where a sieve keeps few records, a wide window costs little memory and lets readers that
  // were woken late catch up before the scan waits; where most records are kept, each slot held
  // is nearly a whole file (sixteen of them took 1.2 MB more for the uploaders' tally, and the
  // run was no faster).
  settings.slots = request.make_sieve && request.sieve_drops_most ? 16 : 8;
  // Each reader opens files through a host of its own, whose directories it alone keeps open; the
  // directories' names, once read, they share. The scan reads ahead through its own files.
  auto names = std::make_shared<shared_names>();
  return start_reader_threads(
      std::move(request), settings,
      [names] {
        auto files = std::make_shared<posix_files>(names);
        return file_opener([files](std::string_view path) { return files->open_read(path); });
      },
      [this](std::string_view path) { return open_read(path); });
}

struct posix_console::state {
  bool terminal = false;
  bool utf8 = false;
  std::string pending;
  line_console lines;
  bool raw_keyboard = false;
  termios saved{};
};

posix_console::posix_console() : state_(std::make_unique<state>()) {
  state_->terminal = ::isatty(STDOUT_FILENO) == 1;
  std::setlocale(LC_CTYPE, "");
  const char* codeset = ::nl_langinfo(CODESET);
  state_->utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

posix_console::~posix_console() {
  if (state_->terminal) {
    state_->pending += "\x1b[0m";
  } else {
    state_->pending += state_->lines.finish();
  }
  flush();
  if (state_->raw_keyboard) ::tcsetattr(STDIN_FILENO, TCSANOW, &state_->saved);
}

void posix_console::flush() {
  std::string_view rest = state_->pending;
  while (!rest.empty()) {
    const ssize_t put = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
  state_->pending.clear();
}

void posix_console::clear_window() {
  if (state_->terminal) state_->pending += "\x1b[H\x1b[2J";
  if (!direct_video_) flush();
}

int posix_console::rows() {
  winsize size{};
  if (state_->terminal && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
  return 25;
}

void posix_console::set_color(int color) {
  if (!state_->terminal) return;
  // Bits 0 to 2 of a PC colour are blue, green and red; SGR numbers them the other way round.
  const int rgb = color & 7;
  const int sgr = ((rgb & 1) << 2) | (rgb & 2) | ((rgb & 4) >> 2);
  state_->pending += "\x1b[" + std::to_string(((color & 8) ? 90 : 30) + sgr) + "m";
}

void posix_console::write(std::string_view text) {
  // Without a terminal, only the rows that line feeds finish are passed on.
  const std::string finished = state_->terminal ? std::string() : state_->lines.write(text);
  const std::string_view bytes = state_->terminal ? text : std::string_view(finished);
  // Only a terminal has a bell to sound; a pipe gets BEL's glyph.
  append_console_text(state_->pending, bytes, state_->terminal, state_->utf8);
  if (!direct_video_ || state_->pending.find('\n') != std::string::npos) flush();
}

void posix_console::clear_to_end_of_row() {
  if (state_->terminal) {
    state_->pending += "\x1b[K";
  } else {
    state_->lines.clear_to_end_of_row();
  }
  if (!direct_video_) flush();
}

bool posix_console::can_wait_for_key() { return ::isatty(STDIN_FILENO) == 1 && state_->terminal; }

bool posix_console::key_waiting() {
  flush();
  if (!state_->raw_keyboard && ::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &state_->saved) == 0) {
    termios raw = state_->saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    state_->raw_keyboard = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  // The host itself waits a little here, so a polling loop does not keep a processor busy.
  pollfd keyboard{STDIN_FILENO, POLLIN, 0};
  return ::poll(&keyboard, 1, 50) > 0;
}

int posix_console::read_key() {
  unsigned char key = 0;
  while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  if (state_->raw_keyboard) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &state_->saved);
    state_->raw_keyboard = false;
  }
  return key;
}

void posix_console::write_standard_output(std::string_view bytes) {
  flush();
  state_->pending = bytes;
  flush();
}

bool posix_console::standard_output_is_terminal() { return state_->terminal; }

date_time posix_clock::now() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  return date_time{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

void posix_clock::wait_seconds(int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }

void posix_clock::wait_milliseconds(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::optional<std::string> posix_environment::get(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

void posix_environment::desqview_time_release() { ::sched_yield(); }
void posix_environment::windows_time_release() { ::sched_yield(); }

int posix_environment::usable_processors() { return ::usable_processors(); }

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}
