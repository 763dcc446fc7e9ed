#include "run/list_steps.h"

#include <algorithm>
#include <string>

#include "bulletin/bulletin_colors.h"
#include "bulletin/bulletin_layout.h"
#include "bulletin/list_dressing.h"
#include "callers/caller_lists.h"
#include "common/console_lines.h"
#include "common/text_format.h"
#include "lists/area_lists.h"
#include "lists/uploader_rows.h"
#include "lists/uploader_tally.h"
#include "log/activity_log.h"
#include "ranking/rank_table.h"
#include "ranking/word_wrap.h"
#include "run/held_console.h"
#include "run/run_context.h"
#include "run/web_steps.h"

namespace {

constexpr int light_grey = 7, yellow = 14;
// The threads that make the area lists' files: more gain little beside the scan and its readers.
constexpr std::size_t list_rendering_threads = 4;

// "ASCII", "ANSI", "AVATAR".
const char* kind_label(bulletin_kind kind) {
  static const char* const labels[] = {"ASCII", "ANSI", "AVATAR"};
  return labels[static_cast<int>(kind)];
}

// The frame every list shares with the main one: switches, prompt and colours, and the sysop's
// TITLE=, NOTICE= and art.
bulletin_list framed_list(const run_context& run, std::string title, const date_time& today) {
  bulletin_list list;
  list.title = std::move(title);
  list.date_line = date_line(today);
  list.full_descriptions = run.options.full_descriptions;
  list.display_control = display_control_byte(run.options.no_more);
  list.enter_prompt = run.options.enter_prompt;
  list.prompt_text = run.board.language_prompt;
  list.colors = select_bulletin_colors(run.options.color_template, run.board.prompt_color);
  dress_list(list, run.dressing);
  return list;
}

void show_also(run_context& run, const char* files, const char* text) {
  host_console& console = run.machine.console;
  show_bullet(console);
  show(console, light_grey, "Also creating ");
  show(console, yellow, files);
  show(console, light_grey, std::string(text) + "\r\n");
  log_info(run.log, std::string("Also creating ") + files + text);
}

}  // namespace

bulletin_list table_bulletin_list(const run_context& run, const rank_table& table, std::string title,
                                  const date_time& today) {
  bulletin_list list = framed_list(run, std::move(title), today);
  for (int i = 0; i < std::min(table.count, rank_capacity); ++i) {
    const header_record& header = table.headers[static_cast<std::size_t>(i)];
    list.rows.push_back({std::string(header_file_name(header)), header_downloads(header),
                         std::string(entry_description(table, i))});
  }
  return list;
}

bool encoding_wanted(const run_context& run, bulletin_kind kind) {
  switch (kind) {
    case bulletin_kind::ascii: return !run.options.no_ascii;
    case bulletin_kind::ansi: return !run.options.no_ansi;
    case bulletin_kind::avatar: break;
  }
  return !run.options.no_avatar;
}

void create_list_file(run_context& run, const bulletin_list& list, bulletin_kind kind, std::string_view stem) {
  const std::string path = run.options.out_path + list_file_name(stem, kind);
  host_console& console = run.machine.console;
  log_info(run.log, show_file_step(console, "Creating", kind_label(kind), path));
  const bool in_place = publish_bulletin(run.machine.files, run.machine.clock, list, kind, path);
  console.write(std::string(done_mark) + "\r\n");
  if (in_place) report_written_in_place(run, path);
  note_web_page(run, list, kind, stem);
}

void report_written_in_place(run_context& run, std::string_view path) {
  report_written_in_place(run.log, path);
  run.machine.console.set_color(light_grey);
}

void show_list_switches(run_context& run) {
  if (run.options.area_lists) show_also(run, "HB<area>.*", ", the list of each file area.");
  if (run.options.uploader_list) show_also(run, "HITUP.*", ", the list of top uploaders.");
  if (run.options.rising_days == 1) show_also(run, "HITRISE.*", ", the list of the last day's favourites.");
  if (run.options.rising_days > 1)
    show_also(run, "HITRISE.*", format_text(", the list of the last %d days' favourites.", run.options.rising_days).c_str());
  for (const caller_kind kind : all_caller_kinds)
    if (run.options.callers.wanted(kind))
      show_also(run, (std::string(caller_list_stem(kind)) + ".*").c_str(),
                (", " + std::string(caller_list_description(kind)) + ".").c_str());
  if (run.options.web_path)
    show_also(run, "web pages", (" of the lists in " + *run.options.web_path + ".").c_str());
}

area_list_writer::area_list_writer(run_context& run)
    : run_(run), batch_(run.machine.files, run.machine.clock, run.options.out_path), renderer_(list_rendering_threads) {
  if (run_.console_hold) run_.console_hold->hold();
}

area_list_writer::~area_list_writer() {
  // Whatever ended the run early: what the console holds is shown before its message.
  if (run_.console_hold) run_.console_hold->release(false);
}

void area_list_writer::write(int area, std::string_view area_name, rank_table& table) {
  sort_rank_table(table);
  wrap_descriptions(table, run_.options.full_descriptions);
  const auto list = std::make_shared<const bulletin_list>(
      table_bulletin_list(run_, table, area_list_title(run_.options.max_downloads, area_name), run_.machine.clock.now()));
  std::vector<bulletin_kind> kinds;
  for (const bulletin_kind kind : all_bulletin_kinds)
    if (encoding_wanted(run_, kind)) kinds.push_back(kind);
  // The files' bytes are made beside the scan, each file created and written when its batch is
  // settled.
  std::vector<std::future<std::string>> bytes = renderer_.render(list, kinds);
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const bulletin_kind kind = kinds[k];
    const std::string path = run_.options.out_path + list_file_name(area_list_stem(area), kind);
    log_info(run_.log, show_file_step(run_.machine.console, "Creating", kind_label(kind), path));
    written_file file{path, creation_failure(kind), run_.console_hold ? run_.console_hold->mark() : 0,
                      log_mark(run_.log), 0, std::move(bytes[k])};
    run_.machine.console.write(std::string(done_mark) + "\r\n");
    file.done_slot = run_.console_hold ? run_.console_hold->slot() : 0;
    written_.push_back(std::move(file));
    note_web_page(run_, *list, kind, area_list_stem(area));
    // Without a console to hold, each file is in place before the next line is shown.
    if (!run_.console_hold) {
      settle();
    } else if (written_.size() >= list_batch_capacity) {
      flush_written();
    }
  }
}

void area_list_writer::settle() {
  // After a failure of its own nothing more is put in place: the run ends with it.
  if (failed_) return;
  flush_written();
  land_flushed();
  if (run_.console_hold) run_.console_hold->release(true);
}

void area_list_writer::flush_written() {
  // The files in their order, up to the first that cannot be created or written, are created and
  // begin their way to the disk while the batch before them is still on its way; then that one is
  // put in place. Where one fails, the batch before and the files before it go in place at once,
  // and it ends the run.
  std::size_t added = 0;
  while (added < written_.size() && batch_.add(written_[added].path, written_[added].bytes.get())) ++added;
  if (added < written_.size()) {
    land_flushed();
    std::vector<written_file> written = std::move(written_);
    written_.clear();
    account(written, batch_.settle());
  }
  if (!written_.empty()) batch_.start_flush();
  land_flushed();
  flushing_ = std::move(written_);
  written_.clear();
}

void area_list_writer::land_flushed() {
  if (flushing_.empty()) return;
  std::vector<written_file> flushed = std::move(flushing_);
  flushing_.clear();
  account(flushed, batch_.finish_flush());
  if (run_.console_hold) run_.console_hold->release_to(flushed.back().done_slot + 1);
}

void area_list_writer::account(const std::vector<written_file>& files, const std::vector<bool>& in_place) {
  // The console and the log take back what came after a failed file's own lines.
  if (in_place.size() < files.size()) {
    if (run_.console_hold) run_.console_hold->cut_back(files[in_place.size()].console_mark);
    log_cut_back(run_.log, files[in_place.size()].log_mark);
  }
  // A list a node held open took its bytes in place, which its own line says, after its ", done.";
  // the last first, so that the log's places of those before stay where they were.
  for (std::size_t i = in_place.size(); i-- > 0;) {
    if (!in_place[i]) continue;
    const written_file& file = files[i];
    if (!run_.console_hold) {
      report_written_in_place(run_, file.path);
      continue;
    }
    const std::size_t before = run_.log.block.size();
    const std::string later = run_.log.block.substr(std::min(file.log_mark, before));
    log_cut_back(run_.log, file.log_mark);
    run_.console_hold->fill_slot(file.done_slot, [&] { report_written_in_place(run_, file.path); });
    run_.log.block += later;
    // The files still to be put in place find their log lines that much further on.
    const std::size_t grown = run_.log.block.size() - before;
    for (written_file& waiting : written_) waiting.log_mark += grown;
  }
  if (in_place.size() < files.size()) fail(files[in_place.size()]);
}

void area_list_writer::fail(const written_file& file) {
  failed_ = true;
  written_.clear();
  if (run_.console_hold) run_.console_hold->release(false);
  fail_step(file.failure, file.path);
}

void create_uploader_list(run_context& run, const uploader_tally& tally) {
  bulletin_list list = framed_list(
      run, format_text("%d Top Uploaders on ", run.options.max_downloads) + run.board.board_name, run.machine.clock.now());
  list.columns = uploader_columns();
  list.cell_rows = uploader_cell_rows(tally.top(run.options.max_downloads));
  for (const bulletin_kind kind : all_bulletin_kinds)
    if (encoding_wanted(run, kind)) create_list_file(run, list, kind, "HITUP");
}

void create_caller_list(run_context& run, caller_kind kind, const std::vector<caller_row>& rows) {
  bulletin_list list = framed_list(run, caller_list_title(kind, run.options.max_downloads, run.board.board_name),
                                   run.machine.clock.now());
  // In the fixed notice's place, unless NOTICE= replaces it.
  if (!run.dressing.notice) list.notice = std::string(caller_notice);
  list.columns = total_columns("Caller", caller_count_heading(kind), caller_companion_heading(kind));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::array<std::string, 4> cells =
        total_row_cells(static_cast<int>(i + 1), rows[i].name, rows[i].number, rows[i].companion);
    list.cell_rows.emplace_back(cells.begin(), cells.end());
  }
  for (const bulletin_kind kind_of_file : all_bulletin_kinds)
    if (encoding_wanted(run, kind_of_file)) create_list_file(run, list, kind_of_file, caller_list_stem(kind));
}
