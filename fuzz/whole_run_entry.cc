// The whole-run entry: the one fuzz entry that runs the program through run/'s own entry point,
// and looks at the run's switches afterwards to know which lists it must find. The entries of
// single rooms (fuzz_entries.cc) build only the values their reader takes.
#include "fuzz/fuzz_entries.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_board.h"
#include "history/history_file.h"
#include "platform/dos_path.h"
#include "platform/fake_host.h"
#include "run/run_context.h"
#include "run/run_sequence.h"
#include "testing/run_stop.h"

namespace {

using namespace fuzz_board;

// A fresh run on `fake` with RA set and the paths of the board the entries build.
std::unique_ptr<run_context> fresh_run(fake_host& fake) {
  fake.environment.set("RA", "C:\\RA");
  add_board_directories(fake.files);
  auto run = std::make_unique<run_context>(fake);
  run->system_path = system_path;
  run->options.language_file = system_path + "ENGLISH.RAL";
  return run;
}

}  // namespace

void fuzz_whole_run(std::string_view data) {
  enum { arguments_part, config_part, language_part, files_ra_part, header_1, text_1, header_2, text_2, log_part, history_part,
         parts_count };
  const std::vector<std::optional<std::string>> parts = cut_fuzz_input(data, parts_count);
  const std::pair<int, std::string> board_files[] = {
      {config_part, system_path + "CONFIG.RA"},        {language_part, system_path + "ENGLISH.RAL"},
      {files_ra_part, system_path + "FILES.RA"},       {header_1, header_directory + "FDB1.HDR"},
      {text_1, description_directory + "FDB1.TXT"},    {header_2, header_directory + "FDB2.HDR"},
      {text_2, description_directory + "FDB2.TXT"},
  };
  fake_host fake;
  std::unique_ptr<run_context> run = fresh_run(fake);
  fake.files.add_directory(system_path + "TXT\\");
  for (const auto& [part, path] : board_files)
    if (parts[part]) fake.files.add_file(path, *parts[part]);
  if (parts[log_part]) fake.files.add_file(log_path, *parts[log_part]);
  if (parts[history_part]) fake.files.add_file(history_path, *parts[history_part]);

  std::vector<std::string> arguments;
  const std::string line_text = parts[arguments_part].value_or("");
  for (std::size_t at = 0; at <= line_text.size() && arguments.size() < 16;) {
    const std::size_t end = std::min(line_text.find('\n', at), line_text.size());
    if (end > at) arguments.push_back(line_text.substr(at, end - at));
    at = end + 1;
  }

  const std::optional<exit_code> stopped = stop_code([&] { run_sequence(*run, arguments); });
  for (const auto& [part, path] : board_files)
    if (parts[part]) expect(fake.files.contents(path) == *parts[part], "every board file stays as it was");
  for (const std::string& path : fake.files.paths())
    expect(path.find("$HITBO$.") == std::string::npos, "no temporary file is left behind");
  const run_options& options = run->options;
  // The history is the old one, or, after RISING=, a sound one (a damaged one is begun again).
  if (fake.files.exists(history_path) && (!parts[history_part] || fake.files.contents(history_path) != *parts[history_part])) {
    expect(options.rising_days > 0, "only RISING= writes the history");
    expect(history_reader(fake.files.open_read(history_path)).check() == history_damage::none, "a history written is sound");
  }
  if (parts[history_part]) expect(fake.files.exists(history_path), "the history is never lost");
  const auto is_list_file = [&](const std::string& path) {
    if (!equal_folded(path.substr(0, options.out_path.size()), options.out_path)) return false;
    const std::string name = fold_case(path.substr(options.out_path.size()));
    return name.starts_with("HITBO.") || name.starts_with("HITUP.") || name.starts_with("HB");
  };
  if (stopped) {
    expect(*stopped != exit_code::ra_not_set, "RA is set");
    if (*stopped == exit_code::bad_switch_value)
      for (const std::string& path : fake.files.paths())
        expect(!is_list_file(path), "a switch value that cannot be used ends the run before any list is written");
    if (*stopped == exit_code::log_not_opened) expect(options.log_enabled, "the log is opened only with LOG");
    return;
  }
  const std::pair<bool, const char*> bulletins[] = {
      {options.no_ascii, "HITBO.ASC"}, {options.no_ansi, "HITBO.ANS"}, {options.no_avatar, "HITBO.AVT"}};
  for (const auto& [suppressed, name] : bulletins)
    if (!suppressed) expect(fake.files.exists(options.out_path + name), "a complete run leaves every bulletin");
  // Every list the run wrote, the area lists and the uploaders' list included.
  for (const std::string& path : fake.files.paths()) {
    if (!is_list_file(path)) continue;
    expect(fake.files.contents(path).find('\x1a') == std::string::npos,
           "no bulletin holds 0x1A, where the board would stop showing it");
  }
  if (options.uploader_list)
    for (const auto& [suppressed, name] : bulletins)
      if (!suppressed)
        expect(fake.files.exists(options.out_path + "HITUP" + std::string(name).substr(5)),
               "a complete run with UPLOADERS leaves its list in every encoding");
  if (options.log_enabled) expect(fake.files.contents(log_path).ends_with("\r\n\r\n"), "the run's block is closed");
}
