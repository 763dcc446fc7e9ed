#include "radata/file_scan.h"

#include "run/run_context.h"

// Not built yet: nothing is scanned.
void open_files_ra(run_context&) {}
void check_directories(run_context&) {}
void scan_file_areas(run_context& run) { run.scan.files_ra.reset(); }
