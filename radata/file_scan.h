#pragma once
// The scan of the board's file database: FILES.RA, one header file per area under HDR\ and one
// description file per area under TXT\.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_selection.h"
#include "common/settings.h"
#include "log/activity_log.h"
#include "platform/host.h"
#include "radata/board_records.h"
#include "radata/scan_sink.h"

class text_reader;

// Where each area's record lies in FILES.RA, worked out once per scan. Boards of RemoteAccess
// 2.50 and later number their records (AreaNum, offset 0) and may move them; older boards leave
// every number 0, and there record n is area n.
struct files_ra_index {
  bool built = false;
  bool area_numbers_in_use = false;
  std::uint32_t record_count = 0;               // whole records only
  std::vector<std::uint32_t> record_of_area;    // by area number: record position + 1, 0 for none
  // The records themselves, from the first on, while FILES.RA is small enough to keep: each area
  // then costs no positioning and no read of it. Empty when FILES.RA is larger.
  std::vector<char> records;
};

struct file_scan_state {
  std::string system_path;               // where FILES.RA lies, as a failure names it
  std::unique_ptr<input_file> files_ra;  // open from open_files_ra to the end of the scan
  files_ra_index index;
  area_record area;                      // the area being scanned
  header_record incoming_record;         // the file being offered
  std::uint64_t records_taken = 0;       // by the sink, in this scan so far
};

// FILES.RA is kept in memory up to this size (3,120 areas), so that memory stays bounded however
// many areas a board has; a larger one is read record by record as each area comes.
inline constexpr std::size_t files_ra_kept_limit = 512 * 1024;
// Header files are read in pieces of this many bytes, each at a file offset that is a multiple of
// it, into a page-aligned buffer: the host's copy out of its file cache runs at full speed only
// when source and destination lie alike within their pages. A record that a piece cuts in two is
// put together in the room before the buffer.
inline constexpr std::size_t header_read_size = 64 * 1024;
inline constexpr std::size_t header_page_size = 4096;
// The longest description in full mode, and the positions of one in one-line mode.
inline constexpr std::size_t full_description_limit = 999;
inline constexpr std::size_t one_line_description_limit = 48;

// What the scan reads, and which areas it reads.
struct scan_settings {
  std::string header_path;            // HDR\ with its backslash
  std::string description_path;       // TXT\ with its backslash
  std::string header_search_pattern;  // HDR\*.HDR
  std::int32_t list_security = 65535;
  bool full_descriptions = true;
  // SKIP=, EXCLUDE=, NEW= and ACTIVE=: a skipped area is not opened, and a file left out is
  // offered to no sink, as one never downloaded.
  file_selection selection;
};
// The settings of a board whose data paths are built.
scan_settings scan_settings_of(const board_settings& board, std::int32_t list_security, bool full_descriptions);

// Opens system_path + "FILES.RA" into the scan's state; fails the step with code 12 when it cannot
// be opened.
void open_files_ra(host_files& files, std::string_view system_path, file_scan_state& scan);
// Fails the step with code 9, 10 or 11 at the first of header_path, description_path and
// out_path that is no directory.
void check_directories(host_files& files, const scan_settings& settings, std::string_view out_path);
// Offers every downloaded, listed file of every area within list_security to the sink and reads
// the description of each record it takes; shows each area read on the console and notes it in
// the log; closes FILES.RA at the end. Fails the step with code 4, naming the file, when a header
// file or a read area's description file cannot be opened or the host fails a read or a
// positioning in it; with code 12 when that befalls FILES.RA.
void scan_file_areas(host machine, const scan_settings& settings, file_scan_state& scan, log_stream& log,
                     scan_sink& sink);

// The area a header file belongs to: the number from its fourth character on, as DOS's atoi
// reads it into 16 bits (blanks and a sign allowed); 0 when there is none.
int area_number(std::string_view header_file_name);
// Brings area n's record into scan.area; false when FILES.RA holds no record for area n. Fails
// the step with code 12 when the host fails a read or a positioning of FILES.RA.
bool read_area_record(file_scan_state& scan, int area);
// Reads the description at `pointer` into `buffer`, zero-terminated: up to 999 characters with
// their line feeds in full mode, up to 48 characters of the first line otherwise. A pointer with
// bit 31 set or past the end of the file gives an empty text. False when the host refused the
// positioning (the text is then empty) or a read failed (the text ends where the reading stopped).
// With `near`, a position within what the file's last read brought in is taken from there.
bool read_description(text_reader& file, std::uint32_t pointer, description_buffer& buffer,
                      bool full_descriptions, bool near = false);
