#include "run/rising_run.h"

#include <memory>
#include <span>
#include <string>

#include "common/console_lines.h"
#include "common/text_format.h"
#include "history/history_update.h"
#include "log/activity_log.h"
#include "radata/board_records.h"
#include "radata/configuration.h"
#include "radata/file_scan.h"
#include "ranking/rank_table.h"
#include "run/fatal_exit.h"
#include "run/run_context.h"

namespace {

constexpr int cyan = 3, light_red = 12;
// Header attribute bits: deleted (awaiting a pack) and unlisted (hidden by the sysop).
constexpr unsigned hidden_attributes = 0x01 | 0x02;

std::string history_path(const run_context& run) { return run.system_path + "HITBO.HIS"; }

calendar_date today_of(run_context& run) {
  const date_time now = run.machine.clock.now();
  return {static_cast<std::uint16_t>(now.year), static_cast<std::uint16_t>(now.month),
          static_cast<std::uint16_t>(now.day)};
}

}  // namespace

void begin_rising(run_context& run) {
  host_console& console = run.machine.console;
  run.history = std::make_unique<history_update>(run.machine.files, history_path(run), run.system_path + "$HITBO$.HIS",
                                                 today_of(run), run.options.rising_days);
  history_update& history = *run.history;
  if (history.damage() != history_damage::none) {
    // Never the end of the run: the list starts afresh, as on a first run.
    const std::string line = format_text("The history file %s is damaged (%s): a new one is started.",
                                         history_path(run).c_str(), std::string(damage_text(history.damage())).c_str());
    show_bullet(console);
    show(console, light_red, line + "\r\n");
    log_info(run, line);
  }
  show_bullet(console);
  if (const std::optional<calendar_date> compared = history.compared_date()) {
    const std::string date = history_date_text(*compared);
    show(console, cyan, "Comparing with the counts of ");
    show(console, white, date);
    show(console, cyan, " ...");
    log_info(run, "Comparing with the counts of " + date + " ...");
    console.write(std::string(done_mark) + "\r\n");
  } else {
    show(console, cyan, "No history yet: the list fills from tomorrow.\r\n");
    log_info(run, "No history yet: the list fills from tomorrow.");
  }
}

void rising_area_begins(run_context& run, int area) {
  if (run.history) run.history->begin_area(static_cast<std::uint16_t>(area));
}

bool rising_record(run_context& run, const char* record, text_reader& descriptions) {
  // Read where it lies: every record passes here, and few are offered.
  const std::string_view bytes(record, header_record_size);
  const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(bytes[header_name_offset]), header_name_room);
  const std::string_view name = bytes.substr(header_name_offset + 1, length);
  if (name.empty() || name[0] == '\0') return true;
  const std::optional<std::uint16_t> window = run.history->add_file(name, read_u16(bytes, header_downloads_offset));
  if (!window || *window == 0 || (static_cast<unsigned char>(bytes[header_attributes_offset]) & hidden_attributes))
    return true;
  header_record& incoming = run.rising_record;
  std::copy_n(record, header_record_size, incoming.bytes.begin());
  unpack_prefixed_string(std::span(incoming.bytes).subspan(header_name_offset, header_name_room + 1));
  // Ranked as the main list ranks, by the downloads of the window in the count's place.
  incoming.bytes[header_downloads_offset] = static_cast<char>(*window & 0xFF);
  incoming.bytes[header_downloads_offset + 1] = static_cast<char>(*window >> 8);
  const std::optional<int> index = offer_record(run.rising_table, run.options.max_downloads, incoming);
  if (!index || *index < 0 || *index >= rank_capacity) return true;
  return read_description(descriptions, header_description_pointer(incoming),
                          run.rising_table.descriptions[static_cast<std::size_t>(*index)], run.options.full_descriptions);
}

void rising_area_ends(run_context& run) {
  if (run.history) run.history->end_area();
}

void finish_rising(run_context& run) {
  host_console& console = run.machine.console;
  run.history->finish_scan();
  const std::string path = history_path(run);
  show_bullet(console);
  show(console, cyan, "Writing ");
  show(console, white, "history ");
  show(console, cyan, "file: ");
  show(console, white, path);
  show(console, cyan, " ...");
  run.working_path = path;
  log_info(run, "Writing history file: " + path + " ...");
  const bool written = run.history->put_in_place();
  run.history.reset();
  if (!written) fatal_exit(run, exit_code::history_not_written, run.system_path);
  console.write(std::string(done_mark) + "\r\n");
}
