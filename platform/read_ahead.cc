#include "platform/read_ahead.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t page_size = 4096;

class threaded_read_ahead final : public read_ahead {
 public:
  threaded_read_ahead(read_ahead_request request, const reader_settings& settings,
                      std::function<file_opener()> opener_for_reader, file_opener caller_opener)
      : request_(std::move(request)),
        settings_(settings),
        opener_for_reader_(std::move(opener_for_reader)),
        slots_(std::max<std::size_t>(settings.slots, 1)) {
    if (caller_opener) caller_.open.emplace(std::move(caller_opener));
  }

  // A host that gives no more threads, or no memory for one: the caller reads with the readers it
  // has, or alone.
  void start(int readers) {
    for (int i = 0; i < readers; ++i) {
      try {
        threads_.emplace_back([this] { read_files(); });
      } catch (const std::system_error&) {
        break;
      } catch (const std::bad_alloc&) {
        break;
      }
    }
  }

  ~threaded_read_ahead() override {
    {
      // Set under the lock, so that a reader about to sleep sees it.
      const std::lock_guard lock(mutex_);
      stop_reading_.store(true, std::memory_order_relaxed);
    }
    for_readers_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  std::optional<std::string_view> take(std::size_t index) override {
    std::unique_lock lock(mutex_);
    if (index > window_start_) {
      window_start_ = index;
      for (slot& s : slots_) {
        if (s.state == slot_state::done && s.index < index) s.state = slot_state::free;
      }
    }
    if (index >= request_.paths.size() || threads_.empty()) return std::nullopt;
    if (settings_.caller_reads_files_not_begun && next_ <= index) {
      next_ = index + 1;
      const readers_wanted wake = readers_to_wake();
      lock.unlock();
      wake_readers(wake);
      return std::nullopt;
    }
    if (const readers_wanted wake = readers_to_wake()) {
      lock.unlock();
      wake_readers(wake);
      lock.lock();
    }
    slot& s = slots_[index % slots_.size()];
    const auto ready = [&] { return s.state == slot_state::done && s.index == index; };
    // Rather than wait for a reader, the caller reads ahead itself, as a reader would, the files
    // no reader has begun: readers that keep ahead leave it none; readers that fall behind have it
    // read as much as they do, and it waits only for the last part of a file begun.
    if (settings_.caller_reads_files_not_begun) {
      while (!ready() && may_begin()) read_next(lock, caller_);
    }
    if (!ready()) {
      consumer_waiting_ = true;
      for_consumer_.wait(lock, ready);
      consumer_waiting_ = false;
    }
    if (!s.kept) return std::nullopt;
    return std::string_view(s.bytes.get(), s.size);
  }

  std::string_view take_notes(std::size_t index) override {
    const std::lock_guard lock(mutex_);
    const slot& s = slots_[index % slots_.size()];
    if (s.state != slot_state::done || s.index != index || !s.kept || !notes_wanted()) return {};
    return std::string_view(s.bytes.get() + settings_.slot_size, s.size / request_.record_size * request_.note_size);
  }

  void close_later(std::unique_ptr<input_file> file) override {
    if (!file) return;
    const std::lock_guard lock(mutex_);
    to_close_.push_back(std::move(file));
  }

  std::unique_ptr<input_file> take_companion(std::size_t index) override {
    const std::lock_guard lock(mutex_);
    slot& s = slots_[index % slots_.size()];
    if (s.state != slot_state::done || s.index != index) return nullptr;
    return std::move(s.companion);
  }

 private:
  enum class slot_state { free, reading, done };
  // A slot's room is page-aligned: a file without a sieve is read straight into it, and the host's
  // copy out of its file cache runs fastest into a page-aligned buffer.
  struct page_aligned_delete {
    void operator()(char* bytes) const { ::operator delete[](bytes, std::align_val_t(page_size)); }
  };
  struct slot {
    slot_state state = slot_state::free;
    std::size_t index = 0;
    bool kept = false;  // done, and the file's records are in `bytes`
    std::unique_ptr<char[], page_aligned_delete> bytes;
    std::size_t size = 0;
    std::unique_ptr<input_file> companion;  // opened with the file, until the caller takes it
  };
  // A piece of the file behind a page of room for the part of a record the previous piece cut,
  // the piece page-aligned, as the host's copy out of its file cache runs fastest.
  struct piece_buffer {
    explicit piece_buffer(std::size_t piece_size) : storage(2 * page_size + piece_size) {}
    char* piece() {
      const auto address = reinterpret_cast<std::uintptr_t>(storage.data()) + page_size;
      return storage.data() + (page_size - address % page_size) % page_size + page_size;
    }
    std::vector<char> storage;
  };

  // Waking a thread costs more than a small file's read: sleeping readers are woken only once a
  // quarter of the window is free for them, and then as many as there are files to begin (all
  // of them, six where eight slots keep whole files, cost the scan's thread six wakes where two
  // found work). Woken at half, they were still waking when the caller had taken what was ready,
  // and it read the next files itself. Each thread is woken once the lock is given up, so that it
  // does not wake only to wait for it.
  struct readers_wanted {
    std::size_t count = 0;
    bool all = false;  // as many files to begin as readers asleep: all of them, in one call
    explicit operator bool() const { return count > 0; }
  };
  readers_wanted readers_to_wake() const {
    if (readers_waiting_ == 0) return {};
    const std::size_t begun = std::max(next_, window_start_) - window_start_;
    if (begun + std::max<std::size_t>(slots_.size() / 4, 1) > slots_.size()) return {};
    const auto waiting = static_cast<std::size_t>(readers_waiting_);
    return {std::min(slots_.size() - begun, waiting), slots_.size() - begun >= waiting};
  }
  void wake_readers(readers_wanted wanted) {
    if (wanted.all) {
      for_readers_.notify_all();
      return;
    }
    for (std::size_t i = 0; i < wanted.count; ++i) for_readers_.notify_one();
  }

  bool notes_wanted() const { return !request_.make_sieve && request_.make_notes && request_.note_size > 0; }
  // A slot's room: the records kept, then their notes where the request asks for them.
  std::size_t slot_room() const {
    const std::size_t records = request_.record_size ? settings_.slot_size / request_.record_size : 0;
    return settings_.slot_size + (notes_wanted() ? records * request_.note_size : 0);
  }

  // Set once, as this is destroyed: readers finish no file and begin none.
  bool stopping() const { return stop_reading_.load(std::memory_order_relaxed); }

  // The next file a reader may begin: within the window, in a slot nobody is reading into.
  bool may_begin() const {
    const std::size_t next = std::max(next_, window_start_);
    return next < request_.paths.size() && next < window_start_ + slots_.size() &&
           slots_[next % slots_.size()].state != slot_state::reading;
  }

  // What one thread reads with, made as its first file needs it, so that a thread which cannot get
  // it gives up a file.
  struct reader_state {
    std::optional<file_opener> open;
    std::optional<piece_buffer> buffer;
  };

  void read_files() {
    reader_state state;
    std::unique_lock lock(mutex_);
    for (;;) {
      const auto may_go_on = [&] {
        return stopping() || may_begin() || std::max(next_, window_start_) >= request_.paths.size();
      };
      if (!may_go_on()) {
        ++readers_waiting_;
        for_readers_.wait(lock, may_go_on);
        --readers_waiting_;
      }
      if (stopping() || std::max(next_, window_start_) >= request_.paths.size()) return;
      read_next(lock, state);
    }
  }

  // Reads the next file that may be begun into its slot, the lock given up meanwhile.
  void read_next(std::unique_lock<std::mutex>& lock, reader_state& state) {
    const std::size_t index = std::max(next_, window_start_);
    next_ = index + 1;
    slot& s = slots_[index % slots_.size()];
    s.state = slot_state::reading;
    s.index = index;
    // A companion the caller did not take, and on a reader the files the caller is done with, are
    // closed here, off the lock.
    std::unique_ptr<input_file> untaken = std::move(s.companion);
    std::vector<std::unique_ptr<input_file>> done;
    if (&state != &caller_) done.swap(to_close_);
    lock.unlock();
    untaken.reset();
    done.clear();
    std::optional<std::size_t> kept;
    std::unique_ptr<input_file> companion;
    try {
      if (!state.open) state.open.emplace(opener_for_reader_());
      if (!state.buffer && request_.make_sieve) state.buffer.emplace(settings_.piece_size);
      if (!s.bytes) s.bytes.reset(new (std::align_val_t(page_size)) char[slot_room()]);
      kept = read_file(*state.open, index, state.buffer, s.bytes.get());
      if (kept && notes_wanted())
        request_.make_notes(s.bytes.get(), *kept / request_.record_size, s.bytes.get() + settings_.slot_size);
      if (request_.companion && !stopping()) {
        const std::string path = request_.companion(index);
        if (!path.empty()) companion = (*state.open)(path);
      }
    } catch (const std::bad_alloc&) {
      // No memory for the file: it is the caller's to read, as one the reader cannot open.
    }
    lock.lock();
    s.companion = std::move(companion);
    s.kept = kept.has_value();
    s.size = kept.value_or(0);
    s.state = slot_state::done;
    const bool consumer_wanted = consumer_waiting_ && index == window_start_;
    // A slot read into no longer may be the one another reader waits for.
    const bool reader_wanted = readers_waiting_ > 0 && may_begin();
    if (consumer_wanted || reader_wanted) {
      lock.unlock();
      if (consumer_wanted) for_consumer_.notify_one();
      if (reader_wanted) for_readers_.notify_one();
      lock.lock();
    }
  }

  // The bytes of the records kept of one file, now in `kept`; nothing when the file could not be
  // opened or read to its end, or its kept records would overflow the slot.
  std::optional<std::size_t> read_file(const file_opener& open, std::size_t index,
                                       std::optional<piece_buffer>& pieces, char* kept) {
    const std::size_t record_size = request_.record_size;
    if (record_size == 0 || record_size > page_size) return std::nullopt;
    const std::unique_ptr<input_file> file = open(request_.paths[index]);
    if (!file) return std::nullopt;
    if (!request_.make_sieve) return read_whole(*file, kept);
    const std::unique_ptr<record_sieve> sieve = request_.make_sieve(index);
    piece_buffer& buffer = *pieces;
    std::size_t size = 0;
    std::size_t carried = 0;
    for (;;) {
      if (stopping()) return std::nullopt;
      const std::size_t got = file->read(buffer.piece(), settings_.piece_size);
      if (file->failed()) return std::nullopt;
      const char* const start = buffer.piece() - carried;
      const std::size_t bytes = carried + got;
      std::size_t at = 0;
      for (; at + record_size <= bytes; at += record_size) {
        if (sieve) {
          at += record_size * sieve->passed_over(start + at, (bytes - at) / record_size);
          if (at + record_size > bytes) break;
          if (!sieve->keep(start + at)) continue;
        }
        if (size + record_size > settings_.slot_size) return std::nullopt;
        std::memcpy(kept + size, start + at, record_size);
        size += record_size;
      }
      if (got < settings_.piece_size) return size;
      carried = bytes - at;
      std::memmove(buffer.piece() - carried, start + at, carried);
    }
  }

  // Every record of a file, kept as the file holds them: read in one piece straight into the
  // slot, as copying each record again would cost as much as the read. Nothing when the file does
  // not fit the slot or its read failed.
  std::optional<std::size_t> read_whole(input_file& file, char* kept) {
    const std::size_t got = file.read(kept, settings_.slot_size);
    if (file.failed()) return std::nullopt;
    if (got == settings_.slot_size) {
      char beyond;
      if (file.read(&beyond, 1) != 0 || file.failed()) return std::nullopt;
    }
    return got - got % request_.record_size;
  }

  const read_ahead_request request_;
  const reader_settings settings_;
  const std::function<file_opener()> opener_for_reader_;
  std::mutex mutex_;
  std::condition_variable for_readers_, for_consumer_;
  std::vector<slot> slots_;
  std::size_t next_ = 0;          // the next file no reader has begun
  std::size_t window_start_ = 0;  // the file being taken; those before it are done with
  bool consumer_waiting_ = false;
  int readers_waiting_ = 0;
  std::atomic<bool> stop_reading_{false};
  reader_state caller_;  // what the caller reads ahead with, on its own thread
  std::vector<std::unique_ptr<input_file>> to_close_;  // for the next reader to close
  std::vector<std::thread> threads_;
};

}  // namespace

std::unique_ptr<read_ahead> start_reader_threads(read_ahead_request request, const reader_settings& settings,
                                                 std::function<file_opener()> opener_for_reader,
                                                 file_opener caller_opener) {
  auto ahead = std::make_unique<threaded_read_ahead>(std::move(request), settings, std::move(opener_for_reader),
                                                     std::move(caller_opener));
  ahead->start(std::max(settings.readers, 0));
  return ahead;
}
