#pragma once
// What a run may use of the machine it runs on. Paths are the program's own texts
// ("C:\RA\FILES.RA"); each host maps them onto its files.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A file opened for reading. Positions count raw bytes from the start of the file.
struct input_file {
  virtual ~input_file() = default;
  // Reads up to `size` bytes at the current position and returns how many it read: fewer only at
  // the end of the file or when the read failed, which `failed` then tells.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  // Moves to `offset`; false when the host refuses.
  virtual bool seek(std::uint64_t offset) = 0;
  // True once a read has failed (as opposed to meeting the end of the file).
  virtual bool failed() const = 0;
  // The file's length when it was opened, where the host knows it.
  virtual std::optional<std::uint64_t> size() const { return std::nullopt; }
};

// A file opened for writing. Nothing written is known to be on disk until `close` says so.
struct output_file {
  virtual ~output_file() = default;
  // Writes every byte or reports failure.
  virtual bool write(std::string_view bytes) = 0;
  // Flushes and closes; false when anything written did not reach the file.
  virtual bool close() = 0;
  // Before `close`: cuts the file back to what it held when it was opened, so that writes that
  // failed halfway leave no trace; false when the host cannot.
  virtual bool discard() = 0;
};

// What a directory is, however a path spells it: its device and inode on POSIX, its volume serial
// number and file index on Windows.
struct directory_identity {
  std::uint64_t volume = 0, file = 0;
  auto operator<=>(const directory_identity&) const = default;
};

// A lock on a file, held until it is destroyed or the process ends, however it ends.
struct file_lock {
  virtual ~file_lock() = default;
};

struct lock_attempt {
  enum class outcome { held, busy, failed };
  outcome result = outcome::failed;  // busy: another lock holds the file, another process's or another open's
  std::unique_ptr<file_lock> lock;   // with `held`
};

enum class replace_outcome {
  replaced,
  held_open,  // refused only because another program holds the destination open, which may pass
  refused,
};

enum class create_mode {
  replace,    // create, or empty an existing file
  exclusive,  // create a new file; fails when anything (a file, a link) has that name already
};

// Decides, on a reader thread, which records of one file read ahead are to be kept. Asked of each
// whole record of its file in order, from one thread.
struct record_sieve {
  virtual ~record_sieve() = default;
  virtual bool keep(const char* record) = 0;
  // How many of the `count` whole records from `records` on it drops without being asked of each
  // (most of them, by their count alone): the first it may keep is at that index.
  virtual std::size_t passed_over(const char* /*records*/, std::size_t /*count*/) { return 0; }
};

// Files to read ahead, in the order they will be taken, each a run of records of one size.
struct read_ahead_request {
  std::vector<std::string> paths;
  std::size_t record_size = 0;
  // The sieve for the file at an index, made on a reader thread as it begins that file; null
  // keeps every record. Called on several threads at once.
  std::function<std::unique_ptr<record_sieve>(std::size_t index)> make_sieve;
  // True where the sieve drops most records, so that what a file keeps takes little room and the
  // host may hold more files ahead; false where it keeps most of them (every downloaded file for
  // the uploaders' tally).
  bool sieve_drops_most = false;
  // Beside the file at an index, another the caller will read from its own thread (an area's
  // description file), opened ahead by the thread that reads the file; empty, or no function, for
  // none. Called on several threads at once.
  std::function<std::string(std::size_t index)> companion;
  // For files read without a sieve: `note_size` bytes made of each record by `make_notes` on the
  // thread that read the file, beside the records (`count` records at `records`, the notes at
  // `notes`), so that a caller which looks at a few bytes of every record finds them together.
  // 0, or no function, for none. Called on several threads at once.
  std::size_t note_size = 0;
  std::function<void(const char* records, std::size_t count, char* notes)> make_notes;
};

// Files being read ahead on other threads. Destroying it stops every reader and waits for it.
struct read_ahead {
  virtual ~read_ahead() = default;
  // The records kept of the file at `index` (indices taken in rising order), reading files no
  // reader has begun ahead itself or else waiting asleep; the bytes stay valid until the next
  // call. Nothing when no reader had begun the file, or it could not be opened or read whole, or
  // its records did not fit the room for one file: the caller then reads it itself, just as when
  // there is no reading ahead. A short tail of no whole record is dropped.
  virtual std::optional<std::string_view> take(std::size_t index) = 0;
  // The notes of the records of the file just taken, one for each in their order, valid as long
  // as its records; empty where the request asked for none or the file was not taken.
  virtual std::string_view take_notes(std::size_t /*index*/) { return {}; }
  // The companion of the file just taken, opened by a reader: null when none was opened, which
  // the caller then opens itself, just as when there is no reading ahead.
  virtual std::unique_ptr<input_file> take_companion(std::size_t index) = 0;
  // A file the caller is done with, for a reader to close, as closing costs a system call that
  // the caller's thread need not wait for; closed at the latest when this is destroyed.
  virtual void close_later(std::unique_ptr<input_file> file) = 0;
};

// A second name of a file, which keeps the file's bytes on the disk after the first name is given
// to another file, until this one is removed.
struct spare_name {
  // Removes the name if remove() did not: on the host's own thread.
  virtual ~spare_name() = default;
  // Removes the name, on any thread, beside whatever the host's own thread does meanwhile in other
  // directories; false when it could not be removed, which destroying it then tries once more.
  virtual bool remove() = 0;
};

struct host_files {
  virtual ~host_files() = default;
  // Opens an existing file for reading, sharing it with the board; null when it cannot be opened.
  virtual std::unique_ptr<input_file> open_read(std::string_view path) = 0;
  virtual std::unique_ptr<output_file> create(std::string_view path, create_mode mode) = 0;
  // Opens for appending, creating the file when it is missing.
  virtual std::unique_ptr<output_file> open_append(std::string_view path) = 0;
  // The names (without directory) of the entries that match a pattern such as "C:\RA\HDR\*.HDR",
  // directories included, in ascending order of their names with a-z folded to A-Z; nothing when
  // the directory cannot be listed (a directory without a match gives an empty list).
  virtual std::optional<std::vector<std::string>> find_files(std::string_view pattern) = 0;
  virtual bool directory_exists(std::string_view path) = 0;
  // Puts `from` in the place of `to` in one step, replacing what stood there.
  virtual bool rename_file(std::string_view from, std::string_view to) = 0;
  // The same, telling a destination another program holds open (a node showing a bulletin, on a
  // host that does not replace a file under its readers) from a refusal that lasts.
  virtual replace_outcome replace_file(std::string_view from, std::string_view to) = 0;
  // Writes the bytes of the file `from` into the existing file `to`, through the sharing of the
  // programs that hold it open: from its start, cut to the new length, flushed. False when it
  // cannot, `to` then holding its old bytes as far as they could be written back.
  virtual bool write_in_place(std::string_view from, std::string_view to) = 0;
  // Nothing when the path names no directory the host can tell.
  virtual std::optional<directory_identity> identify_directory(std::string_view path) = 0;
  // Opens the file, creating it when missing, and locks it exclusively without waiting.
  virtual lock_attempt lock_file(std::string_view path) = 0;
  virtual bool delete_file(std::string_view path) = 0;
  // Makes the entries created, renamed and removed in a directory as sure to survive a power cut
  // as the files' own flushed bytes; false when the host cannot. Hosts whose renames need no such
  // step answer true.
  virtual bool flush_directory(std::string_view /*directory*/) { return true; }
  // Makes the directory `path` in an existing one; true when a directory stands there afterwards,
  // one an earlier run made included, and never through a link. False where the host makes none.
  virtual bool make_directory(std::string_view /*path*/) { return false; }
  // Removes the empty directory `path`; false when it cannot.
  virtual bool remove_directory(std::string_view /*path*/) { return false; }
  // A spare name, `spare_path`, for the existing file `path`, in the same directory or one made in
  // it (make_directory), so that replacing `path` frees nothing: on a file system that waits for
  // the disk as it frees a file's blocks, the replacing rename then waits for nothing, and the old
  // bytes are freed when the spare is removed, on another thread. Null where the host offers none,
  // `path` does not exist, or the name cannot be made; the caller then replaces the file as it
  // stands.
  virtual std::unique_ptr<spare_name> make_spare_name(std::string_view /*path*/, std::string_view /*spare_path*/) {
    return nullptr;
  }
  // Reads the names of `directory` beside what the caller does meanwhile, for the first look-up
  // there that needs them; nothing on a host that needs no listing to find a name.
  virtual void list_ahead(std::string_view /*directory*/) {}
  // Begins reading the files of a request ahead on other threads; nothing when this host does not
  // read ahead, or the request is too small to gain by it.
  virtual std::unique_ptr<read_ahead> start_read_ahead(read_ahead_request) { return nullptr; }
};

// Tells a file that is missing from one that is there but cannot be opened: true only when the
// directory can be listed and holds nothing under the name of `path`, a directory or a link
// (dangling or not) included.
inline bool nothing_named(host_files& files, std::string_view path) {
  const std::optional<std::vector<std::string>> names = files.find_files(path);
  return names && names->empty();
}

struct host_console {
  virtual ~host_console() = default;
  virtual void clear_window() = 0;
  // Text rows of the window.
  virtual int rows() = 0;
  // One of the 16 colours of the PC text palette, for the text that follows.
  virtual void set_color(int color) = 0;
  // Code page 437 text at the cursor; CR, LF, backspace and BEL act on the cursor, every other
  // byte is shown as its glyph.
  virtual void write(std::string_view text) = 0;
  virtual void clear_to_end_of_row() = 0;
  virtual bool key_waiting() = 0;
  // The next key, without echo.
  virtual int read_key() = 0;
  // True when a caller of `read_key` can be answered: there is a keyboard and someone sees the screen.
  virtual bool can_wait_for_key() = 0;
  // Direct video: text may be held back until a line end or a wait; without it every write is
  // passed on at once, so a program watching the console sees each one.
  virtual void set_direct_video(bool direct) = 0;
  // Bytes for the process's standard output stream, past the console window.
  virtual void write_standard_output(std::string_view bytes) = 0;
  // True when standard output is a terminal, which shows colours; false for a file or a pipe.
  virtual bool standard_output_is_terminal() = 0;
};

struct date_time {
  int year = 1994, month = 9, day = 2;
  int weekday = 5;  // 0 = Sunday
  int hour = 0, minute = 0, second = 0;
};

struct host_clock {
  virtual ~host_clock() = default;
  virtual date_time now() = 0;
  virtual void wait_seconds(int seconds) = 0;
  virtual void wait_milliseconds(int milliseconds) = 0;
};

struct dos_version { std::uint8_t major = 0, minor = 0; };
struct windows_answer { std::uint8_t al = 0, ah = 0; };

// The environment and the answers of the system services the program asks about its host.
struct host_environment {
  virtual ~host_environment() = default;
  // A variable's value; nothing when it is not set (an empty value is set).
  virtual std::optional<std::string> get(std::string_view name) = 0;
  virtual dos_version dos_version_query() = 0;
  // DESQview's installation check: its version, or nothing when it is absent.
  virtual std::optional<dos_version> desqview_check() = 0;
  // The real/standard-mode check: the AX it answers (0: Windows 3.0 in one of those modes).
  virtual std::uint16_t windows_standard_check() = 0;
  virtual windows_answer windows_enhanced_check() = 0;
  virtual void desqview_time_release() = 0;
  virtual void windows_time_release() = 0;
  // The processors this process may run on, for the work a run spreads over threads; 1 where the
  // host does not say.
  virtual int usable_processors() { return 1; }
};

// The answers of a host with no DOS under the program, and neither DESQview nor Windows 3: the
// queries get the answers of their absence, and DOS reports the version 0.00. Every real host
// answers so, and a run starts with the same lines on each of them.
struct host_environment_without_dos : host_environment {
  dos_version dos_version_query() override { return dos_version{0, 0}; }
  std::optional<dos_version> desqview_check() override { return std::nullopt; }
  std::uint16_t windows_standard_check() override { return 0x4680; }
  windows_answer windows_enhanced_check() override { return windows_answer{0, 0}; }
};

// What a run may use of the machine: four references, cheap to pass by value.
struct host {
  host_files& files;
  host_console& console;
  host_clock& clock;
  host_environment& environment;
};
