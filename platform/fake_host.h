#pragma once
// A host in memory for tests: files, console, clock and environment that remember what the run
// did, fail any file operation on request, and never sleep.
#include <deque>
#include <memory>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/line_console.h"

enum class file_operation { open, read, seek, create, write, close, rename, remove, find, in_place, lock, spare, directory };

class fake_files : public host_files {
 public:
  // Paths are compared with a-z folded and "/" taken as "\"; a file's parent directories exist
  // from then on.
  void add_file(std::string_view path, std::string bytes);
  void add_directory(std::string_view path);
  bool exists(std::string_view path) const;
  // The bytes of a file; fails the test's expectation loudly (an exception) when it is missing.
  const std::string& contents(std::string_view path) const;
  void remove(std::string_view path);
  // Every file, by its path as first spelt.
  std::vector<std::string> paths() const;

  // Makes every later `op` on `path` fail ("*" for every path). A write fails after `after_bytes`
  // bytes have reached the file (a full disk); reads fail likewise after that many bytes.
  void fail_on(file_operation op, std::string_view path, std::size_t after_bytes = 0);

  // Another process holds the lock on `path`: the next `tries` attempts find it busy, every one
  // when `tries` is negative.
  void hold_lock(std::string_view path, int tries = -1);
  // Another program holds `path` open: the next `tries` replacements of it are refused as held
  // open, every one when `tries` is negative.
  void hold_open(std::string_view path, int tries = -1);
  // The locks this process holds, by their paths as spelt by the run.
  std::vector<std::string> held_locks() const;

  // What the run did, in order: "open C:\RA\CONFIG.RA", "create ...", "append ...", "rename A B",
  // "delete ...", "find ...", "lock ...", "in place A B", "mkdir ...", "rmdir ...".
  std::vector<std::string> journal;

  std::unique_ptr<input_file> open_read(std::string_view path) override;
  std::unique_ptr<output_file> create(std::string_view path, create_mode mode) override;
  std::unique_ptr<output_file> open_append(std::string_view path) override;
  std::optional<std::vector<std::string>> find_files(std::string_view pattern) override;
  bool directory_exists(std::string_view path) override;
  bool rename_file(std::string_view from, std::string_view to) override;
  bool delete_file(std::string_view path) override;
  // `directory` failures make both fail.
  bool make_directory(std::string_view path) override;
  bool remove_directory(std::string_view path) override;
  replace_outcome replace_file(std::string_view from, std::string_view to) override;
  // A second entry of the same bytes; removed from the files when it is destroyed, as remove()
  // may run on another thread.
  std::unique_ptr<spare_name> make_spare_name(std::string_view path, std::string_view spare_path) override;
  bool write_in_place(std::string_view from, std::string_view to) override;
  std::optional<directory_identity> identify_directory(std::string_view path) override;
  lock_attempt lock_file(std::string_view path) override;

  // An entry keeps its bytes behind a shared pointer, so an open output follows its file
  // through a rename, as an open file does on a disk.
  struct entry {
    std::string path;  // as first spelt
    std::shared_ptr<std::string> bytes;
  };

 private:
  std::optional<std::size_t> failure(file_operation op, std::string_view path) const;
  std::map<std::string, entry> files_;              // by folded path
  std::map<std::string, std::string> directories_;  // folded path without a trailing separator, to spelt path
  std::map<std::pair<file_operation, std::string>, std::size_t> failures_;
  std::map<std::string, int> held_by_others_, held_open_;  // by folded path: the tries left
  // The locks this process holds, by folded path; shared with each lock, which may outlive these files.
  std::shared_ptr<std::map<std::string, std::string>> own_locks_ = std::make_shared<std::map<std::string, std::string>>();
  // By folded directory path: the order the directories were made in, as an inode count goes.
  std::map<std::string, std::uint64_t> identities_;
};

class fake_console : public host_console {
 public:
  // Everything the run showed, with the console operations written into the text:
  // "{N}" for colour N, "{clr}" for clear to end of row, "{cls}" for clear window.
  std::string transcript;
  // The rows as a log file or pipe would get them: erased rows vanish, ", done." replaces " ...".
  std::string plain_text();
  std::string standard_output;
  int screen_rows = 25;
  bool keyboard = true;
  bool standard_output_terminal = true;
  bool direct_video = true;
  std::deque<int> keys;      // the keys a caller presses; Enter once they run out
  int polls_before_key = 2;  // key_waiting answers false this many times before each key
  int polls = 0;
  int keys_read = 0;

  void clear_window() override;
  int rows() override { return screen_rows; }
  void set_color(int color) override;
  void write(std::string_view text) override;
  void clear_to_end_of_row() override;
  bool key_waiting() override;
  int read_key() override;
  bool can_wait_for_key() override { return keyboard; }
  void set_direct_video(bool direct) override { direct_video = direct; }
  void write_standard_output(std::string_view bytes) override { standard_output += bytes; }
  bool standard_output_is_terminal() override { return standard_output_terminal; }

 private:
  line_console lines_;
  std::string plain_;
  int waiting_polls_ = 0;
};

class fake_clock : public host_clock {
 public:
  date_time time;  // Friday 2 September 1994, midnight, unless a test sets it
  std::vector<int> waits;
  date_time now() override { return time; }
  std::vector<int> millisecond_waits;
  void wait_seconds(int seconds) override { waits.push_back(seconds); }
  void wait_milliseconds(int milliseconds) override { millisecond_waits.push_back(milliseconds); }
};

class fake_environment : public host_environment {
 public:
  void set(std::string_view name, std::string value) { variables[std::string(name)] = std::move(value); }
  std::map<std::string, std::string, std::less<>> variables;
  dos_version dos{6, 22};
  std::optional<dos_version> desqview;
  std::uint16_t windows_standard_ax = 0x4680;  // unchanged: no Windows 3.0
  windows_answer windows_enhanced{0, 0};
  int desqview_releases = 0, windows_releases = 0;
  int processors = 1;

  std::optional<std::string> get(std::string_view name) override;
  dos_version dos_version_query() override { return dos; }
  std::optional<dos_version> desqview_check() override { return desqview; }
  std::uint16_t windows_standard_check() override { return windows_standard_ax; }
  windows_answer windows_enhanced_check() override { return windows_enhanced; }
  void desqview_time_release() override { ++desqview_releases; }
  void windows_time_release() override { ++windows_releases; }
  int usable_processors() override { return processors; }
};

struct fake_host {
  fake_files files;
  fake_console console;
  fake_clock clock;
  fake_environment environment;
  operator host() { return host{files, console, clock, environment}; }
};
