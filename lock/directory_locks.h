#pragma once
// One run at a time in each directory a run writes: the run holds an exclusive lock on HITBO.LCK
// there for as long as it runs. The file is never removed (removing a lock file races with the
// next run opening it); the host drops the lock when the process ends, however it ends, so a run
// that was killed never blocks the next one. A run that finds a directory locked waits for the
// other run, up to WAIT= seconds, and then ends with code 19.
//
// Directories are told apart by what they are, not by how a path spells them, and each is locked
// once. The system directory is locked first, before the log opens (with LOG or RISING=); every
// other directory is added to the run's locks and locked with the output directory once the
// directories have been checked, in the order of their identities, so that two runs never wait
// for each other there.
//
// A step that writes into another directory a switch names adds it before the directories are
// checked: `run.locks.add(directory, code)`, where `code` is what the run ends with when that
// directory's lock file cannot be made (the code of the first file the step writes there); the run
// then locks it with the output directory, and everything written there afterwards is under the lock.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/exit_codes.h"
#include "common/settings.h"
#include "log/activity_log.h"
#include "platform/host.h"

inline constexpr std::string_view lock_file_name = "HITBO.LCK";
inline constexpr int wait_seconds_limit = 3600;

class directory_locks {
 public:
  // The log gets the waiting line when it is open by then.
  directory_locks(host machine, log_stream& log) : machine_(machine), log_(log) {}

  // WAIT=: how long to wait for another run's lock.
  void set_wait_seconds(int seconds) { wait_seconds_ = seconds; }
  // Locks `directory` (ending in a backslash) at once, waiting for another run as long as WAIT=
  // allows. Fails the step with `failure`, naming the lock file, when the lock file cannot be
  // made or locked; with code 19 when the time is up.
  void lock_now(std::string_view directory, exit_code failure);
  // A directory for lock_added(), with the code its lock file's failure ends the run with.
  void add(std::string directory, exit_code failure);
  // Locks every directory added and not yet locked, in the order of their identities, each once.
  // A directory the host cannot identify fails as its lock file would.
  void lock_added();

 private:
  struct wanted {
    std::string directory;
    exit_code failure;
  };
  struct held {
    directory_identity identity;
    std::unique_ptr<file_lock> lock;
  };
  void lock(std::string_view directory, const directory_identity& identity, exit_code failure);
  bool holds(const directory_identity& identity) const;

  host machine_;
  log_stream& log_;
  int wait_seconds_ = default_wait_seconds;
  std::vector<wanted> added_;
  std::vector<held> held_;
};
