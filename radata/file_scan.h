#pragma once
// The scan of the board's file database: FILES.RA, one header file per area under HDR\ and one
// description file per area under TXT\.
#include <cstdint>
#include <memory>

#include "platform/host.h"

struct run_context;

struct file_scan_state {
  std::unique_ptr<input_file> files_ra;  // open from open_files_ra to the end of the scan
};

// Opens system_path + "FILES.RA"; ends the run with code 12 when it cannot be opened.
void open_files_ra(run_context& run);
// Ends the run with code 9, 10 or 11 at the first of header_path, description_path and out_path
// that is no directory.
void check_directories(run_context& run);
// Offers every downloaded file of every area within list_security to the rank table and reads
// the description of each entry it takes; closes FILES.RA at the end.
void scan_file_areas(run_context& run);
