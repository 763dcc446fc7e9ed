#pragma once
// List files put on disk many at a time: each is written to a temporary name of its own, then the
// batch's files are flushed to the disk together, from a few threads, put in place in their order
// and the directory flushed once. A power cut leaves each list as it was or whole and new. The
// directory is the run's own while it writes there (the run holds its lock), so whatever stands
// under a batch's temporary name is what an earlier run left.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/host.h"

// The most files a batch holds open, far below any host's limit on open files.
inline constexpr std::size_t list_batch_capacity = 48;

// "$HB$0007.ANS": the temporary name of the file in place `slot` of a batch (0 to 95: a batch
// and the one flushed before it), with the extension of its list; 8.3, so that a DOS tool or a
// later run sees it as it is.
std::string list_batch_temporary_name(std::size_t slot, std::string_view list_name);
// "$HB$0007.OLD": the spare name that keeps the old list the file in that slot replaces until it
// is removed, beside the next batch's flush; in the directory $HB$OLD within the lists' directory,
// made for the run and removed at its end, or where the host makes none, beside the lists.
std::string list_batch_spare_name(std::size_t slot);
// Whether `name` is either: what a run cut short may have left.
bool is_list_batch_temporary(std::string_view name);

class list_batch {
 public:
  // Files go into `directory` (with its separator). A file left there or in $HB$OLD under a
  // batch's temporary name by a run cut short is removed before the first file is written.
  list_batch(host_files& files, host_clock& clock, std::string directory);
  // Removes the temporary files of what was not put in place.
  ~list_batch();
  list_batch(const list_batch&) = delete;
  list_batch& operator=(const list_batch&) = delete;

  // Writes `bytes` under a temporary name, to take the place of `target_path` when the batch is
  // settled; false when it cannot be created or written, and nothing of it stays.
  bool add(std::string_view target_path, std::string_view bytes);
  std::size_t pending() const { return pending_.size(); }
  bool full() const { return pending_.size() >= list_batch_capacity; }
  // Flushes every pending file, puts each in place in the order added (place_file) and flushes the
  // directory; answers, for each file put in place, whether its list was held open and took the
  // bytes in place: all of them, or those before the first that could not be flushed or put in
  // place, whose temporary files, and those of the ones after it, are removed. Nothing else may be
  // on its way to the disk.
  std::vector<bool> settle();
  // The same in two halves, so that the caller may go on while the disk takes the files: the
  // pending files begin to be flushed on threads of their own, beside the batch before them if
  // that is still on its way; finish_flush puts the older of the two in place and answers as
  // settle does. Files added meanwhile wait for the next flush.
  void start_flush();
  std::vector<bool> finish_flush();

 private:
  struct pending_file {
    std::string temporary_path, target_path, spare_path;
    std::unique_ptr<output_file> output;
    bool closed = false, flushed = false;
  };
  // Jobs given to the threads together, to be waited for together.
  struct job_group {
    std::size_t left = 0;
  };
  // Threads that run the jobs of the flushes, kept from one flush to the next.
  class disk_workers {
   public:
    explicit disk_workers(std::size_t most) : most_(most) {}
    ~disk_workers();
    // Runs job(0) to job(jobs - 1), each once, on the threads, as part of `group`.
    void start(job_group& group, std::size_t jobs, std::function<void(std::size_t)> job);
    // Until every job of the group is done.
    void wait(job_group& group);

   private:
    struct queued {
      job_group* group;
      std::shared_ptr<const std::function<void(std::size_t)>> job;
      std::size_t index;
    };
    void work();
    const std::size_t most_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<queued> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
  };
  struct flight {
    std::vector<pending_file> files;
    job_group flushes;
  };
  void remove_leftovers();
  void remove_leftovers_in(const std::string& directory);
  // The spare names the last batch put in place made go on the threads, while this thread makes no
  // other change in the directory; wait_for_spares until they are gone.
  void remove_spares();
  void wait_for_spares();
  void discard(std::vector<pending_file>& files, std::size_t first);

  host_files& files_;
  host_clock& clock_;
  std::string directory_;
  std::string spare_directory_;  // with its separator; empty: the spares stand in directory_
  bool swept_ = false;
  bool second_range_ = false;  // the pending files' names from list_batch_capacity on
  std::vector<pending_file> pending_;
  std::deque<flight> in_flight_;  // since start_flush, at most two, the older first
  std::vector<std::unique_ptr<spare_name>> spares_, removing_;
  job_group removals_;
  disk_workers workers_;  // last, so that its threads end before what they work on is gone
};
