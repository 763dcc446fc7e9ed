#pragma once
// What the benchmark measures: a run of a program as a nightly event starts it, and the raw read
// of a set of files.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct process_run {
  double seconds = 0;          // wall time from the fork to the end of the wait
  double cpu_seconds = 0;      // the child's user and system time
  long peak_resident_kb = 0;   // ru_maxrss of the child
  int exit_status = -1;        // -1 when it did not exit by itself
};

// Runs `program` with `args`, its standard input from /dev/null and its standard output and error
// into `output` (so not a terminal), with the environment of this process less any variable named
// in `environment`, plus those; with `processors` above 0, on only that many of the processors
// this process may use. The child's peak resident size counts the pages this process has
// resident when it forks, so the caller keeps itself small.
process_run run_process(const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::pair<std::string, std::string>>& environment,
                        const std::filesystem::path& output, int processors = 0);

struct raw_read {
  double seconds = 0;
  std::uint64_t bytes = 0;
};

// Opens each file and reads every byte of it in 64 KiB blocks into one page-aligned buffer, on one
// thread: the tightest single-threaded read there is.
// Throws when a file cannot be read.
raw_read read_files_raw(const std::vector<std::filesystem::path>& files);

// Runs `work` in a child process and answers whether it ended with status 0, so that whatever
// memory it takes goes with the child.
bool run_in_child(const std::function<void()>& work);
