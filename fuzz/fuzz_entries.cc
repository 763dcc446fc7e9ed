#include "fuzz/fuzz_entries.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>

#include "callers/caller_tally.h"
#include "callers/user_file.h"
#include "common/little_endian.h"
#include "fuzz/fuzz_board.h"
#include "history/history_file.h"
#include "history/history_update.h"
#include "log/activity_log.h"
#include "platform/cp437.h"
#include "platform/fake_host.h"
#include "platform/text_mode.h"
#include "radata/configuration.h"
#include "radata/file_scan.h"
#include "screen/caller_screen.h"
#include "ranking/rank_table.h"
#include "ranking/word_wrap.h"
#include "testing/caller_reference.h"
#include "testing/failure_of.h"
#include "web/web_page.h"

namespace {

using namespace fuzz_board;

// A text the program holds zero-terminated never carries a zero byte inside it.
void expect_text(const std::string& text, std::size_t room, const char* what) {
  expect(text.size() <= room, what);
  expect(text.find('\0') == std::string::npos, what);
}

std::uint16_t byte_at(std::string_view data, std::size_t at) {
  return at < data.size() ? static_cast<unsigned char>(data[at]) : 0;
}

// The characters of `text` that are not white space, in order.
std::string black_characters(std::string_view text) {
  std::string black;
  for (const char c : text)
    if (c != ' ' && (c < '\t' || c > '\r')) black += c;
  return black;
}

bool is_subsequence(std::string_view part, std::string_view whole) {
  std::size_t at = 0;
  for (const char c : part) {
    at = whole.find(c, at);
    if (at == std::string_view::npos) return false;
    ++at;
  }
  return true;
}

// What a DOS text stream reads of `bytes`.
std::string read_as_text(const std::string& bytes,
                         text_reader::end_of_file_mark mark = text_reader::end_of_file_mark::ends) {
  fake_files files;
  files.add_file("C:\\TEXT", bytes);
  const std::unique_ptr<input_file> file = files.open_read("C:\\TEXT");
  text_reader reader(*file, mark);
  std::string text;
  for (int c = reader.get(); c >= 0; c = reader.get()) text += static_cast<char>(c);
  return text;
}

void expect_description(const std::array<char, description_size>& buffer, bool full, const char* what) {
  const std::string_view all(buffer.data(), buffer.size());
  const std::size_t length = all.find('\0');
  expect(length != std::string_view::npos, what);
  expect(length <= (full ? full_description_limit : one_line_description_limit), what);
  if (!full) expect(all.substr(0, length).find_first_of("\r\n") == std::string_view::npos, what);
}

}  // namespace

std::vector<std::optional<std::string>> cut_fuzz_input(std::string_view data, std::size_t count) {
  std::vector<std::optional<std::string>> parts(count);
  std::size_t at = 2 * count;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t length = static_cast<std::uint16_t>(byte_at(data, 2 * i) | byte_at(data, 2 * i + 1) << 8);
    if (length == 0xFFFF) continue;
    const std::size_t start = std::min(at, data.size());
    parts[i] = std::string(data.substr(start, length));
    at = start + parts[i]->size();
  }
  return parts;
}

std::string join_fuzz_input(const std::vector<std::optional<std::string>>& parts) {
  std::string lengths, bytes;
  for (const std::optional<std::string>& part : parts) {
    const std::size_t length = part ? std::min<std::size_t>(part->size(), 0xFFFE) : 0xFFFF;
    lengths += static_cast<char>(length & 0xFF);
    lengths += static_cast<char>(length >> 8);
    if (part) bytes += part->substr(0, length);
  }
  return lengths + bytes;
}

void fuzz_configuration(std::string_view data) {
  for (const bool out_given : {false, true}) {
    fake_host fake;
    add_board_directories(fake.files);
    fake.files.add_file(system_path + "CONFIG.RA", std::string(data));
    board_settings board;
    // OUT= given, the output directory is the switch's; otherwise CONFIG.RA's.
    std::string out_path = out_given ? "C:\\OUT" : "";
    expect(!failure_of([&] { read_configuration(fake, system_path, board, out_given ? nullptr : &out_path); }),
           "CONFIG.RA is there: no fatal condition");
    expect_text(board.board_name, board_name_room, "board name within its room");
    expect_text(board.file_base_path, config_path_room, "file base within its room");
    expect_text(out_path, config_path_room, "output directory within its room");
    if (out_given) expect(out_path == "C:\\OUT", "OUT= wins over CONFIG.RA");

    build_data_paths(board, out_path);
    expect(board.file_base_path.ends_with('\\') && out_path.ends_with('\\'), "directories completed");
    expect(board.header_path == board.file_base_path + "HDR\\", "header path");
    expect(board.description_path == board.file_base_path + "TXT\\", "description path");
    expect(board.header_search_pattern == board.file_base_path + "HDR\\*.HDR", "search pattern");

    const std::optional<step_failure> version = failure_of([&] { check_config_version(board); });
    expect((board.config_version >> 8 == 2) == !version, "only RemoteAccess 2 passes");
    expect(!version || version->code == exit_code::wrong_version, "a wrong version ends with code 3");
  }
}

void fuzz_language_file(std::string_view data) {
  fake_host fake;
  add_board_directories(fake.files);
  const std::string language_file = system_path + "ENGLISH.RAL";
  fake.files.add_file(language_file, std::string(data));
  constexpr std::uint16_t config_color = 0xAB1E;
  board_settings board;
  board.prompt_color = config_color;
  expect(!failure_of([&] { read_language_prompt(fake, language_file, board); }),
         "the language file is there: no fatal condition");
  expect_text(board.language_prompt, language_prompt_room, "prompt within its room");
  const std::uint16_t color = board.prompt_color;
  expect((color & 0xFF00) == (config_color & 0xFF00), "only the low byte of the colour changes");
  const unsigned low = color & 0xFFu;
  expect(low == (config_color & 0xFFu) || (low >= 1 && low <= 127), "a new colour is one of 1 to 127");
  if (read_u16(data, 0) < prompt_entry)
    expect(board.language_prompt.empty() && color == config_color, "too few entries: nothing taken");
}

void fuzz_files_ra(std::string_view data) {
  fake_host fake;
  add_board_directories(fake.files);
  fake.files.add_file(system_path + "FILES.RA", std::string(data));
  file_scan_state scan;
  expect(!failure_of([&] { open_files_ra(fake.files, system_path, scan); }),
         "FILES.RA is there: no fatal condition");

  std::vector<int> areas = {-32768, -1, 0, 1, 2, 3, 7, 99, 255, 256, 32767};
  for (std::size_t at = 0; at + area_record_size <= data.size() && areas.size() < 40; at += area_record_size)
    areas.push_back(static_cast<std::int16_t>(read_u16(data, at + area_number_offset)));
  const std::size_t whole_records = data.size() / area_record_size;
  for (const int area : areas) {
    if (!read_area_record(scan, area)) continue;
    expect(area >= 1, "no record for an area below 1");
    const files_ra_index& index = scan.index;
    const std::string_view record = scan.area.view();
    if (index.area_numbers_in_use) {
      expect(read_u16(record, area_number_offset) == area, "a numbered board gives the record carrying the number");
    } else {
      expect(static_cast<std::size_t>(area) <= whole_records, "record n is area n");
      expect(record == data.substr(static_cast<std::size_t>(area - 1) * area_record_size, area_record_size),
             "record n is area n");
    }
    const std::string_view name = unpack_prefixed_string(std::span(scan.area.bytes).subspan(area_name_offset));
    expect(name.size() < area_record_size - area_name_offset, "area name within its record");
    expect(name.find('\0') == std::string_view::npos, "area name ends at its zero");
  }
  // Header files are named by the sysop's tools; any name gives a 16-bit area number.
  const int from_name = area_number(data.substr(0, std::min<std::size_t>(data.size(), 64)));
  expect(from_name >= -32768 && from_name <= 32767, "area number in 16 bits");
}

void fuzz_header_scan(std::string_view data) {
  const std::vector<std::optional<std::string>> parts = cut_fuzz_input(data, 3);
  const std::string settings = parts[0].value_or("");
  fake_host fake;
  add_board_directories(fake.files);
  board_settings board;
  board.header_path = header_directory;
  board.description_path = description_directory;
  board.header_search_pattern = header_directory + "*.HDR";
  const auto max_downloads = static_cast<std::int16_t>(read_u16(settings, 0));
  const bool full_descriptions = (byte_at(settings, 2) & 1) == 0;
  const std::int32_t list_security = static_cast<std::int16_t>(read_u16(settings, 3));
  fake.files.add_file(system_path + "FILES.RA",
                      std::string(area_record_size, '\0').replace(area_name_offset, 6, "\x05" "Area1"));
  if (parts[1]) fake.files.add_file(header_directory + "FDB1.HDR", *parts[1]);
  if (parts[2]) fake.files.add_file(description_directory + "FDB1.TXT", *parts[2]);
  file_scan_state state;
  open_files_ra(fake.files, system_path, state);

  rank_table table;
  rank_table_sink ranked(table, max_downloads);
  log_stream log(fake);
  const scan_settings scan = scan_settings_of(board, list_security, full_descriptions);
  const std::optional<step_failure> stopped = failure_of([&] { scan_file_areas(fake, scan, state, log, ranked); });
  const bool admitted = list_security >= 0;
  if (stopped) {
    expect(stopped->code == exit_code::input_not_opened && admitted && parts[1] && !parts[2],
           "only a missing description file of a read area stops the scan");
    return;
  }
  const int capacity = std::clamp<int>(max_downloads, 1, rank_capacity);
  expect(table.count >= 0 && table.count <= capacity, "the table holds at most max_downloads entries");

  // The counts the table must hold: the highest of every listed, named, downloaded record. Ties
  // are broken by the names, but which counts stand in the table is settled by the counts alone.
  std::vector<std::uint16_t> expected;
  if (admitted && parts[1]) {
    const std::string& headers = *parts[1];
    for (std::size_t at = 0; at + header_record_size <= headers.size(); at += header_record_size) {
      const std::string_view record(headers.data() + at, header_record_size);
      const auto length = static_cast<unsigned char>(record[header_name_offset]);
      const std::string_view name =
          record.substr(header_name_offset + 1, std::min<std::size_t>(length, header_name_room));
      const bool named = !name.empty() && name[0] != '\0';
      const bool hidden = (static_cast<unsigned char>(record[header_attributes_offset]) & 0x03) != 0;
      const std::uint16_t downloads = read_u16(record, header_downloads_offset);
      if (named && !hidden && downloads != 0) expected.push_back(downloads);
    }
  }
  std::sort(expected.begin(), expected.end(), std::greater<>());
  expected.resize(std::min<std::size_t>(expected.size(), static_cast<std::size_t>(capacity)));

  rank_table sorted = table;
  sort_rank_table(sorted);
  std::vector<std::uint16_t> held;
  for (int i = 0; i < sorted.count; ++i) {
    const header_record& record = sorted.headers[static_cast<std::size_t>(i)];
    held.push_back(header_downloads(record));
    expect(!header_file_name(record).empty() && header_file_name(record).size() <= header_name_room,
           "every entry has a name of at most 12 characters");
    expect_description(sorted.descriptions[static_cast<std::size_t>(i)], full_descriptions,
                       "description within its limit");
    if (i > 0) expect(rank_order(sorted.headers[static_cast<std::size_t>(i - 1)], record) <= 0, "sorted in rank order");
  }
  expect(held == expected, "the table holds the most downloaded files");
}

void fuzz_description(std::string_view data) {
  const std::uint32_t pointer = read_u32(data, 0);
  const bool full = (byte_at(data, 4) & 1) == 0;
  const std::string file_bytes(data.substr(std::min<std::size_t>(data.size(), 5)));
  fake_files files;
  files.add_file("C:\\TXT\\FDB1.TXT", file_bytes);
  const std::unique_ptr<input_file> file = files.open_read("C:\\TXT\\FDB1.TXT");
  text_reader reader(*file);
  // A buffer that held a longer description before, as a reused table entry does.
  std::array<char, description_size> buffer;
  buffer.fill('#');
  for (int pass = 0; pass < 2; ++pass) {
    read_description(reader, pointer, buffer, full);
    expect_description(buffer, full, "description within its limit");
    const std::string text(buffer.data());
    const std::string raw = pointer < file_bytes.size() ? file_bytes.substr(pointer) : std::string();
    expect(is_subsequence(text, raw), "a description holds only bytes of the file from its pointer on");
    if ((pointer & 0x80000000u) != 0 || pointer >= file_bytes.size()) expect(text.empty(), "no text past the end");
  }
}

void fuzz_word_wrap(std::string_view data) {
  const std::uint16_t width = byte_at(data, 0);
  const std::string_view given = data.substr(std::min<std::size_t>(data.size(), 2));
  const std::string text(given.substr(0, std::min({given.size(), given.find('\0'), full_description_limit})));
  const std::size_t room = text.size() + 1 + byte_at(data, 1);
  const std::size_t limit = std::max<std::size_t>(width, 2);

  std::vector<char> buffer(room, '\0');
  std::memcpy(buffer.data(), text.data(), text.size());
  word_wrap(buffer.data(), width, room);
  const std::string_view wrapped(buffer.data(), std::strlen(buffer.data()));
  expect(wrapped.size() < room, "the text stays within its buffer");
  std::size_t line = 0;
  for (const char c : wrapped) {
    line = c == '\n' ? 0 : line + 1;
    expect(line < limit, "no line reaches the width");
  }
  const std::string before = black_characters(text), after = black_characters(wrapped);
  expect(before.starts_with(after), "only white space changes, and only the end of a full buffer is lost");
  if (text.size() + text.size() / (limit - 1) + 1 < room) expect(after == before, "with room to spare nothing is lost");

  // The same text as a table entry, at the program's own width.
  rank_table table;
  table.count = 2;
  std::memcpy(table.descriptions[0].data(), text.data(), text.size());
  std::memcpy(table.descriptions[1].data(), text.data(), std::min<std::size_t>(text.size(), 48));
  expect(!failure_of([&] { wrap_descriptions(table, true); }), "memory is there: no fatal condition");
  for (int i = 0; i < table.count; ++i) {
    expect_description(table.descriptions[static_cast<std::size_t>(i)], true, "description within its buffer");
    line = 0;
    const std::string_view entry = entry_description(table, i);
    const bool box = entry.find_first_of("\xC9\xD5\xD6\xDA") != std::string_view::npos;
    if (entry.size() <= wrap_threshold || box) continue;
    for (const char c : entry) {
      line = c == '\n' ? 0 : line + 1;
      expect(line < wrap_width, "a wrapped line holds at most 44 columns");
    }
  }
  expect(entry_description(table, 1) == text.substr(0, std::min<std::size_t>(text.size(), 48)),
         "48 characters or fewer stay as they are");
}

void fuzz_trim_log(std::string_view data) {
  const auto trim_days = static_cast<std::int16_t>(read_u16(data, 0));
  const int flags = byte_at(data, 5);
  const std::string old_log(data.substr(std::min<std::size_t>(data.size(), 6)));
  fake_host fake;
  fake.clock.time.year = 1980 + byte_at(data, 2) % 120;
  fake.clock.time.month = 1 + byte_at(data, 3) % 12;
  fake.clock.time.day = 1 + byte_at(data, 4) % 28;
  add_board_directories(fake.files);
  log_stream log(fake);
  log.trim_days = trim_days;
  const bool log_there = (flags & 1) == 0;
  if (log_there) fake.files.add_file(log_path, old_log);

  const std::string stale = "left by a run that was cut short\r\n";
  if (flags & 2) fake.files.add_file(temp_path, stale);

  expect(!failure_of([&] { log_open(log, log_path); }), "a log that can be read is trimmed, and no log yet is nothing to trim");
  // A stale copy goes once a trim begins; without a log none begins, and it stays as it was.
  expect(!fake.files.exists(temp_path) || (!log_there && (flags & 2) && fake.files.contents(temp_path) == stale),
         "no temporary file is left behind");
  log_close(log);
  const std::string new_log = fake.files.contents(log_path);
  const std::string header = log_header(fake.clock.time) + "\r\n";
  expect(new_log.ends_with(header + "\r\n"), "the run's block ends the log");
  if (!log_there) expect(new_log == header + "\r\n", "a log made by the run holds its block alone");
  // The trim reads the log as text but keeps a Ctrl-Z as part of it.
  constexpr auto as_trimmed = text_reader::end_of_file_mark::kept;
  const std::string kept = read_as_text(new_log.substr(0, new_log.size() - header.size() - 2), as_trimmed);
  expect(kept.empty() || kept.starts_with("----------"), "what is kept begins with a header");
  expect(is_subsequence(kept, read_as_text(old_log, as_trimmed)), "a trim only drops what the log held");
  const calendar_date today{static_cast<std::uint16_t>(fake.clock.time.year),
                            static_cast<std::uint16_t>(fake.clock.time.month),
                            static_cast<std::uint16_t>(fake.clock.time.day)};
  const calendar_date cut_off = trim_cut_off(today, trim_days);
  for (std::size_t at = 0; (at = kept.find("\n----------", at)) != std::string::npos; ++at) {
    // The piece the trim judged: the line, cut at 126 characters.
    const std::size_t line_end = kept.find('\n', at + 1);
    const std::size_t piece = std::min<std::size_t>(126, line_end == std::string::npos ? kept.size() : line_end - at);
    const std::optional<calendar_date> date = header_date(std::string_view(kept).substr(at + 1, piece));
    expect(!date || *date >= cut_off, "no block dated before the cut-off stays");
  }
  // The trimmed log reads back as what the trim kept: trimmed again the same day, it stays as it is.
  if (!log_there) return;
  fake_host again;
  again.files.add_file(log_path, old_log);
  trim_log(again, log_path, today, trim_days);
  const std::string once = again.files.contents(log_path);
  trim_log(again, log_path, today, trim_days);
  expect(again.files.contents(log_path) == once, "a second trim changes nothing");
}

void fuzz_history(std::string_view data) {
  const int days = 1 + byte_at(data, 0) % rising_days_limit;
  const calendar_date today{static_cast<std::uint16_t>(1980 + byte_at(data, 1) % 120),
                            static_cast<std::uint16_t>(1 + byte_at(data, 2) % 12),
                            static_cast<std::uint16_t>(1 + byte_at(data, 3) % 28)};
  const std::string old_history(data.substr(std::min<std::size_t>(data.size(), 4)));
  const std::string history_temp = system_path + "$HITBO$.HIS";
  fake_files files;
  files.add_directory(system_path);
  files.add_file(history_path, old_history);

  // A sound history is written exactly as it reads: the format has one spelling for each history.
  history_reader reader(files.open_read(history_path));
  const history_damage damage = reader.check();
  expect(damage != history_damage::unreadable, "the fake never fails a read");
  {
    // The walk shared out among a few, each after the first beginning where none, one or two
    // areas read as sound: judged as the one walk judges it.
    const history_check_threads threads{static_cast<std::size_t>(2 + byte_at(data, 0) % 3), 2, 1,
                                        static_cast<std::size_t>(byte_at(data, 1) % 3)};
    history_reader shared(files.open_read(history_path), [&] { return files.open_read(history_path); }, threads);
    expect(shared.check() == damage, "a walk shared out judges the file as one walk");
    expect(shared.snapshots() == reader.snapshots() && shared.areas() == reader.areas(), "and finds the same areas");
  }
  if (damage == history_damage::none && !old_history.empty()) {
    const std::unique_ptr<output_file> copy = files.create("C:\\COPY", create_mode::replace);
    history_writer writer(*copy, reader.snapshots());
    for (const std::uint16_t number : reader.areas()) {
      const std::optional<history_area> area = reader.read_area(number);
      expect(area.has_value(), "every area a sound history lists reads back");
      for (const history_name& name : area->names) expect(name.size >= 1 && name.size <= history_name_room, "names in their room");
      writer.write_area(*area);
    }
    expect(writer.finish() && copy->close(), "the copy is written");
    expect(files.contents("C:\\COPY") == old_history, "a sound history reads back byte for byte");
  } else {
    expect(reader.snapshots().empty() && reader.areas().empty(), "nothing of a damaged history is used");
  }

  // One night of RISING= on it: area 2 scanned before area 1, area 1 with a name twice.
  const std::vector<std::pair<std::uint16_t, std::vector<std::pair<std::string, std::uint16_t>>>> board = {
      {2, {{"DOOM1_9S.ZIP", 40211}, {"README", 0}}},
      {1, {{"PKZ204G.EXE", 1422}, {"arj241a.exe", 811}, {"ARJ241A.EXE", 3}, {"A", 65535}}},
  };
  std::vector<calendar_date> expected_snapshots;
  {
    fake_clock clock;  // nothing is held open here: it never waits
    history_update update(files, history_path, history_temp, today, days);
    expect((update.damage() == history_damage::none) == (damage == history_damage::none), "one judgement of damage");
    const rising_plan& plan = update.plan();
    expect(plan.kept.size() <= static_cast<std::size_t>(days), "the window's snapshots and one more with today's");
    expect(plan.compared.has_value() == (plan.basis != rising_basis::no_history), "a snapshot to compare with");
    const std::int32_t today_number = date_to_day_number(today);
    if (plan.compared) {
      const std::int32_t age = today_number - date_to_day_number(*update.compared_date());
      expect(age >= 1 && (plan.basis == rising_basis::since) == (age < days), "the compared snapshot's age");
    }
    for (const std::size_t s : plan.kept) expected_snapshots.push_back(reader.snapshots()[s]);
    expected_snapshots.push_back(today);
    for (const auto& [number, scanned] : board) {
      update.begin_area(number);
      for (const auto& [name, downloads] : scanned) {
        const std::optional<std::uint16_t> window = update.add_file(name, downloads);
        expect(!window || *window <= downloads, "never more downloads in the window than in all");
        expect(!window || plan.basis != rising_basis::no_history, "no history, no list");
      }
      update.end_area();
    }
    expect(update.put_in_place(clock), "the new history is written");
  }
  expect(!files.exists(history_temp), "no temporary file is left behind");
  history_reader written(files.open_read(history_path));
  expect(written.check() == history_damage::none, "the new history is sound");
  expect(written.snapshots() == expected_snapshots, "the kept snapshots and today's, oldest first");
  for (const auto& [number, scanned] : board) {
    const std::optional<history_area> area = written.read_area(number);
    expect(area && !area->held.empty() && area->held.back() == expected_snapshots.size() - 1, "today holds every area scanned");
    for (const auto& [name, downloads] : scanned) {
      const std::optional<std::size_t> row = area->find(fold_history_name(name));
      expect(row.has_value(), "every named file of a scanned area is kept");
      if (name != "ARJ241A.EXE") expect(area->count_at(*row, area->held.size() - 1) == downloads, "with today's count");
    }
  }
}

void fuzz_user_file(std::string_view data) {
  const std::vector<std::optional<std::string>> parts = cut_fuzz_input(data, 3);
  const std::string switches = parts[0].value_or("");
  const int max_rows = 1 + byte_at(switches, 0) % rank_capacity;
  caller_selection selection;
  for (std::size_t kind = 0; kind < caller_kind_count; ++kind) selection.lists[kind] = byte_at(switches, 1) >> kind & 1;
  const std::string hidden = parts[1].value_or("");
  for (std::string_view names = hidden; !names.empty();) {
    const std::size_t end = std::min(names.find('\n'), names.size());
    selection.hidden_names.emplace_back(names.substr(0, end));
    names.remove_prefix(std::min(end + 1, names.size()));
  }
  const std::string path = "C:\\RA\\MSGS\\USERS.BBS";
  fake_files files;
  if (parts[2]) files.add_file(path, *parts[2]);

  caller_tally tally(selection, max_rows);
  const user_file_reading reading = read_user_file(files, path, [&](const user_record& record) { tally.count(record); });
  expect(reading == (parts[2] ? user_file_reading::read : user_file_reading::not_opened), "a file there is read whole");
  for (const caller_kind kind : all_caller_kinds) {
    const std::vector<caller_row> rows = tally.top(kind);
    expect(rows.size() <= static_cast<std::size_t>(max_rows), "at most MAX= rows");
    expect(selection.wanted(kind) || rows.empty(), "no list that was not asked for");
    for (const caller_row& row : rows) {
      expect(row.number > 0, "no caller with nothing to count");
      expect(row.name.size() <= user_name_room && !row.name.ends_with(' '), "a name within its field, trimmed");
    }
    // The same rows as sorting every caller the list may show.
    const std::vector<caller_row> all = reference_caller_rows(parts[2].value_or(""), selection, kind, max_rows);
    expect(all.size() == rows.size(), "as many rows as the whole file sorted gives");
    for (std::size_t i = 0; i < std::min(all.size(), rows.size()); ++i)
      expect(all[i].name == rows[i].name && all[i].number == rows[i].number && all[i].companion == rows[i].companion,
             "the rows of the whole file sorted");
  }
}

void fuzz_web_page(std::string_view data) {
  constexpr bulletin_encoding encodings[] = {bulletin_encoding::ascii, bulletin_encoding::ansi, bulletin_encoding::avatar};
  const std::string_view bytes = data.substr(std::min<std::size_t>(1, data.size()));
  const caller_screen screen = interpret_bulletin(bytes, encodings[byte_at(data, 0) % 3]);
  expect(screen.rows.size() <= screen_row_limit + 1000, "old rows are dropped as a terminal drops them");
  for (const screen_row& row : screen.rows) expect(row.size() == screen_columns, "every row of 80 cells");
  const std::string page = screen_page(screen, bytes, "index.html");
  for (std::size_t at = 0; at < page.size();) {
    const std::optional<char32_t> c = next_utf8_character(page, at);
    expect(c.has_value(), "the page is UTF-8");
    if (!c) return;
    expect(*c == '\n' || (*c >= 0x20 && *c != 0x7F && (*c < 0x80 || *c > 0x9F)), "no control character");
  }
  expect(written_by_us(page), "the page names its generator");
  // Between the page's own tags there is only text: no tag, no attribute, no quote of the board's.
  const std::size_t title = page.find("<title>") + 7;
  const std::string_view title_text = std::string_view(page).substr(title, page.find("</title>") - title);
  expect(title_text.find_first_of("<>\"'") == std::string_view::npos, "the title is text");
  const std::size_t start = page.find("<pre>\n");
  const std::size_t end = page.rfind("</pre>");
  expect(start != std::string::npos && end != std::string::npos && start < end, "one screen block");
  std::size_t rows = 0;
  for (std::size_t at = start + 6; at < end;) {
    if (page.compare(at, 13, "<span class=\"") == 0) {
      const std::size_t close = page.find("\">", at);
      expect(page.find_first_not_of("fbk0123456789 ", at + 13) == close, "a span's class is one of ours");
      at = close + 2;
    } else if (page.compare(at, 7, "</span>") == 0) {
      at += 7;
    } else {
      expect(std::string_view("<>\"'").find(page[at]) == std::string_view::npos, "the screen is text");
      if (page[at] == '\n') ++rows;
      ++at;
    }
  }
  expect(rows == screen.rows.size(), "a line of the page for each row");
  expect(page.find("<script") == std::string::npos, "nothing that runs");
}

const std::vector<fuzz_target>& fuzz_targets() {
  static const std::vector<fuzz_target> targets = {
      {"configuration", fuzz_configuration}, {"language_file", fuzz_language_file},
      {"files_ra", fuzz_files_ra},           {"header_scan", fuzz_header_scan},
      {"description", fuzz_description},     {"word_wrap", fuzz_word_wrap},
      {"trim_log", fuzz_trim_log},           {"whole_run", fuzz_whole_run},
      {"history", fuzz_history},             {"user_file", fuzz_user_file},
      {"web_page", fuzz_web_page},
  };
  return targets;
}

const fuzz_target* find_fuzz_target(std::string_view name) {
  for (const fuzz_target& target : fuzz_targets())
    if (name == target.name) return &target;
  return nullptr;
}
