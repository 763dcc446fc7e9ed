#pragma once
// For tests: starting another program of the build as a scheduler starts it, and setting the
// variables of this process's environment that the host reads.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct child_result {
  int status = -1;     // the exit status, or -1 when the program did not exit normally
  std::string output;  // everything it wrote to standard output
};

// Runs `program` with standard input empty, standard output a pipe and the environment given
// (and on Windows the few variables without which no program starts there).
child_result run_child_process(const std::string& program, const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& environment);

// Sets a variable of this process's environment, or removes it.
void set_process_variable(std::string_view name, const std::optional<std::string>& value);

// Whether another program holding a file open keeps a new file from taking its place (Windows),
// rather than the file being replaced under its readers (POSIX).
extern const bool open_files_block_replacing;

// Ends this process at once, as a kill from outside does: nothing of it is cleaned up.
[[noreturn]] void kill_this_process();

// Whether a program's redirected output follows the locale its environment names (POSIX), rather
// than being UTF-8 whatever it names (Windows).
extern const bool child_output_follows_locale;
