#include "run/web_steps.h"

#include <memory>
#include <optional>

#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_layout.h"
#include "common/exit_codes.h"
#include "common/console_lines.h"
#include "common/settings.h"
#include "common/text_file.h"
#include "log/activity_log.h"
#include "platform/cp437.h"
#include "platform/temporary_file.h"
#include "run/fatal_exit.h"
#include "run/list_steps.h"
#include "run/run_context.h"
#include "run/switches.h"
#include "web/web_page.h"

namespace {

constexpr std::string_view index_name = "index.html";
// The name a page is written under before it takes its place.
constexpr std::string_view temporary_page_name = "$HITBO$.HTM";

// The encoding a list's page is drawn from: the first of ANSI, AVATAR and ASCII that the run writes.
std::optional<bulletin_kind> page_source_kind(const run_context& run) {
  for (const bulletin_kind kind : {bulletin_kind::ansi, bulletin_kind::avatar, bulletin_kind::ascii})
    if (encoding_wanted(run, kind)) return kind;
  return std::nullopt;
}

bulletin_encoding encoding_of(bulletin_kind kind) {
  switch (kind) {
    case bulletin_kind::ascii: return bulletin_encoding::ascii;
    case bulletin_kind::ansi: return bulletin_encoding::ansi;
    case bulletin_kind::avatar: break;
  }
  return bulletin_encoding::avatar;
}

// False, the failure reported, when the page cannot be put in place.
bool write_page(run_context& run, std::string_view name, const std::string& page) {
  const std::string path = *run.options.web_path + std::string(name);
  host_console& console = run.machine.console;
  log_info(run.log, show_file_step(console, "Creating", "HTML", path));
  temporary_file temporary(run.machine.files, *run.options.web_path + std::string(temporary_page_name));
  if (!temporary.created() || !temporary.output().write(page) || !temporary.put_in_place(path, run.machine.clock)) {
    report_extra_failure(run, exit_code::web_page_not_created, path);
    return false;
  }
  console.write(std::string(done_mark) + "\r\n");
  if (temporary.written_in_place()) report_written_in_place(run, path);
  return true;
}

// "Lists of Dec 30, 2026": the day of the run, as the lists' date lines give it.
std::string run_date_text(const date_time& now) { return "Lists of " + list_date_text(now); }

}  // namespace

std::string web_directory_of(host_files& files, std::string_view argument, std::string_view value) {
  if (value.empty()) refuse_switch(argument, "no directory named");
  std::string directory(value);
  // A path written with slashes (a host path, most often) goes on with one.
  if (directory.find('\\') == std::string::npos && directory.find('/') != std::string::npos) {
    if (!directory.ends_with('/')) directory += '/';
  } else {
    complete_directory(directory);
  }
  if (!files.directory_exists(directory)) refuse_switch(argument, "no such directory");
  const text_file_reading index = read_text_file(files, directory + std::string(index_name), std::string::npos);
  if (index.result == text_file_reading::outcome::read && !written_by_us(index.bytes))
    refuse_switch(argument, "its index.html was not written by Hitboard");
  if (index.result != text_file_reading::outcome::read && index.result != text_file_reading::outcome::missing)
    refuse_switch(argument, "its index.html cannot be read");
  return directory;
}

void note_web_page(run_context& run, const bulletin_list& list, bulletin_kind kind, std::string_view stem) {
  if (!run.options.web_path || page_source_kind(run) != kind) return;
  // A page has no Enter key, and shows the whole list at once.
  bulletin_list shown = list;
  shown.enter_prompt = false;
  shown.display_control = display_control_byte(true);
  run.web_pages.push_back({std::string(stem), list.title, encoding_of(kind), bulletin_bytes(shown, kind)});
}

void write_web_pages(run_context& run) {
  if (!run.options.web_path || run.web_pages.empty()) return;
  order_for_index(run.web_pages);
  std::vector<index_entry> entries;
  for (web_page_source& source : run.web_pages) {
    const std::string name = web_page_name(source.stem);
    // A sysop's art that the screen cannot show to its end shows as far as a caller's would.
    const caller_screen screen = interpret_bulletin(source.bytes, source.encoding);
    const bool written = write_page(run, name, screen_page(screen, utf8_from_cp437(source.title), index_name));
    source.bytes = {};
    if (!written) return;
    entries.push_back({name, std::move(source.title)});
  }
  write_page(run, index_name, index_page(run.board.board_name, run_date_text(run.machine.clock.now()), entries));
}
