#include "radata/file_scan.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "common/console_lines.h"
#include "common/exit_codes.h"
#include "common/little_endian.h"
#include "common/text_format.h"
#include "log/activity_log.h"
#include "platform/text_mode.h"
#include "radata/configuration.h"

namespace {

constexpr int green = 2, yellow = 14;
// Header attribute bits: deleted (awaiting a pack) and unlisted (hidden by the sysop).
constexpr unsigned hidden_attributes = 0x01 | 0x02;
// Area numbers of header files are 16-bit signed; no higher number can be asked for.
constexpr std::size_t area_number_limit = 32768;
constexpr std::size_t area_records_per_read = 256;

// A FILES.RA that the host cannot read ends the run as one it cannot open: an area judged by a
// record half read could reach callers that may not see it.
[[noreturn]] void files_ra_failed(const file_scan_state& scan) {
  fail_step(exit_code::files_ra_not_opened, scan.system_path);
}

// Reads FILES.RA once from its start and notes where each area's record lies.
void build_index(file_scan_state& scan) {
  files_ra_index& index = scan.index;
  index = files_ra_index{};
  index.built = true;
  input_file* files_ra = scan.files_ra.get();
  if (!files_ra) return;
  if (!files_ra->seek(0)) files_ra_failed(scan);
  std::vector<char> chunk(area_records_per_read * area_record_size);
  std::vector<std::uint32_t> numbered(area_number_limit, 0);
  bool keeping = true;
  for (;;) {
    const std::size_t got = files_ra->read(chunk.data(), chunk.size());
    const std::string_view bytes(chunk.data(), got);
    const std::size_t whole = got - got % area_record_size;
    if (keeping && index.records.size() + whole <= files_ra_kept_limit) {
      index.records.insert(index.records.end(), chunk.data(), chunk.data() + whole);
    } else if (keeping) {
      keeping = false;
      index.records = std::vector<char>();
    }
    for (std::size_t at = 0; at + area_record_size <= got; at += area_record_size) {
      const std::uint16_t number = read_u16(bytes, at + area_number_offset);
      ++index.record_count;
      if (number == 0) continue;
      index.area_numbers_in_use = true;
      // A number carried twice belongs to its first record.
      if (number < area_number_limit && numbered[number] == 0) numbered[number] = index.record_count;
    }
    if (files_ra->failed()) files_ra_failed(scan);
    if (got < chunk.size()) break;
  }
  if (index.area_numbers_in_use) index.record_of_area = std::move(numbered);
}

// Where area n's record lies in FILES.RA, counted from 1; 0 for none.
std::uint32_t record_position(const files_ra_index& index, int area) {
  if (area < 1) return 0;
  if (index.area_numbers_in_use)
    return static_cast<std::size_t>(area) < index.record_of_area.size() ? index.record_of_area[static_cast<std::size_t>(area)] : 0;
  return static_cast<std::uint32_t>(area) <= index.record_count ? static_cast<std::uint32_t>(area) : 0;
}

// The record at `position` where FILES.RA's records are kept in memory; null otherwise.
const char* kept_record_at(const files_ra_index& index, std::uint32_t position) {
  if (position == 0) return nullptr;
  const std::size_t kept_at = static_cast<std::size_t>(position - 1) * area_record_size;
  return kept_at + area_record_size <= index.records.size() ? index.records.data() + kept_at : nullptr;
}

// Area n's record where it is kept in memory; null for an area without a record, or one not kept.
const char* kept_area_record(const files_ra_index& index, int area) {
  return kept_record_at(index, record_position(index, area));
}

// Whether callers of the list's security may see the area of this FILES.RA record.
bool lets_list(std::string_view area_record_bytes, const scan_settings& settings) {
  return read_u16(area_record_bytes, area_security_offset) <= settings.list_security;
}

std::string description_file_name(std::string_view header_name) {
  const std::size_t dot = header_name.rfind('.');
  return std::string(header_name.substr(0, dot)) + ".TXT";
}

// The download count of the header record at `record`, read straight from the piece: the scan
// asks it of every record, and the record is whole there.
std::uint16_t downloads_at(const char* record) {
  const auto* const count = reinterpret_cast<const unsigned char*>(record + header_downloads_offset);
  return static_cast<std::uint16_t>(count[0] | count[1] << 8);
}

// The position of the first whole record from `at` on in the `size` bytes at `start` whose download
// count reaches `lowest`, or the position after the last whole record. Once the sink is full,
// most files are turned away here by their count alone, before they are copied and unpacked.
// Kept out of the area's loop, so that this loop has the registers to itself.
[[gnu::noinline]] std::size_t first_counted(const char* start, std::size_t at, std::size_t size,
                                            std::uint16_t lowest) {
  for (; at + header_record_size <= size; at += header_record_size)
    if (downloads_at(start + at) >= lowest) break;
  return at;
}

// Brings a record of a header file into `record`, its name unpacked; false when it is never
// offered: hidden, nameless, never downloaded, or left out by the file selection.
bool read_offered_record(const char* bytes, const file_selection& selection, header_record& record) {
  std::copy_n(bytes, header_record_size, record.bytes.begin());
  if (header_attributes(record) & hidden_attributes) return false;
  const std::string_view name =
      unpack_prefixed_string(std::span(record.bytes).subspan(header_name_offset, header_name_room + 1));
  if (name.empty() || header_downloads(record) == 0) return false;
  return !selects_files(selection) ||
         file_selected(selection, name, header_upload_date(record), header_last_download_date(record));
}

// One record of a header file: offered unless it is never offered (read_offered_record), and its
// description read at once when the sink takes it. False when the description file failed.
bool offer_header(file_scan_state& scan, const scan_settings& settings, scan_sink& sink, const char* bytes,
                  text_reader& descriptions) {
  header_record& record = scan.incoming_record;
  if (!read_offered_record(bytes, settings.selection, record)) return true;
  description_buffer* const description = sink.offer(record);
  if (!description) return true;
  ++scan.records_taken;
  if (!read_description(descriptions, header_description_pointer(record), *description, settings.full_descriptions))
    return false;
  sink.description_read();
  return true;
}

// Where header files are read: a whole page of room for the part of a record that the previous
// piece ended in, then the page-aligned piece itself.
struct alignas(header_page_size) header_buffer {
  char carry[header_page_size];
  char piece[header_read_size];
};
static_assert(header_record_size < header_page_size);

// Offers the whole records of `bytes`, in order; to a sink that notes every record, each noted
// first, and only those it may take offered: by the notes in `notes` where a reader made them (so
// that this thread looks at no more of the records than it offers), otherwise by notes made here,
// a run of records at a time. False when the description file failed.
bool offer_records(file_scan_state& scan, const scan_settings& settings, scan_sink& sink, std::string_view bytes,
                   text_reader& descriptions, std::uint16_t& lowest_count, std::string_view notes = {}) {
  if (sink.notes_every_record()) {
    const std::size_t records = bytes.size() / header_record_size;
    // Without a reader's notes, those of a run of records are made here as it comes.
    constexpr std::size_t run = 256;
    char made[run * record_note_size];
    const bool noted = notes.size() == records * record_note_size;
    for (std::size_t from = 0; from < records;) {
      const std::size_t count = noted ? records - from : std::min(run, records - from);
      const char* run_notes = made;
      if (noted) {
        run_notes = notes.data() + from * record_note_size;
      } else {
        make_record_notes(bytes.data() + from * header_record_size, count, made);
      }
      for (std::size_t i = 0; i < count;) {
        i += sink.note_records(run_notes + i * record_note_size, count - i);
        if (i == count) break;
        if (!offer_header(scan, settings, sink, bytes.data() + (from + i) * header_record_size, descriptions))
          return false;
        ++i;
      }
      from += count;
    }
    return true;
  }
  for (std::size_t at = 0;; at += header_record_size) {
    at = first_counted(bytes.data(), at, bytes.size(), lowest_count);
    if (at + header_record_size > bytes.size()) return true;
    if (!offer_header(scan, settings, sink, bytes.data() + at, descriptions)) return false;
    lowest_count = sink.lowest_count();
  }
}

// The area's description file for the reads a sink makes at the area's end, in ascending order
// of their positions where it can: close ones then cost no call to the host.
class area_descriptions final : public description_source {
 public:
  area_descriptions(text_reader& file, bool full_descriptions, const std::string& path)
      : file_(file), full_descriptions_(full_descriptions), path_(path) {}
  void read(std::uint32_t pointer, description_buffer& buffer) override {
    if (!read_description(file_, pointer, buffer, full_descriptions_, true)) fail_step(exit_code::input_not_opened, path_);
  }

 private:
  text_reader& file_;
  bool full_descriptions_;
  const std::string& path_;
};

// "Reading file area #%2d; " as printf writes it, without its cost at each of a thousand areas.
std::string reading_line(int area) {
  std::string number = std::to_string(area);
  if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
  return "Reading file area #" + number + "; ";
}

// Scans one area that is not skipped. `read_ahead` holds the records a reader kept of its header
// file, which then is neither opened nor read here, and `notes` the reader's notes of them, if
// it made any; without them the file is read as it stands.
// `opened_descriptions` is the area's description file where a reader opened it already. Answers
// the area's description file, done with, for the caller to close; null for an area not read.
std::unique_ptr<input_file> scan_header_file(host machine, const scan_settings& settings, file_scan_state& scan, log_stream& log,
                      scan_sink& sink, const std::string& header_name, header_buffer& buffer,
                      std::optional<std::string_view> read_ahead, std::string_view notes,
                      std::unique_ptr<input_file> opened_descriptions) {
  const int area = area_number(header_name);
  const std::string header_file_path = settings.header_path + header_name;
  std::unique_ptr<input_file> header_file;
  if (!read_ahead) {
    header_file = machine.files.open_read(header_file_path);
    if (!header_file) fail_step(exit_code::input_not_opened, header_file_path);
  }

  // An area without a record is judged by nothing at all: skipped, so that files of an area the
  // sysop removed never reach callers.
  std::string area_name;
  bool admitted = false;
  if (read_area_record(scan, area)) {
    admitted = lets_list(scan.area.view(), settings);
    area_name = unpack_prefixed_string(std::span(scan.area.bytes).subspan(area_name_offset));
  }
  if (!admitted) {
    log_info(log, format_text("Skipping file area #%2d; %s", area, area_name.c_str()));
    return nullptr;
  }

  host_console& console = machine.console;
  // The console's line and the log's begin alike: "Reading file area #%2d; " and the name.
  std::string line = reading_line(area);
  show_bullet(console);
  show(console, green, line);
  show(console, yellow, area_name);
  show(console, green, " ...");
  line += area_name;
  log_info(log, line);

  const std::string description_path = settings.description_path + description_file_name(header_name);
  std::unique_ptr<input_file> description_file =
      opened_descriptions ? std::move(opened_descriptions) : machine.files.open_read(description_path);
  if (!description_file) fail_step(exit_code::input_not_opened, description_path);
  text_reader descriptions(*description_file);
  sink.begin_area(area, area_name);
  std::uint16_t lowest_count = sink.lowest_count();

  if (read_ahead) {
    if (!offer_records(scan, settings, sink, *read_ahead, descriptions, lowest_count, notes))
      fail_step(exit_code::input_not_opened, description_path);
  } else {
    std::size_t carried = 0;  // bytes of a record begun in the previous piece, just before `piece`
    for (;;) {
      const std::size_t got = header_file->read(buffer.piece, header_read_size);
      // A header or description file the host fails to read ends the run as one it cannot open: a
      // bulletin from half an area would look complete.
      if (header_file->failed()) fail_step(exit_code::input_not_opened, header_file_path);
      const std::string_view bytes(buffer.piece - carried, carried + got);
      if (!offer_records(scan, settings, sink, bytes, descriptions, lowest_count))
        fail_step(exit_code::input_not_opened, description_path);
      // A short tail that is no whole record is never offered.
      if (got < header_read_size) break;
      const std::size_t whole = bytes.size() - bytes.size() % header_record_size;
      carried = bytes.size() - whole;
      std::copy_n(bytes.data() + whole, carried, buffer.piece - carried);
    }
  }
  area_descriptions late(descriptions, settings.full_descriptions, description_path);
  sink.read_area_descriptions(late);
  erase_line(console);
  sink.end_area();
  return description_file;
}

// What the readers ahead of the scan know of the sink: its filter as the scan last finished an
// area in which the sink took a record. Null while the sink may need every record.
struct sink_for_readers {
  std::mutex mutex;
  std::shared_ptr<const ahead_filter> known;
  // The description file of each area the scan will read, by index, empty for one it will not;
  // none until FILES.RA is indexed.
  std::shared_ptr<const std::vector<std::string>> descriptions;
};

// The description files the scan will open, as far as FILES.RA's records kept in memory tell;
// without them, none, so that the readers never open a file the scan itself would not.
std::vector<std::string> descriptions_to_open(const file_scan_state& scan, const scan_settings& settings,
                                              const std::vector<std::string>& header_names) {
  std::vector<std::string> paths(header_names.size());
  for (std::size_t i = 0; i < header_names.size(); ++i) {
    const char* const record = kept_area_record(scan.index, area_number(header_names[i]));
    if (record && lets_list(std::string_view(record, area_record_size), settings))
      paths[i] = settings.description_path + description_file_name(header_names[i]);
  }
  return paths;
}

// Keeps of a header file read ahead every record that may be offered and that the sink may
// take, knowing the sink as it stood when the file was begun and the file's records before.
class header_sieve final : public record_sieve {
 public:
  header_sieve(const file_selection& selection, std::shared_ptr<const ahead_filter> known)
      : selection_(selection), known_(std::move(known)), floor_(known_ ? known_->floor() : 0) {}
  bool keep(const char* bytes) override {
    // Most records are turned away by their count alone; the floor moves only with a record kept.
    if (downloads_at(bytes) < floor_ || !read_offered_record(bytes, selection_, record_)) return false;
    if (!known_) return true;
    // The sink's filter is shared until this file has a record to count in it.
    if (!own_) own_ = known_->copy();
    if (!own_->may_be_needed(record_)) return false;
    floor_ = own_->floor();
    return true;
  }
  std::size_t passed_over(const char* records, std::size_t count) override {
    return (first_counted(records, 0, count * header_record_size, floor_)) / header_record_size;
  }

 private:
  const file_selection& selection_;
  const std::shared_ptr<const ahead_filter> known_;
  std::unique_ptr<ahead_filter> own_;
  std::uint16_t floor_;
  header_record record_;
};

// Reading ahead the header files of the areas that are not skipped, in their order.
std::unique_ptr<read_ahead> start_reading_ahead(host_files& files, const scan_settings& settings,
                                                const std::vector<std::string>& header_names, scan_sink& sink,
                                                sink_for_readers& shared) {
  read_ahead_request request;
  request.record_size = header_record_size;
  request.paths.reserve(header_names.size());
  for (const std::string& name : header_names) request.paths.push_back(settings.header_path + name);
  request.companion = [&shared](std::size_t index) {
    const std::lock_guard lock(shared.mutex);
    return shared.descriptions && index < shared.descriptions->size() ? (*shared.descriptions)[index] : std::string();
  };
  // A sink that notes every record gets every record, hidden and never downloaded ones too, and
  // the note of each made on the reader's thread.
  if (sink.notes_every_record()) {
    request.note_size = record_note_size;
    request.make_notes = make_record_notes;
    return files.start_read_ahead(std::move(request));
  }
  shared.known = sink.filter_ahead();
  request.sieve_drops_most = shared.known != nullptr;
  request.make_sieve = [&shared, &selection = settings.selection](std::size_t) {
    const std::lock_guard lock(shared.mutex);
    return std::make_unique<header_sieve>(selection, shared.known);
  };
  return files.start_read_ahead(std::move(request));
}

}  // namespace

scan_settings scan_settings_of(const board_settings& board, std::int32_t list_security, bool full_descriptions) {
  return {board.header_path, board.description_path, board.header_search_pattern, list_security, full_descriptions, {}};
}

void open_files_ra(host_files& files, std::string_view system_path, file_scan_state& scan) {
  scan.system_path = std::string(system_path);
  scan.files_ra = files.open_read(scan.system_path + "FILES.RA");
  scan.index = files_ra_index{};
  if (!scan.files_ra) files_ra_failed(scan);
}

void check_directories(host_files& files, const scan_settings& settings, std::string_view out_path) {
  if (!files.directory_exists(settings.header_path)) fail_step(exit_code::header_path_invalid, settings.header_path);
  if (!files.directory_exists(settings.description_path))
    fail_step(exit_code::description_path_invalid, settings.description_path);
  if (!files.directory_exists(out_path)) fail_step(exit_code::out_path_invalid, out_path);
}

void scan_file_areas(host machine, const scan_settings& settings, file_scan_state& scan, log_stream& log,
                     scan_sink& sink) {
  // The directory search's own order; the header files are not sorted.
  const std::optional<std::vector<std::string>> header_names = machine.files.find_files(settings.header_search_pattern);
  // A header directory that cannot be listed would give a bulletin without a single area.
  if (!header_names) fail_step(exit_code::header_path_invalid, settings.header_path);
  const std::unique_ptr<header_buffer> buffer(new header_buffer);
  // A skipped area is not looked at at all: its files are neither opened nor named.
  std::vector<std::string> scanned;
  for (const std::string& header_name : *header_names)
    if (!area_skipped(settings.selection, area_number(header_name))) scanned.push_back(header_name);
  // Declared before the readers, so that it outlives them: a failed step stops and joins every
  // reader as it unwinds, before it leaves the scan.
  std::vector<int> planned;
  planned.reserve(scanned.size());
  for (const std::string& header_name : scanned) planned.push_back(area_number(header_name));
  sink.plan_areas(planned);
  sink_for_readers shared;
  const std::unique_ptr<read_ahead> ahead = start_reading_ahead(machine.files, settings, scanned, sink, shared);
  for (std::size_t i = 0; i < scanned.size(); ++i) {
    const std::optional<std::string_view> kept = ahead ? ahead->take(i) : std::nullopt;
    const std::string_view notes = kept ? ahead->take_notes(i) : std::string_view();
    std::unique_ptr<input_file> descriptions = ahead ? ahead->take_companion(i) : nullptr;
    const std::uint64_t taken_before = scan.records_taken;
    const bool indexed = scan.index.built;
    std::unique_ptr<input_file> done =
        scan_header_file(machine, settings, scan, log, sink, scanned[i], *buffer, kept, notes, std::move(descriptions));
    if (ahead) ahead->close_later(std::move(done));
    if (ahead && !indexed && scan.index.built) {
      auto paths = std::make_shared<const std::vector<std::string>>(descriptions_to_open(scan, settings, scanned));
      const std::lock_guard lock(shared.mutex);
      shared.descriptions = std::move(paths);
    }
    if (ahead && scan.records_taken != taken_before && !sink.notes_every_record()) {
      std::shared_ptr<const ahead_filter> known = sink.filter_ahead();
      const std::lock_guard lock(shared.mutex);
      shared.known = std::move(known);
    }
  }
  scan.files_ra.reset();
  scan.index = files_ra_index{};
}

int area_number(std::string_view header_file_name) {
  std::size_t at = 3;
  const auto more = [&] { return at < header_file_name.size(); };
  while (more() && (header_file_name[at] == ' ' || (header_file_name[at] >= '\t' && header_file_name[at] <= '\r'))) ++at;
  bool negative = false;
  if (more() && (header_file_name[at] == '+' || header_file_name[at] == '-')) negative = header_file_name[at++] == '-';
  // The number is held in 16 bits and wraps there.
  std::uint16_t value = 0;
  for (; more() && header_file_name[at] >= '0' && header_file_name[at] <= '9'; ++at)
    value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(header_file_name[at] - '0'));
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  return static_cast<std::int16_t>(value);
}

bool read_area_record(file_scan_state& scan, int area) {
  files_ra_index& index = scan.index;
  if (!index.built) build_index(scan);
  const std::uint32_t position = record_position(index, area);
  if (position == 0) return false;
  area_record& record = scan.area;
  if (const char* const kept = kept_record_at(index, position)) {
    std::copy_n(kept, area_record_size, record.bytes.begin());
    return true;
  }
  record.bytes.fill('\0');
  input_file& files_ra = *scan.files_ra;
  if (!files_ra.seek(static_cast<std::uint64_t>(position - 1) * area_record_size)) files_ra_failed(scan);
  files_ra.read(record.bytes.data(), record.bytes.size());
  if (files_ra.failed()) files_ra_failed(scan);
  return true;
}

bool read_description(text_reader& file, std::uint32_t pointer, description_buffer& buffer,
                      bool full_descriptions, bool near) {
  buffer[0] = '\0';
  if ((pointer & 0x80000000u) != 0) return true;
  if (!(near ? file.seek_near(pointer) : file.seek(pointer))) return false;
  const std::size_t limit = full_descriptions ? full_description_limit : one_line_description_limit;
  std::size_t stored = 0;
  for (; stored < limit; ++stored) {
    const int c = file.get();
    // The end of the file, the description's own zero, and in one-line mode its first line end.
    if (c <= 0) break;
    if (!full_descriptions && (c == '\r' || c == '\n')) break;
    buffer[stored] = static_cast<char>(c);
  }
  buffer[stored] = '\0';
  return !file.failed();
}
