#pragma once
// The real host on POSIX systems: the files of the host disk, the terminal (or whatever standard
// output is), the system clock and the process environment.
#include <array>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/host.h"

class posix_files : public host_files {
 public:
  posix_files() = default;
  posix_files(const posix_files&) = delete;
  posix_files& operator=(const posix_files&) = delete;
  ~posix_files() override;
  std::unique_ptr<input_file> open_read(std::string_view path) override;
  std::unique_ptr<output_file> create(std::string_view path, create_mode mode) override;
  std::unique_ptr<output_file> open_append(std::string_view path) override;
  std::optional<std::vector<std::string>> find_files(std::string_view pattern) override;
  bool directory_exists(std::string_view path) override;
  bool rename_file(std::string_view from, std::string_view to) override;
  bool delete_file(std::string_view path) override;
  replace_outcome replace_file(std::string_view from, std::string_view to) override;
  bool write_in_place(std::string_view from, std::string_view to) override;
  std::optional<directory_identity> identify_directory(std::string_view path) override;
  // flock: the lock belongs to the open file, which no other close in the process drops, and the
  // system drops it when the process ends, however it ends.
  lock_attempt lock_file(std::string_view path) override;
  bool flush_directory(std::string_view directory) override;
  bool make_directory(std::string_view path) override;
  bool remove_directory(std::string_view path) override;
  // A hard link. Its removal on another thread is written into the directory's listing when the
  // spare is destroyed, on this object's thread: the run removes its spares only while it makes
  // no other change in their directory, which its lock there keeps its own.
  std::unique_ptr<spare_name> make_spare_name(std::string_view path, std::string_view spare_path) override;
  // On a thread of its own, taken into the listings kept by the first look at that directory's,
  // where the directory is large: one holding the three thousand lists of AREAS took the first
  // bulletin written there 2 ms to list, after the scan.
  void list_ahead(std::string_view directory) override;
  // Reads ahead on threads beside the caller's, one fewer than the processors this process may
  // run on (two on two processors, four at most), when there are two processors or more and
  // enough files to gain by it.
  std::unique_ptr<read_ahead> start_read_ahead(read_ahead_request request) override;

  // A name in a directory's listing, by its folded name.
  struct listed_name {
    std::string name;  // the first of this folding in the listing's order
    bool only = true;  // no other name folds alike
  };
  using folded_names = std::unordered_map<std::string, listed_name>;
  // What identifies a directory and the last change of its entries: its device and inode, and
  // the modification and change times, seconds and nanoseconds.
  using directory_state = std::array<long long, 6>;

  // Directories' names as one of several files objects read them, for the others to take rather
  // than read each directory again: the readers ahead of a scan of a board whose names are not
  // spelt as on disk each need the names of the same two directories. By device and inode.
  struct shared_names {
    std::mutex mutex;
    std::map<std::array<unsigned long long, 2>, std::shared_ptr<const folded_names>> directories;
  };
  explicit posix_files(std::shared_ptr<shared_names> shared) : shared_(std::move(shared)) {}

 private:
  // A directory that files were lately read from, kept open so that the next file in it is
  // opened without walking the directory's whole host path again: a scan opens two files in
  // each of a thousand areas, alternating between the header and the description directory.
  struct open_directory {
    std::string dos_directory;  // as the program spells it, "C:\RA\FILES\HDR\"
    std::string drive_root;     // the host directory its drive stood for when it was opened
    int fd = -1;
    // Its entries' names by their folded names: the first of each in the listing's order, and
    // whether it was the only one. Read once, the first time a name is not there as spelt, so
    // that a board whose files were copied with lower-case names costs no listing of the
    // directory, nor a look for the name as spelt, at every open.
    std::shared_ptr<const folded_names> names;
  };
  open_directory* directory_for(std::string_view dos_directory);
  // The names of an open directory: as another files object of the same shared names read them,
  // or read now; null when the directory cannot be listed.
  std::shared_ptr<const folded_names> names_of(const open_directory& directory);
  const std::shared_ptr<shared_names> shared_;
  std::array<open_directory, 2> directories_;
  std::size_t next_directory_ = 0;

  // A directory's names by their folded names, kept while its state is the one they were read
  // in, so that a path spelt otherwise than on disk is looked up without listing the directory
  // again: creating each of three thousand lists in one directory would read it whole each time.
  // The host's own creations, renames and removals there are written into it as they are made.
  struct folded_listing {
    std::string host_directory;  // as resolve() joins it
    directory_state state{};
    folded_names names;
  };
  // A path's host name, and the directory and name of its last component as found there.
  struct host_entry {
    std::string path;
    std::string directory;
    std::string name;  // empty for a path without a component
  };
  // Each component under its exact name, otherwise the name matching it without regard to case.
  std::optional<host_entry> resolve_entry(std::string_view path);
  std::string entry_name(const std::string& directory, const std::string& component);
  // The same for a path the host writes (creates, renames, removes or links): its directory as
  // resolved the last time a path of that directory was, which spares a look-up of each of its
  // components for each of the three thousand lists a run may write there. A directory found gone
  // is forgotten; one renamed to another spelling during the run is not followed.
  std::optional<host_entry> resolve_written(std::string_view path);
  std::optional<std::string> resolve(std::string_view path);
  std::optional<std::string> folded_entry(const std::string& directory, const std::string& name);
  folded_listing* current_listing(const std::string& directory);
  // The listing kept for `directory`, the one read ahead for it taken first; null for none.
  std::optional<folded_listing>* listing_slot(const std::string& directory);
  // The directory's names and its state before they were read; nothing when it cannot be listed.
  static std::optional<folded_listing> read_listing(const std::string& directory);
  void take_listing_ahead();
  // The slot for a directory none is kept for: the one kept longest, taken in turn.
  std::optional<folded_listing>& unused_listing_slot();
  // Around each of the host's own changes to an entry: before it, forgets the listing of the
  // entry's directory if that changed since it was read or last written into; after it, writes
  // into the listing that the entry now exists (`present`) or no longer does.
  void check_listing(const host_entry& entry);
  void note_change(const host_entry& entry, bool present);
  // Both changes of a rename within one directory, with one look at its state.
  void note_rename(const host_entry& from, const host_entry& to);
  friend class posix_spare_name;
  std::unique_ptr<output_file> open_output(std::string_view path, int flags);
  std::array<std::optional<folded_listing>, 4> listings_;
  std::size_t next_listing_ = 0;
  struct written_directory {
    std::string dos_directory, drive_root;  // as the program spells it, and its drive's value then
    std::string host_directory;             // as resolve_entry() found it
  };
  std::array<std::optional<written_directory>, 4> written_directories_;
  std::size_t next_written_directory_ = 0;
  // The listing list_ahead() reads, until it is taken. Last, so that it is waited for first.
  struct listing_ahead {
    std::string host_directory;  // as resolve() joins it
    std::future<std::optional<folded_listing>> listing;
  };
  std::optional<listing_ahead> listing_ahead_;
};

class posix_console : public host_console {
 public:
  posix_console();
  ~posix_console() override;
  void clear_window() override;
  int rows() override;
  void set_color(int color) override;
  void write(std::string_view text) override;
  void clear_to_end_of_row() override;
  bool key_waiting() override;
  int read_key() override;
  bool can_wait_for_key() override;
  void set_direct_video(bool direct) override { direct_video_ = direct; }
  void write_standard_output(std::string_view bytes) override;
  bool standard_output_is_terminal() override;

 private:
  struct state;
  void flush();
  std::unique_ptr<state> state_;
  bool direct_video_ = true;
};

class posix_clock : public host_clock {
 public:
  date_time now() override;
  void wait_seconds(int seconds) override;
  void wait_milliseconds(int milliseconds) override;
};

class posix_environment : public host_environment_without_dos {
 public:
  std::optional<std::string> get(std::string_view name) override;
  void desqview_time_release() override;
  void windows_time_release() override;
  int usable_processors() override;
};

// The processors this process may run on, as the scheduler allows it (a taskset, a container's
// share), not as many as the machine has.
int usable_processors();

struct posix_host {
  posix_files files;
  posix_console console;
  posix_clock clock;
  posix_environment environment;
  operator host() { return host{files, console, clock, environment}; }
};
