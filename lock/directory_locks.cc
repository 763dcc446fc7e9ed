#include "lock/directory_locks.h"

#include <algorithm>
#include <optional>

#include "common/console_lines.h"

namespace {

constexpr int green = 2;
// How often a waiting run looks again.
constexpr int look_interval_milliseconds = 200;
constexpr int looks_per_second = 1000 / look_interval_milliseconds;

}  // namespace

void directory_locks::lock_now(std::string_view directory, exit_code failure) {
  const std::string lock_path = std::string(directory) + std::string(lock_file_name);
  const std::optional<directory_identity> identity = machine_.files.identify_directory(directory);
  if (!identity) fail_step(failure, lock_path);
  lock(directory, *identity, failure);
}

void directory_locks::add(std::string directory, exit_code failure) {
  added_.push_back({std::move(directory), failure});
}

void directory_locks::lock_added() {
  struct found {
    directory_identity identity;
    const wanted* directory;
  };
  std::vector<found> order;
  for (const wanted& w : added_) {
    const std::optional<directory_identity> identity = machine_.files.identify_directory(w.directory);
    if (!identity) fail_step(w.failure, w.directory + std::string(lock_file_name));
    order.push_back({*identity, &w});
  }
  // Stable: of two spellings of one directory, the first added names it and gives its code.
  std::stable_sort(order.begin(), order.end(), [](const found& a, const found& b) { return a.identity < b.identity; });
  for (const found& f : order)
    if (!holds(f.identity)) lock(f.directory->directory, f.identity, f.directory->failure);
  added_.clear();
}

bool directory_locks::holds(const directory_identity& identity) const {
  return std::any_of(held_.begin(), held_.end(), [&](const held& h) { return h.identity == identity; });
}

void directory_locks::lock(std::string_view directory, const directory_identity& identity, exit_code failure) {
  if (holds(identity)) return;
  const std::string lock_path = std::string(directory) + std::string(lock_file_name);
  lock_attempt attempt = machine_.files.lock_file(lock_path);
  if (attempt.result == lock_attempt::outcome::busy && wait_seconds_ > 0) {
    // On a terminal the line goes once the wait is over; elsewhere (cron's mail) it stays.
    host_console& console = machine_.console;
    const std::string line = "Waiting for another run of Hitboard (" + lock_path + ") ...";
    const bool terminal = console.standard_output_is_terminal();
    show_bullet(console);
    show(console, green, terminal ? line : line + "\r\n");
    log_info(log_, line);
    for (int looks = wait_seconds_ * looks_per_second; looks > 0 && attempt.result == lock_attempt::outcome::busy;
         --looks) {
      machine_.clock.wait_milliseconds(look_interval_milliseconds);
      attempt = machine_.files.lock_file(lock_path);
    }
    if (terminal) erase_line(console);
  }
  if (attempt.result == lock_attempt::outcome::busy) fail_step(exit_code::another_run, lock_path);
  if (attempt.result != lock_attempt::outcome::held) fail_step(failure, lock_path);
  held_.push_back({identity, std::move(attempt.lock)});
}
